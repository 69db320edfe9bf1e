// The tick counter counts the time the machine slept, as the system tick does. Sleep is
// stood in for by a time namespace whose boot-time clock is ahead of its monotonic clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

struct TPipeCloser {
  void operator()(FILE* pipe) const noexcept { pclose(pipe); }
};

// What the probe prints when started in a time namespace that slept the given seconds.
std::string ProbeAfterSleeping(unsigned seconds) {
  const std::string command = "unshare --time --boottime " + std::to_string(seconds) + " " TICK_PROBE " 2>/dev/null";
  std::unique_ptr<FILE, TPipeCloser> pipe(popen(command.c_str(), "r"));
  if (!pipe) return {};
  char line[128] = {};
  if (std::fgets(line, sizeof(line), pipe.get()) == nullptr) return {};
  return line;
}

// How far the tick counter is ahead of CLOCK_MONOTONIC in a namespace that slept the given
// seconds; nothing when the probe could not run there.
std::optional<uint32_t> TicksAheadAfterSleeping(unsigned seconds) {
  unsigned ticks = 0;
  unsigned monotonic = 0;
  if (std::sscanf(ProbeAfterSleeping(seconds).c_str(), "%u %u", &ticks, &monotonic) != 2) return std::nullopt;
  return uint32_t(ticks - monotonic);
}

TEST(SystemTicks, TimeAsleepCountsAsTimePassed) {
  constexpr unsigned kSlept = 100000;  // seconds: 27.8 hours, well inside 32 bits of milliseconds
  // The machine itself may have slept before: only the difference counts.
  const auto awake = TicksAheadAfterSleeping(0);
  const auto slept = TicksAheadAfterSleeping(kSlept);
  if (!awake || !slept) GTEST_SKIP() << "no time namespace here (unshare --time needs CAP_SYS_ADMIN and Linux 5.6)";
  const uint32_t counted = *slept - *awake;
  EXPECT_GE(counted, kSlept * 1000u - 1000u);
  EXPECT_LE(counted, kSlept * 1000u + 1000u) << "ticks ahead " << *slept << " after sleeping, " << *awake << " before";
}

}  // namespace
