// The desktop's services as the program meets them: notifications with actions, idle
// inhibitors of GNOME's session manager and of the power management service, a notification
// area host coming and going (doubles on a private session bus), and full-screen windows told
// by a real headless sway through zwlr_foreign_toplevel_management_v1.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_application.h"
#include "platform/desktop_session.h"
#include "platform/input_source.h"
#include "real_desktops.h"
#include "session_doubles.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::FakeDesktopServices;
using ybc::test::PumpUntil;

class DesktopServices : public ::testing::Test {
 protected:
  // Each test gets its own dbus-daemon. Pointing DBUS_SESSION_BUS_ADDRESS at it, with overwrite
  // set to 1, makes every platform call below connect there and replaces whatever address a
  // previous test left.
  void SetUp() override {
    ybc::test::EnsureCoreApplication();
    Bus = ybc::test::SessionBus::Start();
    ASSERT_TRUE(Bus) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address().c_str(), 1);
  }
  // Starts the double with only the named services, so each test picks which desktop services
  // exist; anything asked before Offer sees an empty bus.
  void Offer(const std::vector<std::string>& services) {
    Services = FakeDesktopServices::Start(Bus->Address(), services);
    ASSERT_TRUE(Services) << "the desktop services double did not start";
  }

  std::optional<ybc::test::SessionBus> Bus;
  std::optional<FakeDesktopServices> Services;
};

TEST_F(DesktopServices, NotificationsCarryTheirActionsAndTellWhichOneWasPicked) {
  // With nothing on the bus the connection yields null at once, rather than a service object that
  // fails later.
  EXPECT_EQ(platform::ConnectNotificationService(), nullptr) << "no service on the bus yet";
  Offer({"notifications"});
  const auto service = platform::ConnectNotificationService();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->ActionsOffered());

  std::vector<QString> picked;
  ASSERT_TRUE(service->Show(
      QStringLiteral("伏案宝"), QStringLiteral("伏案宝提醒您"), QStringLiteral("下一休息时刻"),
      {{QStringLiteral("default"), QStringLiteral("打开")}, {QStringLiteral("0"), QStringLiteral("推迟休息")}},
      [&](const QString& key) { picked.push_back(key); }));
  // The double records each Notify call as one line. The actions go out as key,label pairs
  // flattened in order, so two pairs make four comma-separated fields after the last bar.
  EXPECT_EQ(Services->Line(), "Notify 0 1 伏案宝提醒您|下一休息时刻|default,打开,0,推迟休息");
  // Invokes action key 0 on notification 1; the callback receives the key, not the label, so
  // picked holds "0" rather than its text.
  ASSERT_TRUE(Services->Command("invoke 1 0"));
  EXPECT_TRUE(PumpUntil([&] { return picked.size() == 1; }, 30s));
  EXPECT_EQ(picked, std::vector<QString>{QStringLiteral("0")});

  // The next one takes the place of the first; the first one's choices count no more.
  ASSERT_TRUE(service->Show(QStringLiteral("伏案宝"), QStringLiteral("t"), QStringLiteral("x"), {},
                            [&](const QString& key) { picked.push_back(QStringLiteral("second ") + key); }));
  // Against the first line only the leading number changes, from 0 to 1, and an empty action list
  // leaves nothing after the last bar.
  EXPECT_EQ(Services->Line(), "Notify 1 1 t|x|");
  ASSERT_TRUE(Services->Command("invoke 1 default"));
  // Id 9 never came from this service, so invoking it must reach no callback. The 200 ms pump
  // after the wait gives such a stray call time to show up before the final comparison.
  ASSERT_TRUE(Services->Command("invoke 9 default"));
  EXPECT_TRUE(PumpUntil([&] { return picked.size() == 2; }, 30s));
  ybc::test::PumpFor(200ms);
  EXPECT_EQ(picked, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("second default")}))
      << "another program's notification is not ours";
}

TEST_F(DesktopServices, IdleInhibitorsOfEitherServiceAreReportedOnceEach) {
  EXPECT_EQ(platform::WatchIdleInhibited([](bool) {}), nullptr) << "neither service on the bus";
  // Both inhibitor services are offered, and the watch reports whether either one inhibits.
  Offer({"gnome-session", "power"});
  std::vector<bool> reports;
  const auto watch = platform::WatchIdleInhibited([&](bool inhibited) { reports.push_back(inhibited); });
  ASSERT_NE(watch, nullptr);
  // The 200 ms pump shows that starting the watch with no inhibitor reports nothing, not an
  // initial false.
  ybc::test::PumpFor(200ms);
  EXPECT_TRUE(reports.empty()) << "nobody inhibits at the start";

  ASSERT_TRUE(Services->Command("inhibit"));
  EXPECT_TRUE(PumpUntil([&] { return reports.size() == 1; }, 30s));
  // Trace of the OR over the two services: gnome-session true gives true (reported), power joins
  // (still true), gnome-session leaves (power keeps it true), power leaves (false, reported). So
  // only the first and last steps make a report.
  ASSERT_TRUE(Services->Command("power-inhibit"));
  ybc::test::PumpFor(300ms);
  EXPECT_EQ(reports, std::vector<bool>{true}) << "still inhibited: no second report";
  ASSERT_TRUE(Services->Command("uninhibit"));
  ybc::test::PumpFor(300ms);
  EXPECT_EQ(reports, std::vector<bool>{true}) << "the power management service still inhibits";
  ASSERT_TRUE(Services->Command("power-release"));
  EXPECT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 30s));
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(DesktopServices, AnInhibitorThereAtTheStartIsReportedAtOnce) {
  Offer({"gnome-session"});
  ASSERT_TRUE(Services->Command("inhibit"));
  std::vector<bool> reports;
  const auto watch = platform::WatchIdleInhibited([&](bool inhibited) { reports.push_back(inhibited); });
  ASSERT_NE(watch, nullptr);
  // No pump runs between creating the watch and this check, so the inhibitor already present must
  // be reported inside WatchIdleInhibited itself.
  EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(DesktopServices, ANotificationAreaHostComingAndGoingIsTold) {
  // The watch is made while DISPLAY is cleared and no watcher is on the bus yet. It must still be
  // returned, then count the watcher's arrival as one change and its release as another.
  unsetenv("DISPLAY");
  int changes = 0;
  const auto watch = platform::WatchNotificationArea([&] { ++changes; });
  ASSERT_NE(watch, nullptr);
  Offer({"watcher"});
  EXPECT_TRUE(PumpUntil([&] { return changes == 1; }, 30s)) << "the host came";
  ASSERT_TRUE(Services->Command("watcher-release"));
  EXPECT_TRUE(PumpUntil([&] { return changes == 2; }, 30s)) << "the host went";
}

TEST(WatchAny, ReportsTheOrOfItsPartsOnlyWhenItChanges) {
  std::vector<std::function<void(bool)>> parts(3);
  std::vector<bool> reports;
  // Each factory stores the callback WatchAny hands it in parts[i], so the test drives every part
  // by hand. Part 2 returns null, as an unavailable part does, and its callback is never called
  // below.
  const auto make = [&](size_t i) {
    return [&, i](std::function<void(bool)> onChange) -> std::unique_ptr<platform::Watch> {
      parts[i] = std::move(onChange);
      if (i == 2) return nullptr;  // a part the session does not offer
      return std::make_unique<platform::Watch>();
    };
  };
  const auto watch = platform::WatchAny({make(0), make(1), make(2)}, [&](bool any) { reports.push_back(any); });
  // Part 0 true turns the OR true, giving one report. Part 1 true, then part 0 false, leave part 1
  // holding it true, so neither step reports.
  parts[0](true);
  parts[1](true);
  parts[0](false);
  EXPECT_EQ(reports, std::vector<bool>{true});
  // Part 1 false turns the OR false, giving a second report. Part 0 false again changes nothing,
  // so the reports stay true, false.
  parts[1](false);
  parts[0](false);
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(WaylandFullScreen, SwayTellsWhenANativeWindowIsFullScreenAndActive) {
  ybc::test::EnsureCoreApplication();
  unsetenv("WAYLAND_DISPLAY");
  // Without WAYLAND_DISPLAY no watch is made.
  EXPECT_EQ(platform::WatchWaylandFullScreen(QStringLiteral("YBOffice"), [](bool) {}), nullptr) << "no Wayland session";
  const auto sway = ybc::test::HeadlessSway::Start();
  ASSERT_TRUE(sway) << "sway did not start";
  setenv("WAYLAND_DISPLAY", sway->Socket().c_str(), 1);
  std::vector<bool> reports;
  const auto watch = platform::WatchWaylandFullScreen(QStringLiteral("YBOffice"),
                                                      [&](bool fullScreen) { reports.push_back(fullScreen); });
  ASSERT_NE(watch, nullptr) << "sway offers zwlr_foreign_toplevel_manager_v1";
  // GDK_BACKEND=wayland makes each gjs window a native Wayland client of this sway rather than an
  // X11 one.
  const std::vector<std::string> native{"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=" + sway->Socket()};
  {
    // The plain window lives only for this block. Pumping 1500 ms without any report shows that an
    // ordinary window is not taken as full screen.
    auto window = ybc::test::ChildProcess::Start({"gjs", YBC_NATIVE_WINDOW, "plain"}, native);
    ASSERT_TRUE(window);
    ybc::test::PumpFor(1500ms);
    EXPECT_TRUE(reports.empty()) << "a plain window is no full-screen one";
  }
  auto window = ybc::test::ChildProcess::Start({"gjs", YBC_NATIVE_WINDOW, "film", "fullscreen"}, native);
  ASSERT_TRUE(window);
  EXPECT_TRUE(PumpUntil([&] { return reports.size() == 1; }, 10s));
  EXPECT_EQ(reports, std::vector<bool>{true});
  // Ending the full-screen window's process must turn the report back to false.
  window.reset();
  EXPECT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 10s)) << "closed";
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

// Which idle source each real compositor offers the activity hook, and that none counts keys.
class RealCompositorIdle : public ::testing::TestWithParam<std::pair<ybc::test::DesktopKind, platform::TInputSource>> {
};

TEST_P(RealCompositorIdle, OffersItsIdleSource) {
  std::string why;
  ybc::test::RealDesktopOptions options;
  options.Kind = GetParam().first;
  const auto desktop = ybc::test::RealDesktop::Start(options, &why);
  if (!desktop) GTEST_SKIP() << why;
  // Each entry is NAME=VALUE. It is split at the first '=' and exported, so detection below sees
  // that desktop's session and not the test's own.
  for (const std::string& setting : desktop->Environment()) {
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  // Comparing the names rather than the enum values makes a failure print readable source names.
  EXPECT_STREQ(platform::InputSourceName(platform::DetectInputSource()), platform::InputSourceName(GetParam().second))
      << desktop->Name();
  EXPECT_FALSE(platform::InputCountsAvailable()) << "a compositor tells idle time, no counts";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, RealCompositorIdle,
    ::testing::Values(std::make_pair(ybc::test::DesktopKind::Gnome, platform::TInputSource::MutterIdleMonitor),
                      std::make_pair(ybc::test::DesktopKind::Kwin, platform::TInputSource::ExtIdleNotify),
                      std::make_pair(ybc::test::DesktopKind::Sway, platform::TInputSource::KdeIdle)),
    [](const auto& test) {
      // Gives each instance its test name suffix; any kind that is neither Gnome nor Kwin is named
      // Sway.
      return std::string(test.param.first == ybc::test::DesktopKind::Gnome  ? "Gnome"
                         : test.param.first == ybc::test::DesktopKind::Kwin ? "Kwin"
                                                                            : "Sway");
    });

TEST(KwinFullScreen, AScriptInKwinTellsWhenANativeWindowIsFullScreenAndActive) {
  ybc::test::EnsureCoreApplication();
  std::string why;
  ybc::test::RealDesktopOptions options;
  options.Kind = ybc::test::DesktopKind::Kwin;
  const auto kwin = ybc::test::RealDesktop::Start(options, &why);
  if (!kwin) GTEST_SKIP() << why;
  // The watch must reach KWin's own bus, so the session bus address is taken from the started
  // desktop.
  setenv("DBUS_SESSION_BUS_ADDRESS", kwin->BusAddress().c_str(), 1);
  std::vector<bool> reports;
  const auto watch = platform::WatchKwinFullScreen(QStringLiteral("YBOffice"),
                                                   [&](bool fullScreen) { reports.push_back(fullScreen); });
  ASSERT_NE(watch, nullptr) << "KWin took the script";
  auto window =
      ybc::test::ChildProcess::Start({"gjs", YBC_NATIVE_WINDOW, "film", "fullscreen"}, kwin->NativeEnvironment());
  ASSERT_TRUE(window);
  // Both waits look only at the last report, so repeated reports of one state cannot fail the
  // test. The window must make it true, and closing it must make it false.
  EXPECT_TRUE(PumpUntil([&] { return !reports.empty() && reports.back(); }, 20s));
  window.reset();
  EXPECT_TRUE(PumpUntil([&] { return !reports.empty() && !reports.back(); }, 20s)) << "closed";
}

}  // namespace
