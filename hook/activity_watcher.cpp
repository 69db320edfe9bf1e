#include "hook/activity_watcher.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/tick_source.h"

namespace ybc::hook {

namespace {

uint32_t Now() { return platform::SystemTicks().Now(); }

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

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

// A lost connection: Xlib hands it to one process-wide handler, whose default (and the one Qt
// sets) ends the process. Ours lets Xlib go on for the watcher's own displays, which are then
// closed and made again, and leaves every other display to the handler that was there before.
ybc::TYBCMutex gDisplaysLock;
std::set<Display*> gDisplays YBC_GUARDED_BY(gDisplaysLock);
std::atomic<XIOErrorHandler> gOtherDisplays{nullptr};

int OnIOError(Display* display) {
  {
    const ybc::TYBCLock lock(gDisplaysLock);
    if (gDisplays.contains(display)) return 0;
  }
  const XIOErrorHandler other = gOtherDisplays.load();
  return other != nullptr ? other(display) : 0;
}

// Runs before each use of a display: a handler set since (Qt sets one as it connects) keeps
// serving the other displays.
void GuardIOErrors() {
  const XIOErrorHandler previous = XSetIOErrorHandler(&OnIOError);
  if (previous != &OnIOError) gOtherDisplays.store(previous);
}

void Say(const char* format, const std::string& display) {
  std::fprintf(stderr, format, display.c_str());
  std::fflush(stderr);
}

}  // namespace

// The watcher's X connection: one for the events, a second for the keyboard grab.
struct TActivityWatcher::TConnection {
  TConnection() = default;
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;
  ~TConnection() {
    Close(GrabDpy);  // also ends the keyboard grab
    Close(Dpy);
  }

  // Opens a display of the watcher's own; nil when it does not answer.
  Display* Open(const std::string& name) {
    GuardIOErrors();
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return nullptr;
    {
      const ybc::TYBCLock lock(gDisplaysLock);
      gDisplays.insert(display);
    }
    XSetIOErrorExitHandler(
        display, [](Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }, &Lost);
    return display;
  }
  void Close(Display*& display) {
    if (display == nullptr) return;
    Display* closing = std::exchange(display, nullptr);
    GuardIOErrors();
    XCloseDisplay(closing);
    const ybc::TYBCLock lock(gDisplaysLock);
    gDisplays.erase(closing);
  }

  Display* Dpy = nullptr;
  // The keyboard is grabbed by a second client: the server gives raw events to every
  // client except the one holding the grab.
  Display* GrabDpy = nullptr;
  int XiOpcode = 0;  // 0 when input is not counted
  Window Root = 0;
  std::atomic<bool> Lost{false};
};

TActivityWatcher::TActivityWatcher(bool countInput, std::chrono::milliseconds requestLimit)
    : FCountInput(countInput), FRequestLimit(requestLimit), FDisplayName(Environment("DISPLAY")) {
  FLastInputTick = Now();
  if (FDisplayName.empty() || !FWake.Valid()) {
    if (FCountInput)
      std::fputs("YBOfficeHook: no X display; keyboard and mouse are not counted and the user counts as present\n",
                 stderr);
    return;
  }
  FThread = std::thread(&TActivityWatcher::Run, this);
}

TActivityWatcher::~TActivityWatcher() {
  if (!FThread.joinable()) return;
  {
    ybc::TYBCLock lock(FRequestLock);
    FStopping = true;
  }
  FWake.Wake();
  FThread.join();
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
  if (!FThread.joinable()) return false;
  const auto deadline = std::chrono::steady_clock::now() + FRequestLimit;
  ybc::TYBCLock lock(FRequestLock);
  // One request at a time: an earlier one still being served is waited for, within the limit.
  const bool free = lock.WaitUntil(FRequestDone, deadline,
                                   [this]() YBC_REQUIRES(FRequestLock) { return FServed == FPosted || FStopping; });
  if (FStopping) return false;
  bool served = false;
  uint64_t number = 0;
  if (free) {
    FRequest = prohibit ? TRequest::Grab : TRequest::Release;
    number = ++FPosted;
    FWake.Wake();
    served = lock.WaitUntil(FRequestDone, deadline,
                            [&]() YBC_REQUIRES(FRequestLock) { return FServed == number || FStopping; });
  }
  if (served) return FServed == number && FRequestResult;
  if (FStopping) return false;
  if (free) {
    if (FRequest != TRequest::Nothing) {
      // Never taken: withdrawn.
      FRequest = TRequest::Nothing;
      FServed = number;
    } else {
      FAbandoned = true;
    }
  }
  lock.Unlock();
  Say("YBOfficeHook: the watcher of the X display %s did not serve a keyboard request in time; the request counts "
      "as failed\n",
      FDisplayName);
  return false;
}

bool TActivityWatcher::Stopping() {
  ybc::TYBCLock lock(FRequestLock);
  return FStopping;
}

bool TActivityWatcher::Connect() {
  auto connection = std::make_unique<TConnection>();
  connection->Dpy = connection->Open(FDisplayName);
  if (connection->Dpy == nullptr) return false;
  connection->Root = DefaultRootWindow(connection->Dpy);
  int opcode = 0;
  const bool counting = FCountInput && SelectRawEvents(connection->Dpy, connection->Root, &opcode);
  if (FCountInput && !counting) {
    Say("YBOfficeHook: the X display %s has no XInput 2; keyboard and mouse are not counted and the user counts as "
        "present\n",
        FDisplayName);
  }
  connection->XiOpcode = opcode;
  // Input from before the connection, as far as the server knows it.
  if (counting) FLastInputTick = Now() - ServerIdleTime(connection->Dpy, connection->Root);
  FConnection = std::move(connection);
  FConnected = true;
  FCounting = counting;
  return true;
}

void TActivityWatcher::Disconnect() {
  FCounting = false;
  FConnected = false;
  FConnection.reset();
  // The user counts as present until input is counted again.
  FLastInputTick = Now();
}

void TActivityWatcher::Sleep(std::chrono::milliseconds span) const {
  pollfd wake{FWake.ReadEnd(), POLLIN, 0};
  if (poll(&wake, 1, int(span.count())) > 0) FWake.Drain();
}

void TActivityWatcher::Run() {
  // A session still starting has no display yet: ask again, less and less often.
  std::chrono::milliseconds retry = kFirstRetry;
  bool waiting = false;
  while (!Stopping()) {
    ServeRequest();
    if (FConnection == nullptr) {
      if (!Connect()) {
        if (!waiting)
          Say("YBOfficeHook: the X display %s does not answer; asking again until it does (the user counts as present "
              "meanwhile)\n",
              FDisplayName);
        waiting = true;
        Sleep(retry);
        retry = std::min(retry * 2, kLastRetry);
        continue;
      }
      if (waiting) Say("YBOfficeHook: the X display %s answers\n", FDisplayName);
      waiting = false;
      retry = kFirstRetry;
    }
    GuardIOErrors();
    HandleEvents();
    Display* display = FConnection->Dpy;
    Display* grab = FConnection->GrabDpy;
    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {FWake.ReadEnd(), POLLIN, 0},
                     {grab != nullptr ? ConnectionNumber(grab) : -1, POLLIN, 0}};
    if (!FConnection->Lost && poll(fds, 3, -1) > 0 && fds[1].revents != 0) FWake.Drain();
    // A server that went away hangs up; reading then tells Xlib, whose handler above marks it.
    if ((fds[0].revents | fds[2].revents) & (POLLHUP | POLLERR)) {
      GuardIOErrors();
      HandleEvents();
    }
    if (FConnection->Lost) {
      Say("YBOfficeHook: lost the connection to the X display %s; asking again until it answers\n", FDisplayName);
      Disconnect();
      waiting = true;
    }
  }
  Disconnect();
  ybc::TYBCLock lock(FRequestLock);
  FRequestDone.notify_all();
}

void TActivityWatcher::HandleEvents() {
  if (Display* grab = FConnection->GrabDpy) {
    // The grabbed keys themselves are dropped unread.
    while (!FConnection->Lost && XPending(grab) > 0) {
      XEvent event;
      XNextEvent(grab, &event);
    }
  }
  Display* display = FConnection->Dpy;
  while (!FConnection->Lost && XPending(display) > 0) {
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
  // The display is spoken to without the lock, so a caller that gives up is never held by it.
  TRequest request = TRequest::Nothing;
  {
    ybc::TYBCLock lock(FRequestLock);
    request = std::exchange(FRequest, TRequest::Nothing);
  }
  if (request == TRequest::Nothing) return;
  bool ok = request == TRequest::Grab ? Grab() : Release();
  ybc::TYBCLock lock(FRequestLock);
  if (FAbandoned && request == TRequest::Grab && ok) {
    // Its caller was told the grab failed: the keyboard must not stay grabbed.
    lock.Unlock();
    Release();
    lock.Lock();
    ok = false;
  }
  FAbandoned = false;
  FRequestResult = ok;
  FServed = FPosted;
  FRequestDone.notify_all();
}

bool TActivityWatcher::Grab() {
  // No display: nothing to grab.
  if (FConnection == nullptr) return false;
  Display*& grab = FConnection->GrabDpy;
  if (grab == nullptr) grab = FConnection->Open(FDisplayName);
  bool ok = false;
  // Another client (an open menu, a drag) may hold the keyboard for a moment.
  for (int attempt = 0; grab != nullptr && attempt < 20 && !ok; ++attempt) {
    ok = XGrabKeyboard(grab, DefaultRootWindow(grab), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!ok) FConnection->Close(grab);
  return ok;
}

bool TActivityWatcher::Release() {
  // No display: nothing grabbed to release.
  if (FConnection == nullptr) return true;
  if (Display*& grab = FConnection->GrabDpy) {
    XUngrabKeyboard(grab, CurrentTime);
    XSync(grab, False);  // released before the caller goes on
    FConnection->Close(grab);
  }
  return true;
}

}  // namespace ybc::hook
