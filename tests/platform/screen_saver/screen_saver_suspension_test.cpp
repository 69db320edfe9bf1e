// The screen saver kept away during a rest: the X server's own (MIT-SCREEN-SAVER) on an Xvfb
// whose screen saver starts after one idle second, and the session bus's service, a double on
// a private bus that tells what it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core_application.h"
#include "platform/screen_saver.h"
#include "platform/screen_saver_suspension.h"
#include "session_doubles.h"

#include <X11/Xlib.h>  // after Qt's headers

namespace {

using namespace std::chrono_literals;

TEST(ScreenSaverSuspension, WithNeitherADisplayNorABusItAsksNothingAndFailsNothing) {
  unsetenv("DISPLAY");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ybc::test::EnsureCoreApplication();
  const auto suspension = platform::SuspendScreenSaver(QStringLiteral("伏案宝"), QStringLiteral("正在休息"));
  ASSERT_NE(suspension, nullptr);
  EXPECT_FALSE(suspension->ServerSuspended());
  EXPECT_FALSE(suspension->SessionInhibited());
}

TEST(ScreenSaverSuspension, SuspendsTheServersScreenSaverAndInhibitsTheSessionsWhileItLives) {
  const auto server = ybc::test::XvfbServer::Start();
  ASSERT_TRUE(server) << "Xvfb did not start";
  setenv("DISPLAY", server->Display().c_str(), 1);
  const auto bus = ybc::test::SessionBus::Start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  const auto service = ybc::test::FakeScreenSaver::Start(bus->Address());
  ASSERT_TRUE(service) << "the screen saver double did not start";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str(), 1);
  ybc::test::EnsureCoreApplication();

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetScreenSaver(display, 1, 0, DontPreferBlanking, AllowExposures);
  XResetScreenSaver(display);
  XSync(display, False);
  {
    const auto suspension = platform::SuspendScreenSaver(QStringLiteral("伏案宝"), QStringLiteral("正在休息"));
    EXPECT_TRUE(suspension->ServerSuspended());
    EXPECT_TRUE(suspension->SessionInhibited());
    EXPECT_EQ(service->Line(), "Inhibit 伏案宝|正在休息 7");
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(platform::ScreenSaverRunning()) << "two idle seconds, and no screen saver";
  }
  EXPECT_EQ(service->Line(), "UnInhibit 7");
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!platform::ScreenSaverRunning() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(platform::ScreenSaverRunning()) << "the screen saver starts again once the suspension is gone";
  XCloseDisplay(display);
}

}  // namespace
