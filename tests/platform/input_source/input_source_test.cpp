/*
 * Checks how DetectInputSource picks an idle source from the session it finds. Each case sets or
 * clears WAYLAND_DISPLAY, DISPLAY and DBUS_SESSION_BUS_ADDRESS, and starts fake compositors
 * offering chosen idle protocols and a fake Mutter idle monitor, or leaves them out. One Xvfb
 * server and one dbus-daemon serve the whole suite; they start before its first test and stop
 * after its last. Each case also checks that input counts are available exactly when XInput 2 is
 * chosen. A compositor socket that never answers checks that detection gives up in time.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input_source.h"
#include "session_doubles.h"
#include "xvfb_server.h"

namespace platform {
// gtest finds PrintTo by argument-dependent lookup, so it must live in namespace platform. Failed
// comparisons then print the source's name instead of a number.
void PrintTo(TInputSource source, std::ostream* out) { *out << InputSourceName(source); }
}  // namespace platform

namespace {

using platform::TInputSource;

// An empty value unsets the variable instead of setting it to empty.
void SetOrClear(const char* name, const std::string& value) {
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
}

class InputSource : public ::testing::Test {
 protected:
  // Started once for the suite. A failed start is reported by SetUp in every test rather than
  // here.
  static void SetUpTestSuite() {
    Server = ybc::test::XvfbServer::Start();
    Bus = ybc::test::SessionBus::Start();
  }
  static void TearDownTestSuite() {
    Bus.reset();
    Server.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(Server) << "Xvfb did not start";
    ASSERT_TRUE(Bus) << "dbus-daemon did not start";
  }

  static std::optional<ybc::test::XvfbServer> Server;
  static std::optional<ybc::test::SessionBus> Bus;
};
std::optional<ybc::test::XvfbServer> InputSource::Server;
std::optional<ybc::test::SessionBus> InputSource::Bus;

struct TSession {
  const char* Name;
  bool Compositor;                     // a compositor runs, offering a seat and...
  std::vector<std::string> Protocols;  // ...these idle protocols
  bool WaylandSession;                 // WAYLAND_DISPLAY names it (or a missing one)
  bool IdleMonitor;                    // Mutter's idle monitor is on the session bus
  bool XDisplay;
  TInputSource Expected;
};

TEST_F(InputSource, TakesTheCompositorsIdleTimeFirstInAWaylandSession) {
  // Without WAYLAND_DISPLAY only X counts, even beside an idle-telling compositor and a Mutter
  // monitor. In a Wayland session ext-idle-notify wins over the KDE protocol whichever is listed
  // first, then Mutter's monitor, then XInput 2 through XWayland, then nothing. A WAYLAND_DISPLAY
  // naming a socket no compositor serves still reaches Mutter.
  const TSession sessions[] = {
      {"X11 session", false, {}, false, false, true, TInputSource::XInput2},
      {"no desktop at all", false, {}, false, false, false, TInputSource::Nothing},
      {"X11 session beside an idle-telling compositor", true, {"ext", "kde"}, false, true, true, TInputSource::XInput2},
      {"both idle protocols", true, {"kde", "ext"}, true, true, true, TInputSource::ExtIdleNotify},
      {"KDE idle protocol only", true, {"kde"}, true, true, true, TInputSource::KdeIdle},
      {"no idle protocol, Mutter's monitor", true, {}, true, true, true, TInputSource::MutterIdleMonitor},
      {"compositor gone, Mutter's monitor", false, {}, true, true, false, TInputSource::MutterIdleMonitor},
      {"no idle protocol, no monitor, XWayland", true, {}, true, false, true, TInputSource::XInput2},
      {"no idle protocol, no monitor, no X", true, {}, true, false, false, TInputSource::Nothing},
  };
  int number = 0;
  for (const TSession& session : sessions) {
    // Each case gets its own socket name, wayland-test-1 to wayland-test-9. Its compositor and
    // monitor end with the iteration, so no case sees the previous one's services.
    const std::string socket = "wayland-test-" + std::to_string(++number);
    std::optional<ybc::test::FakeCompositor> compositor;
    if (session.Compositor) {
      compositor = ybc::test::FakeCompositor::Start(socket, session.Protocols);
      ASSERT_TRUE(compositor) << session.Name;
    }
    std::optional<ybc::test::FakeIdleMonitor> monitor;
    if (session.IdleMonitor) {
      monitor = ybc::test::FakeIdleMonitor::Start(Bus->Address());
      ASSERT_TRUE(monitor) << session.Name;
    }
    SetOrClear("WAYLAND_DISPLAY", session.WaylandSession ? socket : "");
    // The bus address is set in every case; what varies is only whether a monitor sits on that
    // bus.
    SetOrClear("DBUS_SESSION_BUS_ADDRESS", Bus->Address());
    SetOrClear("DISPLAY", session.XDisplay ? Server->Display() : "");

    EXPECT_EQ(platform::DetectInputSource(), session.Expected) << session.Name;
    // Counts are expected only when XInput 2 is the source.
    EXPECT_EQ(platform::InputCountsAvailable(), session.Expected == TInputSource::XInput2) << session.Name;
  }
}

TEST_F(InputSource, NamesEachSource) {
  EXPECT_STREQ(platform::InputSourceName(TInputSource::XInput2), "XInput 2");
  EXPECT_STREQ(platform::InputSourceName(TInputSource::ExtIdleNotify), "ext-idle-notify-v1");
  EXPECT_STREQ(platform::InputSourceName(TInputSource::KdeIdle), "org_kde_kwin_idle");
  EXPECT_STREQ(platform::InputSourceName(TInputSource::MutterIdleMonitor), "org.gnome.Mutter.IdleMonitor");
  EXPECT_STREQ(platform::InputSourceName(TInputSource::Nothing), "none");
}

// A compositor that takes the connection and never answers must not hold the program up.
TEST_F(InputSource, GivesUpOnACompositorThatDoesNotAnswer) {
  const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-silent";
  // The listener is bound and listening but never accepts. A client's connect therefore succeeds
  // and then waits for an answer that never comes.
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-initialised and at most its size minus one bytes are copied, so the path
  // stays terminated.
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  const auto monitor = ybc::test::FakeIdleMonitor::Start(Bus->Address());
  ASSERT_TRUE(monitor);
  setenv("WAYLAND_DISPLAY", "wayland-silent", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address().c_str(), 1);

  const auto start = std::chrono::steady_clock::now();
  // With Mutter's monitor on the bus, giving up on the silent compositor must lead there, and the
  // whole detection must take under 3 seconds.
  EXPECT_EQ(platform::DetectInputSource(), TInputSource::MutterIdleMonitor);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  close(listener);
}

}  // namespace
