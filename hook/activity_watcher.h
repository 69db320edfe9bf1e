// Watches the desktop's keyboard and mouse on its own X connection and thread, and keeps
// only counts and the time of the last input: never which key or where the pointer went.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "hook_common.h"

namespace ybc::hook {

class TActivityWatcher {
 public:
  // Starts watching at once; without an X display it says so once on standard error and
  // reports the user as present.
  TActivityWatcher();
  ~TActivityWatcher();
  TActivityWatcher(const TActivityWatcher&) = delete;
  TActivityWatcher& operator=(const TActivityWatcher&) = delete;

  // The counts since the previous call; starts new counts.
  TYBCHookInfo Take();
  // Grabs (true) or releases (false) the keyboard; true when the request took effect.
  bool ProhibitHotkeys(bool prohibit);

 private:
  struct TConnection;
  enum class TRequest { Nothing, Grab, Release };

  void Run();
  void HandleEvents();
  void ServeRequest();
  void Wake();

  std::unique_ptr<TConnection> FConnection;  // nil without a display
  std::atomic<uint32_t> FKeyStroke{0};
  std::atomic<uint32_t> FMouseClick{0};
  std::atomic<uint32_t> FMouseMove{0};
  std::atomic<uint32_t> FMouseWheel{0};
  std::atomic<uint32_t> FLastInputTick{0};

  std::mutex FRequestLock;
  std::condition_variable FRequestDone;
  TRequest FRequest = TRequest::Nothing;
  bool FRequestResult = false;
  bool FStopping = false;
  std::thread FThread;
};

}  // namespace ybc::hook
