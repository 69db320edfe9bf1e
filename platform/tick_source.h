// The system's 32-bit millisecond tick counter, behind an interface so tests drive time.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class ITickSource {
 public:
  virtual ~ITickSource() = default;
  virtual uint32_t Now() const = 0;
};

// Milliseconds since boot, sleep included (CLOCK_BOOTTIME), truncated to 32 bits, plus the
// offset named by YBC_TICK_OFFSET so that whole processes can be started near the wrap, times
// the test clock's scale. Time asleep counts as time passed, as the user's idle time.
class SystemTickSource final : public ITickSource {
 public:
  SystemTickSource();
  uint32_t Now() const override;

 private:
  uint32_t FOffset;
  uint32_t FScale;
};

// A tick counter that moves only when told to.
class ManualTickSource final : public ITickSource {
 public:
  explicit ManualTickSource(uint32_t start = 0) : FNow(start) {}
  uint32_t Now() const override { return FNow.load(); }
  void Set(uint32_t value) { FNow.store(value); }
  void Advance(uint32_t milliseconds) { FNow.fetch_add(milliseconds); }

 private:
  std::atomic<uint32_t> FNow;
};

// The process's real tick counter.
const ITickSource& SystemTicks();

// How many times faster than real time the process's clock runs: 1, unless the end-to-end
// tests start the process with YBC_TEST_CLOCK_SCALE=<2 to 1000>. The whole process (the tick
// counter, the hook library's input ticks, the rest screen's seconds) then runs that much
// faster, so a rest plan of minutes passes in seconds. Other values are ignored.
uint32_t TestClockScale();

// End - Start, or one less than the modular difference when the counter wrapped.
inline uint32_t TickDiff(uint32_t start, uint32_t end) {
  return start <= end ? end - start : (0xFFFFFFFFu - start) + end;
}

}  // namespace platform
