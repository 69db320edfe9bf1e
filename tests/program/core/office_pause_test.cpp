// A pause of the reminders on the hand-driven clock: what it holds, its end by itself, a
// restart in between, and the user ending it.
#include <QTimer>

#include "office_db_fixture.h"

namespace office::test {
namespace {

// A pause's end as the model holds it, to the second.
int64_t SecondsUntilPauseEnd(const TYBCOfficeDB& model, double now) {
  // PausedUntil is a day-fraction time like Clock.Value, so the difference times 86400 gives
  // seconds, rounded to the nearest: a 30-minute pause is 0.0208333 days, which gives 1800. The
  // result is -1 when no pause is held.
  return model.PausedUntil() ? std::llround((*model.PausedUntil() - now) * 86400.0) : -1;
}

// The pause runs from minute 50 to minute 80, so it covers the rest that falls due at minute 60.
TEST_F(OfficeDBTest, APauseHoldsThePopupWhileCountingGoesOnAndEndsByItself) {
  Make();
  Run(50 * kMinute, 10000);
  // The count is taken before pausing, so the pause's own schedule change can be checked as
  // exactly one more.
  const size_t changes = Windows.ScheduleChanges.size();
  Model->PauseFor(30);
  EXPECT_TRUE(Model->Paused());
  EXPECT_EQ(Model->State(), TOfficeState::Paused);
  EXPECT_EQ(SecondsUntilPauseEnd(*Model, Clock.Value), 30 * 60);
  EXPECT_EQ(Windows.ScheduleChanges.size(), changes + 1) << "the tray hint says so";
  const int64_t computerBefore = Day(kFirstDay)["ComputerTime"];

  // This stops 500 ms short of the pause's end, and the single 500 ms step further down reaches
  // the end exactly.
  Run(30 * kMinute - 500);
  EXPECT_EQ(Windows.PopupsCreated, 0) << "the rest due at 60 minutes is held";
  EXPECT_TRUE(Model->Paused());
  EXPECT_GE(Day(kFirstDay)["ComputerTime"] - computerBefore, 29 * kMinute) << "the statistics go on";
  Run(500);
  EXPECT_FALSE(Model->Paused());
  EXPECT_FALSE(Model->PausedUntil());
  EXPECT_EQ(Windows.PopupsCreated, 1) << "the rest that fell due meanwhile, at the pause's end";
  EXPECT_EQ(Model->State(), TOfficeState::Reminding);
  EXPECT_GE(Windows.ScheduleChanges.size(), changes + 2) << "the end of the pause is told";

  // Rebuilding the model from the fixture's stored data checks that the ended pause was not left
  // behind in storage.
  Model.reset();
  Make();
  EXPECT_FALSE(Model->Paused()) << "a pause that ended stays ended";
}

TEST_F(OfficeDBTest, TheSleepingTimerWakesAtThePausesEnd) {
  Make();
  // The pause ends 1200 ms ahead. At 500 ms a tick, the first tick at or after that is the third,
  // so the timer sleeps 1500 ms.
  Model->PauseUntil(office::AddSeconds(Clock.Value, 0) + 1200 / kMillisecondsPerDay);
  EXPECT_EQ(Model->Timer().interval(), 3 * 500) << "the first tick at or after the end";
  // An hour's pause reaches past the next flush, so the sleep stops at 20 ticks, which is 10 000
  // ms.
  Model->PauseFor(60);
  EXPECT_EQ(Model->Timer().interval(), 20 * 500) << "up to the flush only";
}

TEST_F(OfficeDBTest, APauseClosesThePopupAndSurvivesARestart) {
  Make();
  // Sixty minutes brings the first rest due, so one popup is up when the pause begins.
  Run(60 * kMinute, 10000);
  ASSERT_EQ(Windows.PopupsCreated, 1);
  const YBCHandle popup = Windows.Popup;
  Model->PauseFor(120);
  EXPECT_EQ(Windows.ClosedPopups, std::vector<YBCHandle>{popup});
  const double until = *Model->PausedUntil();

  // This is 30 minutes into the 120-minute pause. The model is then rebuilt from what it stored.
  Run(30 * kMinute, 10000);
  Model.reset();
  Make();
  ASSERT_TRUE(Model->Paused()) << "the stored pause holds again";
  // The tolerance is one second in day units.
  EXPECT_NEAR(*Model->PausedUntil(), until, 1 / 86400.0) << "to the second, as stored";
  EXPECT_EQ(Model->State(), TOfficeState::Paused);
  // Ninety minutes of the pause remain. Stopping 10 s short keeps it on, and the next 10 s step
  // reaches its end.
  Run(90 * kMinute - 10000, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 1);
  Run(10000, 10000);
  EXPECT_FALSE(Model->Paused());
  EXPECT_EQ(Windows.PopupsCreated, 2) << "the pause ended by itself after the restart";
}

TEST_F(OfficeDBTest, ResumeEndsThePauseAtOnce) {
  Make();
  // The pause lasts a whole day, so within this test only Resume can end it.
  Model->PauseFor(24 * 60);
  Run(61 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  Model->Resume();
  EXPECT_FALSE(Model->Paused());
  // One 500 ms tick: the rest that fell due is decided at once, not after a sleep.
  EXPECT_EQ(Model->Timer().interval(), 500) << "the rest that fell due meanwhile at the next tick";
  Run(500);
  EXPECT_EQ(Windows.PopupsCreated, 1);
  Model.reset();
  Make();
  EXPECT_FALSE(Model->Paused()) << "no stored pause is left";
}

TEST_F(OfficeDBTest, APauseToATimeNotAheadIsNone) {
  Make();
  // This target lies an hour (1/24 day) in the past.
  Model->PauseUntil(Clock.Value - 1.0 / 24);
  EXPECT_FALSE(Model->Paused());
  Model->PauseFor(10);
  // Pausing until now ends a pause that is already on.
  Model->PauseUntil(Clock.Value);
  EXPECT_FALSE(Model->Paused()) << "ends the pause";
}

TEST_F(OfficeDBTest, TheStateShowsWhatHoldsTheReminders) {
  Make();
  EXPECT_EQ(Model->State(), TOfficeState::Working);
  Model->SetFullScreen(true);
  EXPECT_EQ(Model->State(), TOfficeState::DeferredForFullScreen);
  Model->SetFullScreen(false);
  // With a call under way, the rest due at 60 minutes waits for the call instead of being offered.
  Calls.InCall = true;
  Run(60 * kMinute, 10000);
  EXPECT_EQ(Model->State(), TOfficeState::DeferredForCall);
  Model->PauseFor(5);
  EXPECT_EQ(Model->State(), TOfficeState::Paused);
  // The user goes away during the five-minute pause, and five minutes later the state reads as
  // resting.
  Hook.Away();
  Run(5 * kMinute, 10000);
  EXPECT_EQ(Model->State(), TOfficeState::Resting) << "away from the computer";
  EXPECT_EQ(StateName(Model->State()), QStringLiteral("resting"));
}

}  // namespace
}  // namespace office::test
