// Prints the process's tick counter and CLOCK_MONOTONIC in milliseconds, truncated to 32 bits
// the same way, on one line: "<ticks> <monotonic>".
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/tick_source.h"

int main() {
  const uint32_t ticks = platform::SystemTicks().Now();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto monotonic = uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
  std::printf("%u %u\n", ticks, monotonic);
  return 0;
}
