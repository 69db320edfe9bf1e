#include "tick_source.h"

#include "never_destroyed.h"

#include <cstdlib>
#include <ctime>

namespace platform {

SystemTickSource::SystemTickSource() : FOffset(0) {
  if (const char* offset = std::getenv("YBC_TICK_OFFSET")) FOffset = uint32_t(std::strtoul(offset, nullptr, 0));
}

uint32_t SystemTickSource::Now() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms) + FOffset;
}

const ITickSource& SystemTicks() {
  // Never destroyed: threads that end only in the library's end sequence may still ask it.
  static NeverDestroyed<const SystemTickSource> ticks;
  return ticks.Get();
}

}  // namespace platform
