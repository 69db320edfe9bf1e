/*
 * Checks that the input hook library counts keys, clicks, pointer moves and wheel steps sent by
 * xdotool to a private Xvfb display. It also checks that the library tracks the tick of the last
 * input and takes the keyboard while hotkeys are prohibited. The suite starts the server once and
 * exports its DISPLAY before creating the hook. Collect sums successive GetHookInfo readings, so
 * each reading is treated as the counts since the previous call. TOtherClient is a second X
 * connection that stands in for the desktop: it tries grabs and watches for key presses.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "hook_library.h"
#include "platform/tick_source.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;

std::optional<ybc::test::XvfbServer> Server;
std::unique_ptr<ybc::test::THookLibrary> Hook;

// The command runs through the shell; a nonzero exit fails the test, but ASSERT here returns only
// from this helper, so the calling test goes on.
void Xdotool(const std::string& arguments) { ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments; }

struct TCounts {
  uint32_t Keys = 0, Clicks = 0, Moves = 0, Wheel = 0;
  // The defaulted equality compares all four fields; Collect's stop condition and every EXPECT_EQ
  // rely on it, and operator<< below prints the counts on failure.
  bool operator==(const TCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TCounts& c) {
  return out << "keys " << c.Keys << ", clicks " << c.Clicks << ", moves " << c.Moves << ", wheel " << c.Wheel;
}

TCounts Add(TCounts total, const TYBCHookInfo& info) {
  total.Keys += info.KeyStroke;
  total.Clicks += info.MouseClick;
  total.Moves += info.MouseMove;
  total.Wheel += info.MouseWheel;
  return total;
}

// Gathers counts until they reach Expected (or thirty seconds pass, on a busy machine), then a
// little longer so that extra events would show.
TCounts Collect(const TCounts& expected) {
  TCounts total;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // The loop leaves only on an exact match, so an overshoot such as two keys when one is expected
  // keeps polling until the deadline.
  while (std::chrono::steady_clock::now() < deadline && !(total == expected)) {
    TYBCHookInfo info{};
    Hook->GetHookInfo(&info);
    total = Add(total, info);
    std::this_thread::sleep_for(10ms);
  }
  // One more reading after a pause lets late duplicate events into the result, where the equality
  // check catches them.
  std::this_thread::sleep_for(150ms);
  TYBCHookInfo info{};
  Hook->GetHookInfo(&info);
  return Add(total, info);
}

class HookXInput : public ::testing::Test {
 protected:
  // DISPLAY is set before the hook library is created and before any xdotool run, which inherit it
  // from this process.
  static void SetUpTestSuite() {
    Server = ybc::test::XvfbServer::Start();
    ASSERT_TRUE(Server) << "Xvfb did not start";
    setenv("DISPLAY", Server->Display().c_str(), 1);
    Hook = std::make_unique<ybc::test::THookLibrary>();
  }
  static void TearDownTestSuite() {
    // The hook is released before the server it was created against goes away.
    Hook.reset();
    Server.reset();
  }
  // With an empty expectation the loop ends at once, so this waits 150 ms and reads once, throwing
  // away anything left from the previous test.
  void SetUp() override { Collect({}); }  // start from zero
};

struct TInputCase {
  const char* Command;
  TCounts Expected;
};

TEST_F(HookXInput, CountsEachKindOfInput) {
  // Buttons 1 and 3 count as clicks, 4 to 7 as wheel steps; a key held past the autorepeat delay
  // still counts once, and two relative moves count twice.
  const TInputCase cases[] = {
      {"key a", {1, 0, 0, 0}},
      {"key a b c", {3, 0, 0, 0}},
      {"keydown a sleep 0.8 keyup a", {1, 0, 0, 0}},  // a held key counts once
      {"click 1", {0, 1, 0, 0}},
      {"click 3", {0, 1, 0, 0}},
      {"click 4", {0, 0, 0, 1}},
      {"click --repeat 3 5", {0, 0, 0, 3}},
      {"click 6 click 7", {0, 0, 0, 2}},
      {"mousemove_relative 5 5", {0, 0, 1, 0}},
      {"mousemove_relative 3 0 mousemove_relative 0 3", {0, 0, 2, 0}},
  };
  for (const auto& c : cases) {
    Xdotool(c.Command);
    EXPECT_EQ(Collect(c.Expected), c.Expected) << c.Command;
  }
}

TEST_F(HookXInput, LastInputTickFollowsInputAndStaysWhileIdle) {
  const uint32_t before = platform::SystemTicks().Now();
  Xdotool("key b");
  Collect({1, 0, 0, 0});
  TYBCHookInfo info{};
  Hook->GetHookInfo(&info);
  const uint32_t input = info.LastInputTick;
  // Both ticks are measured as distances from before, so the input tick must lie no later than the
  // current tick.
  EXPECT_LE(platform::TickDiff(before, input), platform::TickDiff(before, platform::SystemTicks().Now()));

  std::this_thread::sleep_for(400ms);
  Hook->GetHookInfo(&info);
  // Nothing was typed during the 400 ms, so the tick must stay put and be at least 400 behind now.
  EXPECT_EQ(info.LastInputTick, input) << "no input, no change";
  EXPECT_GE(platform::TickDiff(info.LastInputTick, platform::SystemTicks().Now()), 400u);
}

// A second client stands in for the window manager and the desktop's shortcuts.
class TOtherClient {
 public:
  // XOpenDisplay(nullptr) uses DISPLAY as the suite set it; the result may be null, which the test
  // checks before use.
  TOtherClient() : FDisplay(XOpenDisplay(nullptr)) {}
  TOtherClient(const TOtherClient&) = delete;
  TOtherClient& operator=(const TOtherClient&) = delete;
  ~TOtherClient() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  Display* Get() const { return FDisplay; }
  Window Root() const { return DefaultRootWindow(FDisplay); }

  // Probes without keeping the grab: it is released at once on success, and XSync makes sure the
  // release reaches the server before the status returns.
  int GrabKeyboard() {
    const int status = XGrabKeyboard(FDisplay, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(FDisplay, CurrentTime);
    XSync(FDisplay, False);
    return status;
  }
  void GrabAltTab() {
    // A passive grab of Alt+Tab on the root window, so that combination is delivered to this
    // client the way a desktop shortcut would be.
    XGrabKey(FDisplay, XKeysymToKeycode(FDisplay, XK_Tab), Mod1Mask, Root(), False, GrabModeAsync, GrabModeAsync);
    XSync(FDisplay, False);
  }
  // Whether a key press reached this client within the limit.
  bool ReceivedKeyPress(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool received = false;
    // Each round syncs to fetch what the server has queued, drains every pending event and keeps
    // only the fact that a KeyPress came, then sleeps 10 ms.
    while (!received && std::chrono::steady_clock::now() < deadline) {
      XSync(FDisplay, False);
      while (XPending(FDisplay) > 0) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        if (event.type == KeyPress) received = true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return received;
  }

 private:
  // Owned by this object; copying is deleted so XCloseDisplay runs exactly once.
  Display* FDisplay;
};

TEST_F(HookXInput, ProhibitGrabsTheKeyboardUntilReleased) {
  TOtherClient other;
  ASSERT_NE(other.Get(), nullptr);
  other.GrabAltTab();

  // While prohibited, another client's keyboard grab must fail with AlreadyGrabbed, and alt+Tab
  // still counts as two key strokes, Alt and Tab.
  ASSERT_EQ(Hook->ProhibitHotkey(-1), 1);
  EXPECT_EQ(other.GrabKeyboard(), AlreadyGrabbed);
  Xdotool("key alt+Tab");
  EXPECT_FALSE(other.ReceivedKeyPress(300ms)) << "a shortcut got through while prohibited";
  EXPECT_EQ(Collect({2, 0, 0, 0}), (TCounts{2, 0, 0, 0})) << "keys still count during the grab";

  // After release the probe grab succeeds and the same shortcut reaches the other client; the last
  // Collect consumes its two keys.
  ASSERT_EQ(Hook->ProhibitHotkey(0), 1);
  EXPECT_EQ(other.GrabKeyboard(), GrabSuccess);
  Xdotool("key alt+Tab");
  EXPECT_TRUE(other.ReceivedKeyPress(30s)) << "the shortcut works again";
  Collect({2, 0, 0, 0});
}

}  // namespace
