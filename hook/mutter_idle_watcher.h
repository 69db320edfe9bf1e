// Idle and resume notices from Mutter's idle monitor on the session bus, on its own
// connection and thread.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "hook/idle_watcher.h"
#include "platform/linux/input/session_bus.h"
#include "platform/linux/wake_pipe.h"

struct sd_bus_slot;

namespace ybc::hook {

class TMutterIdleWatcher final : public IIdleWatcher {
 public:
  // Asks the idle monitor for an idle watch and starts watching; nil when it does not answer.
  static std::unique_ptr<TMutterIdleWatcher> Start();
  ~TMutterIdleWatcher() override;
  TMutterIdleWatcher(const TMutterIdleWatcher&) = delete;
  TMutterIdleWatcher& operator=(const TMutterIdleWatcher&) = delete;

  uint32_t LastInputTick() const override;

 private:
  struct TSlotUnref {
    void operator()(sd_bus_slot* slot) const noexcept;
  };
  struct TSignalHandler;

  explicit TMutterIdleWatcher(platform::session_bus::TBus connection);
  bool Subscribe();
  bool AddWatch(const char* method, uint64_t* interval, uint32_t* id);
  void WatchFired(uint32_t id);
  void Run();

  platform::session_bus::TBus FBus;
  std::unique_ptr<sd_bus_slot, TSlotUnref> FMatch;
  uint32_t FIdleWatch = 0;    // fires each time the user has been idle IdleNoticeMs
  uint32_t FActiveWatch = 0;  // fires once, at the first input after that
  TIdleState FState;
  platform::WakePipe FWake;
  std::thread FThread;
};

}  // namespace ybc::hook
