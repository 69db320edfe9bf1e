// Idle and resume notices from the Wayland compositor (ext-idle-notify-v1 or
// org_kde_kwin_idle), on its own connection and thread.
#pragma once

#include <memory>
#include <thread>

#include "hook/idle_watcher.h"
#include "platform/input_source.h"
#include "platform/linux/wake_pipe.h"

namespace ybc::hook {

class TWaylandIdleWatcher final : public IIdleWatcher {
 public:
  // Binds the protocol (ExtIdleNotify or KdeIdle) on the session's compositor and starts
  // watching; nil when the compositor does not offer it.
  static std::unique_ptr<TWaylandIdleWatcher> Start(platform::TInputSource protocol);
  ~TWaylandIdleWatcher() override;
  TWaylandIdleWatcher(const TWaylandIdleWatcher&) = delete;
  TWaylandIdleWatcher& operator=(const TWaylandIdleWatcher&) = delete;

  uint32_t LastInputTick() const override;

 private:
  struct TConnection;
  explicit TWaylandIdleWatcher(std::unique_ptr<TConnection> connection);
  void Run();

  std::unique_ptr<TConnection> FConnection;
  TIdleState FState;
  platform::WakePipe FWake;
  std::thread FThread;
};

}  // namespace ybc::hook
