// The hook in Wayland sessions: idle time from a real headless sway (org_kde_kwin_idle) driven
// by wtype, from the fake compositor (ext-idle-notify-v1) and from the fake Mutter idle
// monitor; XInput 2 when the session offers none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hook_library.h"
#include "platform/tick_source.h"
#include "session_doubles.h"
#include "stderr_capture.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::CountOf;

uint32_t Now() { return platform::SystemTicks().Now(); }

TYBCHookInfo Info(ybc::test::THookLibrary& hook) {
  TYBCHookInfo info{};
  hook.GetHookInfo(&info);
  return info;
}

// Milliseconds the hook says the user has been idle.
uint32_t IdleFor(ybc::test::THookLibrary& hook) {
  const uint32_t last = Info(hook).LastInputTick;
  return platform::TickDiff(last, Now());
}

// Waits (thirty seconds at most, for a busy machine) until the hook reports the user idle for
// at least 200 ms.
bool WaitUntilIdle(ybc::test::THookLibrary& hook) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (IdleFor(hook) >= 200) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The user acts between Before and After; the hook must first report the user active, then,
// after the compositor's idle notice, the moment of that input, and keep it while idle.
void ExpectLastInputFollows(ybc::test::THookLibrary& hook, const std::function<void()>& act) {
  ASSERT_TRUE(WaitUntilIdle(hook)) << "no idle notice before the input";
  const uint32_t idleSince = Info(hook).LastInputTick;
  const uint32_t before = Now();
  act();
  const uint32_t after = Now();

  // Active from the input on, and after the idle notice the input's moment: either shows.
  bool sawActive = false;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!sawActive && std::chrono::steady_clock::now() < deadline) {
    const uint32_t last = Info(hook).LastInputTick;
    sawActive = last != idleSince && platform::TickDiff(before, last) <= platform::TickDiff(before, Now());
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(sawActive) << "the input did not move the last-input tick";

  ASSERT_TRUE(WaitUntilIdle(hook)) << "no idle notice after the input";
  const uint32_t seen = Now();
  const TYBCHookInfo info = Info(hook);
  // The notice comes a second after the input, and the hook dates the input a second before it
  // took the notice: a little scheduling delay moves it later, and a busy machine's delay
  // more, though never past the moment the test saw the notice's effect.
  const uint32_t lateBy = uint32_t(std::max(0, int32_t(seen - 1000 - after)));
  EXPECT_LE(platform::TickDiff(before - 50, info.LastInputTick), platform::TickDiff(before - 50, after) + lateBy + 300)
      << "last input " << info.LastInputTick << ", input between " << before << " and " << after << ", notice seen at "
      << seen;
  EXPECT_EQ(info.KeyStroke + info.MouseClick + info.MouseMove + info.MouseWheel, 0u) << "a compositor counts nothing";

  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(Info(hook).LastInputTick, info.LastInputTick) << "no input, no change";
  EXPECT_GE(IdleFor(hook), 400u);
}

class HookWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
};

TEST_F(HookWayland, SwayIdleTimeFollowsWtypeInput) {
  const auto sway = ybc::test::HeadlessSway::Start();
  ASSERT_TRUE(sway) << "sway did not start";
  setenv("WAYLAND_DISPLAY", sway->Socket().c_str(), 1);
  ybc::test::StderrCapture capture;
  auto hook = std::make_unique<ybc::test::THookLibrary>();
  capture.Restore();
  EXPECT_EQ(CountOf(capture.Text(), "YBOfficeHook: idle time from org_kde_kwin_idle"), 1u) << capture.Text();

  const std::string wtype = "wtype -d 10 abc";
  ExpectLastInputFollows(*hook, [&] { ASSERT_EQ(std::system(wtype.c_str()), 0); });
  EXPECT_EQ(hook->ProhibitHotkey(-1), 0) << "no X display to block shortcuts on";
}

TEST_F(HookWayland, PrefersExtIdleNotifyAndGrabsThroughX) {
  const auto server = ybc::test::XvfbServer::Start();
  ASSERT_TRUE(server);
  setenv("DISPLAY", server->Display().c_str(), 1);
  auto compositor = ybc::test::FakeCompositor::Start("wayland-ext", {"kde", "ext"});
  ASSERT_TRUE(compositor);
  setenv("WAYLAND_DISPLAY", "wayland-ext", 1);
  ybc::test::StderrCapture capture;
  auto hook = std::make_unique<ybc::test::THookLibrary>();

  ExpectLastInputFollows(*hook, [&] { compositor->Input(); });
  ASSERT_EQ(std::system("xdotool key a"), 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Info(*hook).KeyStroke, 0u) << "X input is not counted beside the compositor's idle time";
  EXPECT_EQ(hook->ProhibitHotkey(-1), 1) << "XWayland windows still get their shortcuts blocked";
  EXPECT_EQ(hook->ProhibitHotkey(0), 1);

  // Without its compositor the hook cannot tell idleness any more: the user counts as present.
  compositor.reset();
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(IdleFor(*hook), 50u);
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(IdleFor(*hook), 50u);
  hook.reset();
  capture.Restore();
  const std::string text = capture.Text();
  EXPECT_EQ(CountOf(text, "YBOfficeHook: idle time from ext-idle-notify-v1; key strokes and clicks are not counted"),
            1u)
      << text;
  EXPECT_EQ(CountOf(text, "YBOfficeHook: lost the connection to the Wayland compositor"), 1u) << text;
}

TEST_F(HookWayland, MutterIdleMonitorWithoutAnIdleProtocol) {
  const auto compositor = ybc::test::FakeCompositor::Start("wayland-plain", {});
  ASSERT_TRUE(compositor);
  const auto bus = ybc::test::SessionBus::Start();
  ASSERT_TRUE(bus);
  auto monitor = ybc::test::FakeIdleMonitor::Start(bus->Address());
  ASSERT_TRUE(monitor);
  setenv("WAYLAND_DISPLAY", "wayland-plain", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str(), 1);
  // The user is idle already when the program starts: the hook asks for the idle time.
  const uint32_t idleSince = Now();
  std::this_thread::sleep_for(1500ms);
  ybc::test::StderrCapture capture;
  auto hook = std::make_unique<ybc::test::THookLibrary>();
  capture.Restore();
  EXPECT_EQ(CountOf(capture.Text(), "YBOfficeHook: idle time from org.gnome.Mutter.IdleMonitor"), 1u) << capture.Text();
  EXPECT_LE(platform::TickDiff(idleSince - 100, Info(*hook).LastInputTick), 200u);

  ExpectLastInputFollows(*hook, [&] { monitor->Input(); });
  ExpectLastInputFollows(*hook, [&] { monitor->Input(); });
}

TEST_F(HookWayland, XInput2WhenTheSessionTellsNoIdleTime) {
  const auto server = ybc::test::XvfbServer::Start();
  ASSERT_TRUE(server);
  setenv("DISPLAY", server->Display().c_str(), 1);
  const auto compositor = ybc::test::FakeCompositor::Start("wayland-none", {});
  ASSERT_TRUE(compositor);
  setenv("WAYLAND_DISPLAY", "wayland-none", 1);
  ybc::test::StderrCapture capture;
  auto hook = std::make_unique<ybc::test::THookLibrary>();
  capture.Restore();
  EXPECT_EQ(CountOf(capture.Text(), "YBOfficeHook: input from XInput 2; only what X programs receive is counted"), 1u)
      << capture.Text();

  ASSERT_EQ(std::system("xdotool key a key b"), 0);
  uint32_t keys = 0;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (keys < 2 && std::chrono::steady_clock::now() < deadline) {
    keys += Info(*hook).KeyStroke;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(keys, 2u);
}

}  // namespace
