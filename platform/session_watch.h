// Watches on the desktop session that arrive as calls from the Qt event loop.
#pragma once

#include <functional>
#include <memory>

namespace platform {

// Keeps watching while it lives; callbacks run on the creating thread's Qt event loop.
class Watch {
 public:
  virtual ~Watch() = default;
};

// SIGTERM, SIGINT and SIGHUP become calls of onSignal(number) from the event loop; while the
// watch lives those signals do not end the process.
std::unique_ptr<Watch> WatchTerminationSignals(std::function<void(int)> onSignal);
// onSet runs when the system clock is set, not while it merely runs.
std::unique_ptr<Watch> WatchClockSet(std::function<void()> onSet);
// onChange(fullScreen) runs when the desktop's active window enters or leaves full screen;
// windows of this process are not counted. Reports changes only; nullptr without a display.
std::unique_ptr<Watch> WatchFullScreen(std::function<void(bool)> onChange);

}  // namespace platform
