// The machine's sleep as logind announces it, from a double of logind on a private bus taken
// as the system bus: the delay lock is held until the program has done what it does before
// sleeping, and taken again after each wake.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core_application.h"
#include "platform/sleep_watch.h"
#include "session_doubles.h"

namespace {

using ybc::test::PumpUntil;

TEST(SleepWatch, HoldsTheSleepUntilTheProgramIsReadyAndReportsTheWake) {
  const auto bus = ybc::test::SessionBus::Start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  // The process's system bus connection is made once, on first use: this one.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->Address().c_str(), 1);
  ybc::test::EnsureCoreApplication();
  EXPECT_EQ(platform::WatchSleep(QStringLiteral("伏案宝"), [](bool) {}), nullptr) << "no logind on the bus";

  const auto logind = ybc::test::FakeLogind::Start(bus->Address());
  ASSERT_TRUE(logind) << "the logind double did not start";
  std::vector<bool> seen;
  auto watch = platform::WatchSleep(QStringLiteral("伏案宝"), [&](bool sleeping) { seen.push_back(sleeping); });
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(logind->Line(), "Inhibit sleep|伏案宝|正在保存统计数据|delay");

  logind->Sleep();
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_EQ(logind->Line(), "Released") << "the machine may sleep once the program is ready";

  logind->Wake();
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(logind->Line(), "Inhibit sleep|伏案宝|正在保存统计数据|delay") << "held again for the next sleep";

  watch.reset();
  EXPECT_EQ(logind->Line(), "Released") << "the lock goes with the watch";
}

}  // namespace
