// X11: the window manager is asked through the EWMH _NET_ACTIVE_WINDOW request; without a
// window manager that supports it, the window is raised and given the input focus directly.
#include "platform/window_activation.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include "platform/linux/x11_property.h"

namespace platform {

namespace {

using x11::ReadProperty;

// How long a window manager may take to act on the request.
constexpr std::chrono::milliseconds kActivationWait{500};
// Source indication of the request: a pager, i.e. on the user's behalf, which window
// managers honour even when they prevent focus stealing by applications.
constexpr long kSourcePager = 2;

class DisplayConnection {
 public:
  DisplayConnection() : FDisplay(XOpenDisplay(nullptr)) {}
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;
  ~DisplayConnection() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  Display* Get() const { return FDisplay; }

 private:
  Display* FDisplay;
};

// Xlib reports errors to a process-wide handler; while this object lives they are counted
// instead of ending the process, and the previous handler comes back afterwards.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : FDisplay(display) {
    XSync(FDisplay, False);
    FErrors = 0;
    FPrevious = XSetErrorHandler(&Count);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() {
    XSync(FDisplay, False);
    XSetErrorHandler(FPrevious);
  }
  // Whether any request so far failed.
  bool Failed() const {
    XSync(FDisplay, False);
    return FErrors != 0;
  }

 private:
  static int Count(Display*, XErrorEvent*) {
    ++FErrors;
    return 0;
  }

  static inline std::atomic<int> FErrors = 0;
  Display* FDisplay;
  XErrorHandler FPrevious;
};

class Activation {
 public:
  Activation(Display* display, Window window)
      : FDisplay(display),
        FWindow(window),
        FRoot(DefaultRootWindow(display)),
        FActiveWindow(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    for (unsigned long atom : ReadProperty(display, FRoot, supported, XA_ATOM)) {
      if (atom == FActiveWindow) FManaged = true;
    }
  }

  bool IsMinimised() const {
    const Atom wmState = XInternAtom(FDisplay, "WM_STATE", False);
    const auto state = ReadProperty(FDisplay, FWindow, wmState, wmState);
    if (!state.empty() && state[0] == IconicState) return true;
    const Atom netState = XInternAtom(FDisplay, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(FDisplay, "_NET_WM_STATE_HIDDEN", False);
    for (unsigned long atom : ReadProperty(FDisplay, FWindow, netState, XA_ATOM)) {
      if (atom == hidden) return true;
    }
    return false;
  }

  // Mapping an iconic window asks the window manager to show it again.
  void Restore() const { XMapRaised(FDisplay, FWindow); }

  bool IsActive() const {
    if (FManaged) {
      const auto active = ReadProperty(FDisplay, FRoot, FActiveWindow, XA_WINDOW);
      return !active.empty() && active[0] == FWindow;
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return focus != None && focus != PointerRoot && IsSelfOrDescendant(focus);
  }

  bool Activate() const {
    if (!FManaged) {
      XRaiseWindow(FDisplay, FWindow);
      XSetInputFocus(FDisplay, FWindow, RevertToParent, CurrentTime);
      XSync(FDisplay, False);
      return IsActive();
    }
    // Listen before asking, so the answer cannot slip by.
    XSelectInput(FDisplay, FRoot, PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = FWindow;
    request.xclient.message_type = FActiveWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = kSourcePager;
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(FDisplay);
    return WaitUntilActive();
  }

 private:
  bool IsSelfOrDescendant(Window window) const {
    for (int depth = 0; window != None && depth < 64; ++depth) {
      if (window == FWindow) return true;
      Window root = None;
      Window parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(FDisplay, window, &root, &parent, &children, &count) == 0) return false;
      if (children != nullptr) XFree(children);
      if (window == root) return false;
      window = parent;
    }
    return false;
  }

  bool WaitUntilActive() const {
    const auto deadline = std::chrono::steady_clock::now() + kActivationWait;
    while (!IsActive()) {
      while (XPending(FDisplay) > 0) {
        XEvent event;
        XNextEvent(FDisplay, &event);
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd connection{ConnectionNumber(FDisplay), POLLIN, 0};
      poll(&connection, 1, int(left.count()));
    }
    return true;
  }

  Display* FDisplay;
  Window FWindow;
  Window FRoot;
  Atom FActiveWindow;
  bool FManaged = false;
};

}  // namespace

bool ActivateWindow(uintptr_t window) {
  const DisplayConnection connection;
  Display* display = connection.Get();
  if (display == nullptr || window == 0) return false;
  const ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, Window(window), &attributes) == 0 || trap.Failed()) return false;
  const Activation activation(display, Window(window));
  if (activation.IsMinimised()) activation.Restore();
  if (activation.IsActive()) return true;
  return activation.Activate() && !trap.Failed();
}

}  // namespace platform
