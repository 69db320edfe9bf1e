#include "platform/tick_source.h"

#include "platform/never_destroyed.h"

#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

constexpr unsigned long kLargestTestClockScale = 1000;

uint32_t ReadTestClockScale() {
  const char* text = std::getenv("YBC_TEST_CLOCK_SCALE");
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  const unsigned long scale = std::strtoul(text, &end, 10);
  return *end == '\0' && scale >= 2 && scale <= kLargestTestClockScale ? uint32_t(scale) : 1;
}

}  // namespace

SystemTickSource::SystemTickSource() : FOffset(0), FScale(TestClockScale()) {
  if (const char* offset = std::getenv("YBC_TICK_OFFSET")) FOffset = uint32_t(std::strtoul(offset, nullptr, 0));
}

uint32_t SystemTickSource::Now() const {
  // The system's tick counts on while the machine sleeps; CLOCK_MONOTONIC would stop.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms * FScale) + FOffset;
}

const ITickSource& SystemTicks() {
  // Never destroyed: threads that end only in the library's end sequence may still ask it.
  static NeverDestroyed<const SystemTickSource> ticks;
  return ticks.Get();
}

uint32_t TestClockScale() {
  static const uint32_t scale = ReadTestClockScale();
  return scale;
}

}  // namespace platform
