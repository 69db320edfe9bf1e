// The hook library with an X display that is not there yet when it is loaded (a session still
// starting), and that goes away and comes back while it runs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "hook_library.h"
#include "library_file.h"
#include "platform/tick_source.h"
#include "stderr_capture.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// Types keys on the display until the hook counts one, or the limit passes; whether it did.
bool KeysGetCounted(ybc::test::THookLibrary& hook, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (std::system("xdotool key a 2>/dev/null") != 0) {
      std::this_thread::sleep_for(100ms);
      continue;
    }
    std::this_thread::sleep_for(200ms);
    TYBCHookInfo info{};
    hook.GetHookInfo(&info);
    if (info.KeyStroke > 0) return true;
  }
  return false;
}

// Nothing counted and the last input "now": the user counts as present.
void ExpectPresentWithoutCounts(ybc::test::THookLibrary& hook) {
  const uint32_t before = platform::SystemTicks().Now();
  TYBCHookInfo info{};
  hook.GetHookInfo(&info);
  const uint32_t after = platform::SystemTicks().Now();
  EXPECT_EQ(info.KeyStroke + info.MouseClick + info.MouseMove + info.MouseWheel, 0u);
  EXPECT_LE(platform::TickDiff(before, info.LastInputTick), platform::TickDiff(before, after));
}

TEST(HookDisplay, ALateDisplayIsWatchedOnceItAnswersAndALostOneOnceItIsBack) {
  const int number = ybc::test::XvfbServer::FreeNumber();
  ASSERT_NE(number, 0);
  setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  ybc::test::StderrCapture capture;
  ASSERT_TRUE(capture.Capturing());
  {
    std::optional<ybc::test::XvfbServer> server;  // outlives the library: one loss only
    ybc::test::THookLibrary hook;
    // No server yet: a few tries go by.
    std::this_thread::sleep_for(700ms);
    ExpectPresentWithoutCounts(hook);
    EXPECT_EQ(hook.ProhibitHotkey(-1), 0) << "no keyboard to grab";

    server = ybc::test::XvfbServer::StartOn(number);
    ASSERT_TRUE(server) << "Xvfb did not start on :" << number;
    EXPECT_TRUE(KeysGetCounted(hook, 30s)) << "the display answers now";
    EXPECT_EQ(hook.ProhibitHotkey(-1), 1);
    EXPECT_EQ(hook.ProhibitHotkey(0), 1);

    // The server goes, the process stays.
    server.reset();
    std::this_thread::sleep_for(500ms);
    ExpectPresentWithoutCounts(hook);

    server = ybc::test::XvfbServer::StartOn(number);
    ASSERT_TRUE(server) << "Xvfb did not start again on :" << number;
    EXPECT_TRUE(KeysGetCounted(hook, 30s)) << "counted again once the display is back";
  }
  capture.Restore();
  const std::string text = capture.Text();
  const std::string display = ":" + std::to_string(number);
  EXPECT_EQ(ybc::test::CountOf(text, "YBOfficeHook: the X display " + display + " does not answer"), 1u) << text;
  EXPECT_EQ(ybc::test::CountOf(text, "YBOfficeHook: lost the connection to the X display " + display), 1u) << text;
  EXPECT_EQ(ybc::test::CountOf(text, "YBOfficeHook: the X display " + display + " answers"), 2u) << text;
}

// A loopback X display number whose port takes connections and never answers them; 0 when
// none could be had.
int SilentDisplay(int& listener) {
  for (int number = 100; number < 200; ++number) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(6000 + number));
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listener, 8) == 0)
      return number;
    close(listener);
  }
  listener = -1;
  return 0;
}

TEST(HookDisplay, AKeyboardRequestToADisplayThatNeverAnswersFailsWithinTheLimit) {
  int listener = -1;
  const int number = SilentDisplay(listener);
  ASSERT_NE(number, 0);
  const std::string display = "127.0.0.1:" + std::to_string(number);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  ybc::test::StderrCapture capture;
  ASSERT_TRUE(capture.Capturing());
  // The input source is looked for as the library loads: that first connection is hung up on,
  // so no XInput 2 is found. The watcher's own connection is taken and never answered.
  std::atomic<int> watcher{-1};
  std::thread server([&] {
    for (int connection = 0; connection < 2; ++connection) {
      pollfd incoming{listener, POLLIN, 0};
      if (poll(&incoming, 1, 30'000) != 1) return;
      const int client = accept(listener, nullptr, nullptr);
      if (connection == 0)
        close(client);
      else
        watcher = client;
    }
  });
  {
    ybc::test::THookLibrary hook;
    server.join();
    ASSERT_GE(watcher.load(), 0) << "the watcher never connected";
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(hook.ProhibitHotkey(-1), 0);
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_GE(waited, 4s) << "the request limit is 5 s";
    EXPECT_LT(waited, 60s) << "the main thread was held by the silent display";
    // Hanging up lets the watcher's thread go on, and end with the library.
    close(watcher);
    close(listener);
  }
  capture.Restore();
  const std::string text = capture.Text();
  EXPECT_EQ(ybc::test::CountOf(text, "YBOfficeHook: the watcher of the X display " + display +
                                         " did not serve a keyboard request in time"),
            1u)
      << text;
}

}  // namespace
