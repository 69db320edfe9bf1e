// Watches the desktop's keyboard and mouse on its own X connection and thread, and keeps
// only counts and the time of the last input: never which key or where the pointer went.
// Also blocks the desktop's shortcuts on request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "hook/hook_common.h"
#include "platform/linux/wake_pipe.h"
#include "platform/mutex.h"

namespace ybc::hook {

class TActivityWatcher {
 public:
  // How long the thread waits before it asks a display that did not answer again: the first
  // wait, doubled after each failure up to the last.
  static constexpr std::chrono::milliseconds kFirstRetry{250};
  static constexpr std::chrono::milliseconds kLastRetry{4000};
  // How long ProhibitHotkeys waits for the watcher's thread: a display that stops answering
  // must not hold the program's main thread.
  static constexpr std::chrono::milliseconds kRequestLimit{5000};

  // Starts at once; the display of $DISPLAY is reached on the watcher's thread. With
  // countInput it counts and times input through XInput 2; without, it only serves
  // ProhibitHotkeys (another watcher times the input). A display that does not answer yet (a
  // session still starting) is asked again until it does, and a connection that is lost is
  // made again; meanwhile nothing is counted and the user counts as present. Without $DISPLAY
  // there is nothing to wait for: no thread, and it says so once on standard error.
  explicit TActivityWatcher(bool countInput, std::chrono::milliseconds requestLimit = kRequestLimit);
  ~TActivityWatcher();
  TActivityWatcher(const TActivityWatcher&) = delete;
  TActivityWatcher& operator=(const TActivityWatcher&) = delete;

  // Whether input is counted now: countInput was asked and the display answers with XInput 2.
  bool Counting() const { return FCounting; }
  // Whether the display answers now.
  bool Connected() const { return FConnected; }
  // Whether there is a display to watch ($DISPLAY is set), answering or not.
  bool HasDisplay() const { return FThread.joinable(); }
  // The counts since the previous call; starts new counts.
  TYBCHookInfo Take();
  // Grabs (true) or releases (false) the keyboard; true when the request took effect. False
  // while the display does not answer, and when the watcher's thread did not serve the request
  // within the request limit (said once on standard error); a grab that comes after its
  // caller gave up is let go again.
  bool ProhibitHotkeys(bool prohibit) YBC_EXCLUDES(FRequestLock);

 private:
  struct TConnection;
  enum class TRequest { Nothing, Grab, Release };

  void Run();
  bool Stopping() YBC_EXCLUDES(FRequestLock);
  // One try at the display; true when it answers.
  bool Connect();
  void Disconnect();
  // Waits for the time given or a wake-up, whichever comes first.
  void Sleep(std::chrono::milliseconds span) const;
  void HandleEvents();
  void ServeRequest() YBC_EXCLUDES(FRequestLock);
  // The keyboard grab itself, on the watcher's thread; whether it took effect.
  bool Grab();
  bool Release();

  const bool FCountInput;
  const std::chrono::milliseconds FRequestLimit;
  const std::string FDisplayName;
  platform::WakePipe FWake;
  std::unique_ptr<TConnection> FConnection;  // the watcher thread's only; nil while not connected
  std::atomic<bool> FCounting{false};
  std::atomic<bool> FConnected{false};
  std::atomic<uint32_t> FKeyStroke{0};
  std::atomic<uint32_t> FMouseClick{0};
  std::atomic<uint32_t> FMouseMove{0};
  std::atomic<uint32_t> FMouseWheel{0};
  std::atomic<uint32_t> FLastInputTick{0};

  ybc::TYBCMutex FRequestLock;
  std::condition_variable FRequestDone;
  // The request posted and not yet taken by the thread.
  TRequest FRequest YBC_GUARDED_BY(FRequestLock) = TRequest::Nothing;
  // Requests are numbered; one is done when the served number reaches its own.
  uint64_t FPosted YBC_GUARDED_BY(FRequestLock) = 0;
  uint64_t FServed YBC_GUARDED_BY(FRequestLock) = 0;
  // The caller of the request being served stopped waiting for it.
  bool FAbandoned YBC_GUARDED_BY(FRequestLock) = false;
  bool FRequestResult YBC_GUARDED_BY(FRequestLock) = false;
  bool FStopping YBC_GUARDED_BY(FRequestLock) = false;
  std::thread FThread;
};

}  // namespace ybc::hook
