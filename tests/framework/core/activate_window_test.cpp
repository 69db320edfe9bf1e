// Window activation on a private X server, without a window manager (focus set directly)
// and with one that speaks EWMH (the _NET_ACTIVE_WINDOW request).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "abi/ybc_ptr.h"
#include "core/utils.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using ybc::test::ChildProcess;
using ybc::test::XvfbServer;

// WaitFor polls every 10 ms and returns true as soon as done holds, or false once the limit (5 s
// by default) has passed.
template <class Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class ActivateWindowTest : public ::testing::Test {
 protected:
  // ActivateWindow finds the display through DISPLAY, as NoDisplayGivesFalse shows, so DISPLAY is
  // pointed at the private server and its old value is saved. The fixture also opens a connection
  // of its own to create and inspect windows.
  void SetUp() override {
    FServer = XvfbServer::Start();
    // A skip in SetUp still runs TearDown. FDisplay is still null then, so nothing is closed.
    if (!FServer) GTEST_SKIP() << "Xvfb is not available";
    if (const char* display = std::getenv("DISPLAY")) FSavedDisplay = display;
    setenv("DISPLAY", FServer->Display().c_str(), 1);
    FDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(FDisplay, nullptr);
  }
  // TearDown stops the window manager if one was started and restores DISPLAY, or unsets it when
  // it had no earlier value.
  void TearDown() override {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
    FWindowManager.reset();
    if (FSavedDisplay)
      setenv("DISPLAY", FSavedDisplay->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  // The window is a 100x80 child of the root at (10,10). Mapping is asynchronous, so a mapped
  // window is waited on until it is viewable. XSync makes sure the server has processed every
  // request before another connection looks at the window.
  Window CreateWindow(bool map = true) {
    const Window window = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 10, 10, 100, 80, 0, 0, 0);
    if (map) {
      XMapWindow(FDisplay, window);
      EXPECT_TRUE(WaitFor([&] { return Viewable(window); }));
    }
    XSync(FDisplay, False);
    return window;
  }

  bool Viewable(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, window, &attributes);
    return attributes.map_state == IsViewable;
  }

  Window Focus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return focus;
  }

  // Xlib returns format-32 property data as an array of C longs, hence the unsigned long read. The
  // result is None when the property is absent.
  Window ActiveWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window active = None;
    XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False), 0, 1,
                       False, XA_WINDOW, &type, &format, &count, &remaining, &data);
    if (data != nullptr && count == 1) active = Window(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return active;
  }

  // The first element of WM_STATE is the state. A window without the property counts as
  // WithdrawnState.
  long WmState(Window window) {
    const Atom wmState = XInternAtom(FDisplay, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    XGetWindowProperty(FDisplay, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data);
    if (data != nullptr && count >= 1) state = long(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return state;
  }

  // The call must always succeed; the out flag says whether the window was activated.
  bool Activate(Window window) {
    YBCBool ok = YBC_FALSE;
    EXPECT_EQ(FUtils->ActivateWindow(YBCHandle(window), &ok), YBC_S_OK);
    return YBCToBool(ok);
  }

  // Starts jwm and waits until it has announced itself on the root window.
  bool StartWindowManager() {
    // jwm is started against the same private display.
    FWindowManager = ChildProcess::Start({"jwm"}, {"DISPLAY=" + FServer->Display()});
    if (!FWindowManager) return false;
    const Atom check = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    return WaitFor([&] {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, remaining = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &remaining, &data);
      if (data != nullptr) XFree(data);
      // The window manager has announced itself once the root carries exactly one window in this
      // property.
      return count == 1;
    });
  }

  std::optional<XvfbServer> FServer;
  std::optional<ChildProcess> FWindowManager;
  std::optional<std::string> FSavedDisplay;
  Display* FDisplay = nullptr;
  ybc::ComPtr<IYBCUtils> FUtils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
};

TEST_F(ActivateWindowTest, WithoutWindowManagerTheFocusMoves) {
  const Window first = CreateWindow();
  const Window second = CreateWindow();
  EXPECT_TRUE(Activate(first));
  EXPECT_EQ(Focus(), first);
  EXPECT_TRUE(Activate(second));
  EXPECT_EQ(Focus(), second);
  // Activating the window that is already focused still reports success.
  EXPECT_TRUE(Activate(second));  // already active
  EXPECT_EQ(Focus(), second);
}

TEST_F(ActivateWindowTest, WithoutWindowManagerAMinimisedWindowIsShownAgain) {
  // What a window manager leaves behind when it minimises a window: unmapped, state iconic.
  const Window window = CreateWindow(false);
  const Atom wmState = XInternAtom(FDisplay, "WM_STATE", False);
  // WM_STATE holds two values, the state and an icon window, which is None here.
  const unsigned long iconic[2] = {IconicState, None};
  XChangeProperty(FDisplay, window, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(iconic), 2);
  XSync(FDisplay, False);
  // Without a window manager, activation maps the iconic window itself and gives it focus.
  EXPECT_TRUE(Activate(window));
  EXPECT_TRUE(Viewable(window));
  EXPECT_EQ(Focus(), window);
}

TEST_F(ActivateWindowTest, WindowThatCannotBeActivated) {
  // A window that was never mapped and has no iconic WM_STATE cannot be activated.
  const Window hidden = CreateWindow(false);  // never mapped, not minimised
  EXPECT_FALSE(Activate(hidden));
  const Window gone = CreateWindow();
  XDestroyWindow(FDisplay, gone);
  XSync(FDisplay, False);
  // A destroyed window and handle 0 both give false instead of an X error.
  EXPECT_FALSE(Activate(gone));
  EXPECT_FALSE(Activate(0));
}

TEST_F(ActivateWindowTest, NoDisplayGivesFalse) {
  const Window window = CreateWindow();
  // The fixture's own connection stays open, but ActivateWindow now finds no display, so the flag
  // is cleared while the call still succeeds.
  unsetenv("DISPLAY");
  YBCBool ok = YBC_TRUE;
  EXPECT_EQ(FUtils->ActivateWindow(YBCHandle(window), &ok), YBC_S_OK);
  EXPECT_EQ(ok, YBC_FALSE);
}

TEST_F(ActivateWindowTest, WithWindowManagerTheActiveWindowChanges) {
  if (!StartWindowManager()) GTEST_SKIP() << "jwm is not available";
  const Window first = CreateWindow();
  const Window second = CreateWindow();
  EXPECT_TRUE(Activate(first));
  EXPECT_EQ(ActiveWindow(), first);
  EXPECT_TRUE(Activate(second));
  EXPECT_EQ(ActiveWindow(), second);

  // XIconifyWindow asks the window manager to iconify the window; the test waits until jwm has set
  // the iconic state and unmapped it.
  XIconifyWindow(FDisplay, first, DefaultScreen(FDisplay));
  ASSERT_TRUE(WaitFor([&] { return WmState(first) == IconicState && !Viewable(first); }));
  EXPECT_TRUE(Activate(first));
  EXPECT_EQ(ActiveWindow(), first);
  // Activation through the window manager brings the window back to normal and viewable, not just
  // active.
  EXPECT_TRUE(WaitFor([&] { return WmState(first) == NormalState && Viewable(first); }));
}

}  // namespace
