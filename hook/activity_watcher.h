// Watches the desktop's keyboard and mouse on its own X connection and thread, and keeps
// only counts and the time of the last input: never which key or where the pointer went.
// Also blocks the desktop's shortcuts on request.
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
  // Starts at once. With countInput it counts and times input through XInput 2; without,
  // it only serves ProhibitHotkeys (another watcher times the input). Without an X display
  // (and XInput 2 when counting) it counts nothing and reports the user as present.
  explicit TActivityWatcher(bool countInput);
  ~TActivityWatcher();
  TActivityWatcher(const TActivityWatcher&) = delete;
  TActivityWatcher& operator=(const TActivityWatcher&) = delete;

  // Whether input is counted: countInput was asked and the display has XInput 2.
  bool Counting() const { return FCounting; }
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

  std::unique_ptr<TConnection> FConnection;  // nil without a display
  bool FCounting = false;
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
