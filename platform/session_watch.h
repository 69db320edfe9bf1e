// Events of the user's session that the program reacts to: the request to end, the system
// clock being set, and full-screen programs coming and going.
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
// watch lives those signals do not end the process, and the previous disposition comes back
// when it goes. One watch at a time: a second one while the first lives throws
// std::logic_error.
std::unique_ptr<Watch> WatchTerminationSignals(std::function<void(int)> onSignal);

// From now on SIGTERM, SIGINT and SIGHUP are ignored for the rest of the process, also once the
// watch goes: the process has begun to end, and a second request (a logout sends more than one)
// must not cut its end short. The watch, while it lives, stops reporting them.
void AbsorbTerminationSignals();

// onSet runs when the system clock is set (by anyone, to any time), not while it merely runs.
// Throws std::system_error when the kernel offers no such timer.
std::unique_ptr<Watch> WatchClockSet(std::function<void()> onSet);

// onChange(fullScreen) runs when the desktop's active window enters or leaves full screen, and
// once from the constructor when it is full screen already. Windows of this process are not
// counted (the rest screen is full screen itself). nullptr without a display.
std::unique_ptr<Watch> WatchFullScreen(std::function<void(bool)> onChange);

}  // namespace platform
