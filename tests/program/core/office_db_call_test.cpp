// A due rest waits while a call goes on, on the hand-driven clock with a fake call detector.
#include "office_db_fixture.h"

namespace office::test {
namespace {

TEST_F(OfficeDBTest, CallHoldsTheDueRestBackUntilItEnds) {
  Make();
  Calls.InCall = true;
  // Steps of 10 seconds cover the first 59 minutes quickly. The last minute runs in 500 ms ticks
  // so that the exact tick at sixty minutes is seen.
  Run(59 * kMinute, 10000);
  Run(kMinute - 500);
  EXPECT_EQ(Calls.Queries, 0) << "nothing is asked while no rest is due";

  // The tick that completes sixty minutes is the first one at which the call detector is asked.
  Run(500);
  EXPECT_EQ(Calls.Queries, 1);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  EXPECT_TRUE(Model->RestWaitsForCall());
  EXPECT_EQ(Windows.ScheduleChanges, std::vector<bool>{false}) << "the tray hears that the rest waits";

  Run(10 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  EXPECT_TRUE(Windows.RestScreens.empty());
  EXPECT_TRUE(Model->RestWaitsForCall());
  EXPECT_EQ(Windows.ScheduleChanges.size(), 1u) << "told once, not at every check";
  // There is one query at the due tick plus one per 10-second tick over ten minutes: 1 + 600 / 10
  // = 61. So the detector is asked at every tick while the rest waits.
  EXPECT_EQ(Calls.Queries, 61);
  EXPECT_LT(Model->SecondsUntilRest(), -590) << "the rest stays overdue";

  Calls.InCall = false;
  Run(500);
  EXPECT_EQ(Windows.PopupsCreated, 1) << "offered at the first check after the call";
  EXPECT_FALSE(Model->RestWaitsForCall());
  EXPECT_EQ(Windows.ScheduleChanges, (std::vector<bool>{false, false}));
  const int queries = Calls.Queries;
  Calls.InCall = true;
  // Once the popup is up, a new call neither queries the detector nor brings a second popup.
  Run(kMinute);
  EXPECT_EQ(Calls.Queries, queries) << "not asked while the popup is up";
  EXPECT_EQ(Windows.PopupsCreated, 1);
}

TEST_F(OfficeDBTest, WithTheSettingOffARestInterruptsTheCall) {
  Make();
  Calls.InCall = true;
  Run(60 * kMinute, 10000);
  ASSERT_TRUE(Model->RestWaitsForCall());
  Model->SetDeferOnCall(false);
  Run(500);
  EXPECT_EQ(Windows.PopupsCreated, 1) << "switched off while the rest waited";
  EXPECT_FALSE(Model->RestWaitsForCall());

  // Making the model again reads the stored settings back, so DeferOnCall comes out false from the
  // database and not from the old object.
  Model.reset();
  Windows = TFakeWindows();
  Calls.Queries = 0;
  Make();
  ASSERT_FALSE(Model->DeferOnCall()) << "the setting was stored";
  Run(60 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 1) << "off from the start";
  EXPECT_EQ(Calls.Queries, 0) << "nobody asks what does not count";
  EXPECT_FALSE(Model->RestWaitsForCall());
}

TEST_F(OfficeDBTest, FullScreenDeferralHoldsTheRestWithoutAskingAboutCalls) {
  Make();
  Calls.InCall = true;
  Model->SetFullScreen(true);
  Run(65 * kMinute, 10000);
  // While full-screen deferral holds the rest, the detector is never queried, even with a call
  // going on.
  EXPECT_EQ(Calls.Queries, 0);
  EXPECT_FALSE(Model->RestWaitsForCall()) << "the full-screen program holds it, not the call";
  Model->SetFullScreen(false);
  Run(500);
  EXPECT_TRUE(Model->RestWaitsForCall());
  EXPECT_EQ(Windows.PopupsCreated, 0);
}

TEST_F(OfficeDBTest, NaturalRestDuringACallCountsAsRest) {
  Make();
  Calls.InCall = true;
  Run(59 * kMinute, 10000);
  Hook.Away();  // listening, not typing
  const uint32_t away = Ticks.Now();
  Run(2 * kMinute);
  EXPECT_TRUE(Model->RestWaitsForCall());
  EXPECT_FALSE(Model->NaturalResting());
  Run(2 * kMinute);
  EXPECT_TRUE(Model->NaturalResting()) << "three idle minutes, call or not";
  EXPECT_FALSE(Model->RestWaitsForCall()) << "no rest is waiting any more";

  // The first input lands two seconds into the next flush span. The recorded rest runs from the
  // moment the user stopped to that input.
  const uint32_t back = Ticks.Now() + 2000;
  Hook.LastInput = back;
  Flush();
  EXPECT_FALSE(Model->NaturalResting());
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], int64_t(back - away));
  Hook.Back();
  Calls.InCall = false;
  // Thirty minutes after the return is well short of the sixty-minute interval, so no popup may
  // appear.
  Run(30 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 0) << "the schedule started again at the return";
}

TEST_F(OfficeDBTest, RestNowStartsTheRestScreenDuringACall) {
  Make();
  Calls.InCall = true;
  // The rest screen returns at once as if the user stopped it, so StartRest records the 300-second
  // rest straight away.
  Windows.OnRestScreen = [](uint16_t) { return kRestStoppedByUser; };
  Model->StartRest(true);
  EXPECT_EQ(Windows.RestScreens, std::vector<uint16_t>{300}) << "the user asked for it";
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
}

}  // namespace
}  // namespace office::test
