#include "activity_watcher.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

#include "tick_source.h"
#include "wake_pipe.h"

namespace ybc::hook {

namespace {

uint32_t Now() { return platform::SystemTicks().Now(); }

// Milliseconds since the last input the server knows of, 0 when it cannot tell.
uint32_t ServerIdleTime(Display* display, Window root) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return 0;
  uint32_t idle = 0;
  if (XScreenSaverQueryInfo(display, root, info)) idle = uint32_t(info->idle);
  XFree(info);
  return idle;
}

bool HasPointerPosition(const XIRawEvent& raw) {
  return raw.valuators.mask_len > 0 && (XIMaskIsSet(raw.valuators.mask, 0) || XIMaskIsSet(raw.valuators.mask, 1));
}

}  // namespace

// The watcher's X connection and the pipe that wakes its thread.
struct TActivityWatcher::TConnection {
  TConnection(Display* display, int opcode) : Dpy(display), XiOpcode(opcode), Root(DefaultRootWindow(display)) {}
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;
  ~TConnection() {
    if (GrabDpy != nullptr) XCloseDisplay(GrabDpy);  // also ends the keyboard grab
    XCloseDisplay(Dpy);
  }

  Display* Dpy;
  // The keyboard is grabbed by a second client: the server gives raw events to every
  // client except the one holding the grab.
  Display* GrabDpy = nullptr;
  int XiOpcode;  // 0 when input is not counted
  Window Root;
  TWakePipe Wake;
};

namespace {

// The raw input events of every master device, delivered even while another client grabs.
bool SelectRawEvents(Display* display, Window root, int* opcode) {
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", opcode, &event, &error)) return false;
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1)) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
  XISelectEvents(display, root, &mask, 1);
  XFlush(display);
  return true;
}

}  // namespace

TActivityWatcher::TActivityWatcher(bool countInput) {
  FLastInputTick = Now();
  if (Display* display = XOpenDisplay(nullptr)) {
    int opcode = 0;
    if (!countInput || SelectRawEvents(display, DefaultRootWindow(display), &opcode)) {
      FConnection = std::make_unique<TConnection>(display, opcode);
    } else {
      XCloseDisplay(display);
    }
  }
  if (FConnection && !FConnection->Wake.Valid()) FConnection.reset();
  if (!FConnection) return;
  FCounting = countInput;
  if (FCounting) FLastInputTick = Now() - ServerIdleTime(FConnection->Dpy, FConnection->Root);
  FThread = std::thread(&TActivityWatcher::Run, this);
}

TActivityWatcher::~TActivityWatcher() {
  if (FThread.joinable()) {
    {
      std::lock_guard lock(FRequestLock);
      FStopping = true;
    }
    FConnection->Wake.Wake();
    FThread.join();
  }
}

TYBCHookInfo TActivityWatcher::Take() {
  TYBCHookInfo info{};
  if (!FCounting) {
    info.LastInputTick = Now();
    return info;
  }
  info.KeyStroke = FKeyStroke.exchange(0);
  info.MouseClick = FMouseClick.exchange(0);
  info.MouseMove = FMouseMove.exchange(0);
  info.MouseWheel = FMouseWheel.exchange(0);
  info.LastInputTick = FLastInputTick.load();
  return info;
}

bool TActivityWatcher::ProhibitHotkeys(bool prohibit) {
  if (!FConnection) return false;
  std::unique_lock lock(FRequestLock);
  FRequestDone.wait(lock, [this] { return FRequest == TRequest::Nothing || FStopping; });
  if (FStopping) return false;
  FRequest = prohibit ? TRequest::Grab : TRequest::Release;
  FConnection->Wake.Wake();
  FRequestDone.wait(lock, [this] { return FRequest == TRequest::Nothing || FStopping; });
  return FRequest == TRequest::Nothing && FRequestResult;
}

void TActivityWatcher::Run() {
  Display* display = FConnection->Dpy;
  for (;;) {
    {
      std::lock_guard lock(FRequestLock);
      if (FStopping) break;
    }
    ServeRequest();
    HandleEvents();
    Display* grab = FConnection->GrabDpy;
    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {FConnection->Wake.ReadEnd(), POLLIN, 0},
                     {grab != nullptr ? ConnectionNumber(grab) : -1, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) continue;
    if (fds[1].revents != 0) {
      char buffer[64];
      while (read(FConnection->Wake.ReadEnd(), buffer, sizeof(buffer)) > 0) {
      }
    }
  }
  std::lock_guard lock(FRequestLock);
  FRequestDone.notify_all();
}

void TActivityWatcher::HandleEvents() {
  if (Display* grab = FConnection->GrabDpy) {
    // The grabbed keys themselves are dropped unread.
    while (XPending(grab) > 0) {
      XEvent event;
      XNextEvent(grab, &event);
    }
  }
  Display* display = FConnection->Dpy;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != FConnection->XiOpcode) continue;
    if (!XGetEventData(display, cookie)) continue;
    const auto& raw = *static_cast<const XIRawEvent*>(cookie->data);
    bool input = true;
    switch (cookie->evtype) {
      case XI_RawKeyPress:
        if ((raw.flags & XIKeyRepeat) == 0) ++FKeyStroke;
        break;
      case XI_RawButtonPress:
        // Buttons 4 to 7 are the wheel's turns, up, down, left and right.
        if (raw.detail >= 4 && raw.detail <= 7)
          ++FMouseWheel;
        else
          ++FMouseClick;
        break;
      case XI_RawMotion:
        if (HasPointerPosition(raw)) ++FMouseMove;
        break;
      default:
        input = false;
        break;
    }
    if (input) FLastInputTick = Now();
    XFreeEventData(display, cookie);
  }
}

void TActivityWatcher::ServeRequest() {
  std::lock_guard lock(FRequestLock);
  if (FRequest == TRequest::Nothing) return;
  Display*& grab = FConnection->GrabDpy;
  bool ok = false;
  if (FRequest == TRequest::Grab) {
    if (grab == nullptr) grab = XOpenDisplay(DisplayString(FConnection->Dpy));
    // Another client (an open menu, a drag) may hold the keyboard for a moment.
    for (int attempt = 0; grab != nullptr && attempt < 20 && !ok; ++attempt) {
      ok =
          XGrabKeyboard(grab, DefaultRootWindow(grab), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
      if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!ok && grab != nullptr) XCloseDisplay(std::exchange(grab, nullptr));
  } else {
    if (grab != nullptr) {
      XUngrabKeyboard(grab, CurrentTime);
      XSync(grab, False);  // released before the caller goes on
      XCloseDisplay(std::exchange(grab, nullptr));
    }
    ok = true;
  }
  FRequestResult = ok;
  FRequest = TRequest::Nothing;
  FRequestDone.notify_all();
}

}  // namespace ybc::hook
