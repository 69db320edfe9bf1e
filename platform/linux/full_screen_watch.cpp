// EWMH: the window manager names the active window in _NET_ACTIVE_WINDOW on the root window
// and lists _NET_WM_STATE_FULLSCREEN in that window's _NET_WM_STATE. The watch has its own X
// connection and listens for property changes on the root and on the active window only.
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <climits>
#include <string>
#include <vector>

#include "platform/session_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/linux/x11_property.h"
#include "platform/x11_quiet_connection.h"

namespace platform {

namespace {

using x11::QuietConnection;
using x11::ReadProperty;

std::string ReadText(Display* display, Window window, Atom property) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 256, False, AnyPropertyType, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (actualFormat == 8) text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return text;
}

class FullScreenWatch final : public Watch {
 public:
  FullScreenWatch(std::function<void(bool)> onChange, Display* display)
      : FOnChange(std::move(onChange)),
        FConnection(display),
        FDisplay(display),
        FRoot(DefaultRootWindow(display)),
        FActiveWindowAtom(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)),
        FStateAtom(XInternAtom(display, "_NET_WM_STATE", False)),
        FFullScreenAtom(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)),
        FPidAtom(XInternAtom(display, "_NET_WM_PID", False)) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) FHostName = host;
    XSelectInput(FDisplay, FRoot, PropertyChangeMask);
    FollowActiveWindow();
    FFullScreen = ActiveWindowIsFullScreen();
    FNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(FDisplay), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    // Events that came in while setting up are already in Xlib's queue, where the notifier
    // does not see them.
    ReadEvents();
    // A program already full screen when the watch starts counts as one that just went there.
    if (FFullScreen) FOnChange(true);
  }

  FullScreenWatch(const FullScreenWatch&) = delete;
  FullScreenWatch& operator=(const FullScreenWatch&) = delete;

 private:
  // Reads every event there is (Xlib reads the socket ahead into its queue, so the queue must
  // be empty before the loop waits on the socket again), then reports the state once.
  void ReadEvents() {
    bool stateChanged = false;
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.type != PropertyNotify) continue;
      if (event.xproperty.window == FRoot && event.xproperty.atom == FActiveWindowAtom) {
        FollowActiveWindow();
        stateChanged = true;
      } else if (event.xproperty.window == FActiveWindow && event.xproperty.atom == FStateAtom) {
        stateChanged = true;
      }
    }
    if (!stateChanged) return;
    const bool fullScreen = ActiveWindowIsFullScreen();
    if (fullScreen == FFullScreen) return;
    FFullScreen = fullScreen;
    // The callback may end the watch: it runs last, on a copy.
    const auto onChange = FOnChange;
    onChange(fullScreen);
  }

  void FollowActiveWindow() {
    const auto active = ReadProperty(FDisplay, FRoot, FActiveWindowAtom, XA_WINDOW);
    const Window window = active.empty() ? None : Window(active[0]);
    if (window == FActiveWindow) return;
    if (FActiveWindow != None) XSelectInput(FDisplay, FActiveWindow, NoEventMask);
    FActiveWindow = window;
    if (FActiveWindow != None) XSelectInput(FDisplay, FActiveWindow, PropertyChangeMask);
  }

  bool ActiveWindowIsFullScreen() const {
    if (FActiveWindow == None || IsOwnWindow(FActiveWindow)) return false;
    for (unsigned long atom : ReadProperty(FDisplay, FActiveWindow, FStateAtom, XA_ATOM)) {
      if (atom == FFullScreenAtom) return true;
    }
    return false;
  }

  // A window of this process: its process id, on this machine (a window may name the host
  // of a remote client).
  bool IsOwnWindow(Window window) const {
    const auto pid = ReadProperty(FDisplay, window, FPidAtom, XA_CARDINAL);
    if (pid.empty() || pid[0] != static_cast<unsigned long>(getpid())) return false;
    const std::string machine = ReadText(FDisplay, window, XA_WM_CLIENT_MACHINE);
    return machine.empty() || machine == FHostName;
  }

  std::function<void(bool)> FOnChange;
  QuietConnection FConnection;
  Display* FDisplay;
  Window FRoot;
  Atom FActiveWindowAtom;
  Atom FStateAtom;
  Atom FFullScreenAtom;
  Atom FPidAtom;
  std::string FHostName;
  Window FActiveWindow = None;
  bool FFullScreen = false;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

std::unique_ptr<Watch> WatchFullScreen(std::function<void(bool)> onChange) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::make_unique<FullScreenWatch>(std::move(onChange), display);
}

}  // namespace platform
