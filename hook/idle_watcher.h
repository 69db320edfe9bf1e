// A compositor or session service that tells when the user goes idle and comes back; it
// times input but cannot count it.
#pragma once

#include <atomic>
#include <cstdint>

namespace ybc::hook {

// Idle notices come after this much quiet; the last input is then known to this precision
// at a flush that falls within that second, and exactly afterwards.
inline constexpr uint32_t IdleNoticeMs = 1000;

class IIdleWatcher {
 public:
  virtual ~IIdleWatcher() = default;
  // The tick of the most recent input as far as the watcher knows; now while the user is
  // active.
  virtual uint32_t LastInputTick() const = 0;
};

// The last input as idle and resume notices tell it: while the user is active it is "now";
// from an idle notice on it is the moment the quiet time began. Written by the watcher's
// thread, read by the program's.
class TIdleState {
 public:
  void Idled(uint32_t now, uint32_t idleMs) { FState = Idle | uint32_t(now - idleMs); }
  void Resumed() { FState = 0; }
  uint32_t LastInputTick(uint32_t now) const {
    const uint64_t state = FState.load();
    return (state & Idle) != 0 ? uint32_t(state) : now;
  }

 private:
  static constexpr uint64_t Idle = uint64_t(1) << 32;
  std::atomic<uint64_t> FState{0};  // the idle flag and the tick of the last input, together
};

}  // namespace ybc::hook
