// The full-screen watch on a test desktop (jwm): another program's window entering and leaving
// full screen and activation, and a full-screen window of this process, which never counts.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRasterWindow>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core_application.h"
#include "platform/session_watch.h"
#include "test_desktop.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>  // after Qt's headers
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::PumpUntil;
using ybc::test::TestDesktop;

// Made in main: the desktop before the application, which must go first.
TestDesktop* gDesktop = nullptr;

// Asks the window manager, as a pager or wmctrl would.
class WindowManagerRequests {
 public:
  // Opens a connection of its own to the test desktop's display, so requests reach the window
  // manager from a separate client, as a pager's would. The destructor closes the connection only
  // when opening it succeeded.
  WindowManagerRequests() : FDisplay(XOpenDisplay(gDesktop->Display().c_str())) {}
  WindowManagerRequests(const WindowManagerRequests&) = delete;
  WindowManagerRequests& operator=(const WindowManagerRequests&) = delete;
  ~WindowManagerRequests() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }

  // Sends the EWMH _NET_WM_STATE client message to the root window: data.l[0] is the action (1
  // add, 0 remove) and data.l[1] is the state atom. The substructure masks let the window manager,
  // which redirects the root's substructure, receive the message. XFlush sends it at once because
  // nothing else on this connection would flush it.
  void SetFullScreen(uintptr_t window, bool on) {
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = Window(window);
    request.xclient.message_type = XInternAtom(FDisplay, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = on ? kAdd : kRemove;
    request.xclient.data.l[1] = long(XInternAtom(FDisplay, "_NET_WM_STATE_FULLSCREEN", False));
    XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(FDisplay);
  }

  // What the window manager says about the window now.
  bool IsFullScreen(uintptr_t window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool fullScreen = false;
    const Atom wanted = XInternAtom(FDisplay, "_NET_WM_STATE_FULLSCREEN", False);
    // Reads up to 64 items of the window's _NET_WM_STATE as atoms. With format 32, Xlib hands each
    // item back as an unsigned long, hence the cast below. A window without the property yields
    // false.
    if (XGetWindowProperty(FDisplay, Window(window), XInternAtom(FDisplay, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
      const auto* atoms = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i) fullScreen = fullScreen || atoms[i] == wanted;
      XFree(data);
    }
    return fullScreen;
  }

  // The window the window manager calls active now.
  uintptr_t ActiveWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    uintptr_t active = 0;
    if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
      // Only a one-item answer counts; anything else, or no property at all, leaves 0 for none.
      if (count == 1) active = uintptr_t(*reinterpret_cast<const unsigned long*>(data));
      XFree(data);
    }
    return active;
  }

  void Activate(uintptr_t window) {
    // The --sync option makes xdotool return only once the window is active. A failed ASSERT here
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(gDesktop->Xdotool({"windowactivate", "--sync", std::to_string(window)}));
  }

 private:
  Display* FDisplay;
};

// Another program's window, found on the desktop.
struct OtherProgram {
  std::optional<ChildProcess> Process;
  uintptr_t Window = 0;
};

OtherProgram StartOtherProgram(const QString& title) {
  OtherProgram program;
  // Window stays 0 when the process does not start or no window with this title turns up; each
  // test checks for that before using it.
  program.Process = ChildProcess::Start({FULL_SCREEN_CLIENT, title.toStdString()}, gDesktop->Environment());
  ybc::test::WindowMatch match;
  match.Name = title;
  if (program.Process) program.Window = gDesktop->FindWindow(match).value_or(0);
  return program;
}

class FullScreenWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh watch. The callback only records reports, and FSeen marks how many of
    // them the test has already taken.
    FWatch = platform::WatchFullScreen([this](bool fullScreen) { FReports.push_back(fullScreen); });
    ASSERT_TRUE(FWatch);
  }

  // Waits for one more report and gives it; a test failure when none comes.
  std::optional<bool> NextReport() {
    const size_t before = FSeen;
    // Pumps the event loop for up to 30 s. The empty result makes an EXPECT_EQ against true or
    // false fail.
    if (!PumpUntil([&] { return FReports.size() > before; }, 30s)) return std::nullopt;
    return FReports[FSeen++];
  }

  WindowManagerRequests FRequests;
  std::vector<bool> FReports;
  size_t FSeen = 0;
  std::unique_ptr<platform::Watch> FWatch;
};

TEST_F(FullScreenWatch, FollowsTheActiveWindowOfAnotherProgram) {
  OtherProgram first = StartOtherProgram(QStringLiteral("first"));
  ASSERT_NE(first.Window, 0u);
  FRequests.Activate(first.Window);
  FRequests.SetFullScreen(first.Window, true);
  EXPECT_EQ(NextReport(), true) << "entered full screen";
  FRequests.SetFullScreen(first.Window, false);
  EXPECT_EQ(NextReport(), false) << "left full screen";
  FRequests.SetFullScreen(first.Window, true);
  EXPECT_EQ(NextReport(), true);

  OtherProgram second = StartOtherProgram(QStringLiteral("second"));
  ASSERT_NE(second.Window, 0u);
  FRequests.Activate(second.Window);
  // The second program's window is active and not full screen, so the state drops even though the
  // first window is still full screen.
  EXPECT_EQ(NextReport(), false) << "a full-screen window in the background does not count";
  FRequests.Activate(first.Window);
  EXPECT_EQ(NextReport(), true) << "active again";
  // The tests end the other program by resetting Process.
  first.Process.reset();
  EXPECT_EQ(NextReport(), false) << "closed";
  // NextReport has taken every report, so no repeated value came between the changes.
  EXPECT_EQ(FReports.size(), FSeen) << "changes only";
}

TEST_F(FullScreenWatch, WindowsOfThisProcessDoNotCount) {
  OtherProgram other = StartOtherProgram(QStringLiteral("other"));
  ASSERT_NE(other.Window, 0u);
  FRequests.Activate(other.Window);
  FRequests.SetFullScreen(other.Window, true);
  EXPECT_EQ(NextReport(), true);

  QRasterWindow own;
  own.setTitle(QStringLiteral("own"));
  own.showFullScreen();
  // Waits until the window manager itself lists the full-screen state, so the activation below
  // meets a window that already is full screen.
  ASSERT_TRUE(PumpUntil([&] { return FRequests.IsFullScreen(own.winId()); }, 30s));
  FRequests.Activate(own.winId());
  EXPECT_EQ(NextReport(), false) << "our own full-screen window took the place of the other one";
  own.showNormal();
  ASSERT_TRUE(PumpUntil([&] { return !FRequests.IsFullScreen(own.winId()); }, 30s));
  own.showFullScreen();
  ASSERT_TRUE(PumpUntil([&] { return FRequests.IsFullScreen(own.winId()); }, 30s));
  // The window manager may hand the focus back to our window once it is done with its state;
  // the other program is made active again until it stays so.
  FRequests.Activate(other.Window);
  PumpUntil(
      [&] {
        if (FReports.size() > FSeen) return true;
        if (FRequests.ActiveWindow() != other.Window) FRequests.Activate(other.Window);
        return false;
      },
      30s);
  EXPECT_EQ(NextReport(), true) << "this came next: nothing while our own window changed";
  EXPECT_EQ(FReports.size(), FSeen);
}

TEST(FullScreenWatchAtStart, ReportsAProgramThatIsFullScreenAlready) {
  WindowManagerRequests requests;
  OtherProgram other = StartOtherProgram(QStringLiteral("already"));
  ASSERT_NE(other.Window, 0u);
  requests.Activate(other.Window);
  requests.SetFullScreen(other.Window, true);
  ASSERT_TRUE(PumpUntil([&] { return requests.IsFullScreen(other.Window); }, 30s));
  std::vector<bool> reports;
  // There is no pumping before the check below: the state at the start has to be reported during
  // WatchFullScreen itself.
  const auto watch = platform::WatchFullScreen([&](bool fullScreen) { reports.push_back(fullScreen); });
  ASSERT_TRUE(watch);
  EXPECT_EQ(reports, std::vector<bool>{true}) << "the state at the start, at once";
  requests.SetFullScreen(other.Window, false);
  EXPECT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 30s));
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(FullScreenWatchWithoutDisplay, IsNothing) {
  // The display name is kept so that DISPLAY can be restored for the tests that run after this
  // one.
  const std::string display = gDesktop->Display();
  unsetenv("DISPLAY");
  EXPECT_EQ(platform::WatchFullScreen([](bool) {}), nullptr);
  setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // RunOnDesktop fills gDesktop before the tests run, and it is handed RUN_ALL_TESTS to run on
  // that desktop.
  testing::InitGoogleTest(&argc, argv);
  return ybc::test::RunOnDesktop<QGuiApplication>({}, "test_platform_full_screen_watch", &gDesktop,
                                                  [] { return RUN_ALL_TESTS(); });
}
