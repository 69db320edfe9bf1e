// The work schedule, natural and software rests, and the flush on the hand-driven clock.
#include <QTimer>

#include "core_application.h"
#include "office_db_fixture.h"

namespace office::test {
namespace {

TEST_F(OfficeDBTest, TimerRunsEveryHalfSecondAndFlushesEveryTwentiethTick) {
  Make();
  EXPECT_TRUE(Model->Timer().isActive());
  EXPECT_EQ(Model->Timer().interval(), 500);
  // Nineteen ticks write nothing. The twentieth flush creates the day's row with 20 × 500 = 10000
  // ms of computer time.
  Run(19 * 500);
  EXPECT_EQ(Days(), 0u);
  Run(500);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 10000);
  Run(19 * 500);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 10000);
  Run(500);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 20000);
}

TEST_F(OfficeDBTest, WithNothingDueTheTimerSleepsUntilTheFlushOrTheRest) {
  Make();
  int ticks = 0;
  QObject::connect(&Model->Timer(), &QTimer::timeout, [&ticks] { ++ticks; });
  // Pumping the real event loop until the timer fires once shows it switched to single-shot mode,
  // sleeping for the remaining nineteen ticks up to the flush.
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return ticks >= 1; }));
  EXPECT_TRUE(Model->Timer().isActive());
  EXPECT_TRUE(Model->Timer().isSingleShot());
  EXPECT_EQ(Model->Timer().interval(), 19 * 500) << "the rest of the ticks up to the flush";

  // A plan made shorter brings the rest within the timer's sleep.
  Ticks.Advance(kMinute - 1200);
  office::TYBCRestPlan plan = Model->Plan();
  plan.RestInterval = 1;
  plan.NaturalRestEnabled = false;  // the time asleep below stays work time
  Model->SetPlan(plan);
  // With the rest now due within the current sleep, the interval shrinks from the flush distance
  // to three ticks.
  EXPECT_EQ(Model->Timer().interval(), 3 * 500);

  // A machine that slept past the rest wakes the timer at the next tick.
  Ticks.Advance(2 * kMinute);
  // PrepareForSleep(false) tells the model the machine woke up. The rest is already past, so the
  // timer goes back to a single tick.
  Model->PrepareForSleep(false);
  EXPECT_EQ(Model->Timer().interval(), 500);
}

TEST_F(OfficeDBTest, FlushAddsTheHooksCountsAndTheTimes) {
  Make();
  // The first four counts are keystrokes, clicks, moves and the wheel. Each flush takes them once,
  // so the day holds 3+10, 2+20, 7+30 and 1+40.
  Hook.Counts = {3, 2, 7, 1, 0};
  Flush();
  Hook.Counts = {10, 20, 30, 40, 0};
  Flush();
  auto day = Day(kFirstDay);
  EXPECT_EQ(day["KeyStroke"], 13);
  EXPECT_EQ(day["MouseClick"], 22);
  EXPECT_EQ(day["MouseMove"], 37);
  EXPECT_EQ(day["MouseWheel"], 41);
  EXPECT_EQ(day["ComputerTime"], 20000);
  EXPECT_EQ(day["OperationTime"], 20000) << "input up to the end of each span";
  // The row also carries the plan in force, by default a 60-minute interval and a 5-minute rest.
  EXPECT_EQ(day["pRestInterval"], 60);
  EXPECT_EQ(day["pRestTime"], 5);
  for (const char* zero : {"RestNatural", "RestSoftware", "RestTime", "Exercise"}) EXPECT_EQ(day[zero], 0) << zero;
}

TEST_F(OfficeDBTest, OperationTimeRunsUpToTheLastInputAndNeverBackwards) {
  Make();
  Flush();  // 10 s of work
  const uint32_t flushed = Ticks.Now();
  // A last input older than the previous flush lies in a span already counted, so it must not take
  // operation time back.
  Hook.LastInput = flushed - kMinute;  // older than the previous flush
  Flush();
  EXPECT_EQ(Day(kFirstDay)["OperationTime"], 10000) << "an old last input adds nothing";
  // Input 4000 ms into the next span counts only up to that input: 10000 + 4000 = 14000 ms of
  // operation, against 30000 ms of computer time.
  Hook.LastInput = Ticks.Now() + 4000;
  Flush();
  EXPECT_EQ(Day(kFirstDay)["OperationTime"], 14000);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 30000);
}

TEST_F(OfficeDBTest, PopupSixtyMinutesAfterStartAndTenAfterPostponing) {
  Make();
  Run(59 * kMinute, 10000);
  // The popup comes exactly at the tick that completes sixty minutes and not one tick earlier.
  Run(kMinute - 500);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  Run(500);
  ASSERT_EQ(Windows.PopupsCreated, 1);
  EXPECT_EQ(Windows.SlidIn, std::vector<YBCHandle>{Windows.Popup});
  Run(5000);
  EXPECT_EQ(Windows.PopupsCreated, 1) << "one popup at a time";

  // "十分钟后提醒", five seconds after the popup came: ten minutes from now, not from the due time.
  Windows.ClosePopup();
  // The postponement counts from the clock now, 5 s after the due time. So the next popup is 600 s
  // away, not 595.
  EXPECT_TRUE(Model->Postpone(600));
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 600);
  Run(600000 - 500);
  EXPECT_EQ(Windows.PopupsCreated, 1);
  Run(500);
  EXPECT_EQ(Windows.PopupsCreated, 2);
}

TEST_F(OfficeDBTest, SecondPostponementRightAfterARestChangesNothing) {
  Make();
  // The rest screen runs two minutes of ticks, as the modal loop would, and then reports that the
  // user stopped it.
  Windows.OnRestScreen = [this](uint16_t) {
    Run(2 * kMinute, 10000);
    return kRestStoppedByUser;
  };
  Model->StartRest(true);
  EXPECT_TRUE(Model->CanPostpone());
  // The first postponement of an hour after the rest moves the next rest from 3600 s to 7200 s
  // ahead. A second one is refused and leaves that time as it was.
  EXPECT_TRUE(Model->Postpone(3600));
  const double next = Model->NextRestTime();
  EXPECT_EQ(SecondsBetween(Clock.Value, next), 7200);
  EXPECT_FALSE(Model->CanPostpone());
  EXPECT_FALSE(Model->Postpone(3600));
  EXPECT_DOUBLE_EQ(Model->NextRestTime(), next);
}

TEST_F(OfficeDBTest, TickWrapDuringAWorkStretchKeepsTheDueTime) {
  // The counter starts 20 minutes before the 32-bit tick value wraps, so the hour-long stretch
  // crosses zero.
  Ticks.Set(0xFFFFFFFFu - 20 * kMinute);
  Make();
  const double due = Model->NextRestTime();
  EXPECT_EQ(SecondsBetween(Clock.Value, due), 3600);
  Run(30 * kMinute, 10000);  // across the wrap
  EXPECT_LT(Ticks.Now(), 20 * kMinute);
  EXPECT_LE(std::abs(SecondsBetween(due, Model->NextRestTime())), 1);
  EXPECT_EQ(Model->WorkSeconds(), 30u * 60 - 1) << "the span over the wrap is one millisecond short";
  // 30 min + 29 min 50 s + 9.5 s brings the stretch to 59 min 59.5 s with no popup. The next 1.5 s
  // crosses the hour.
  Run(29 * kMinute + 50000, 10000);
  Run(9500);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  Run(1500);
  EXPECT_EQ(Windows.PopupsCreated, 1) << "due within a second of sixty minutes";
}

TEST_F(OfficeDBTest, RestStoppedByTheUserIsRecordedAtOnce) {
  Make();
  Run(20 * kMinute, 10000);
  // The user stops the rest after 90 seconds of ticks. That time is recorded as rest, the work
  // seconds restart from zero and the next rest is a full hour away.
  Windows.OnRestScreen = [this](uint16_t) {
    Run(90000);
    return kRestStoppedByUser;
  };
  Model->StartRest(true);
  EXPECT_EQ(Windows.RestScreens, std::vector<uint16_t>{300});
  EXPECT_FALSE(Model->SoftwareResting());
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], 90000);
  EXPECT_EQ(Model->WorkSeconds(), 0u);
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 3600);
}

TEST_F(OfficeDBTest, AnErrorOnTheRestScreenLeavesNoRestPending) {
  Make();
  // A throwing rest screen must propagate out of StartRest without leaving the model in a software
  // rest.
  Windows.OnRestScreen = [](uint16_t) -> int32_t { throw std::runtime_error("rest screen failed"); };
  EXPECT_THROW(Model->StartRest(true), std::runtime_error);
  EXPECT_FALSE(Model->SoftwareResting());
}

TEST_F(OfficeDBTest, RestWhoseCountdownRanOutLastsUntilTheFirstInput) {
  Make();
  Run(20 * kMinute, 10000);
  const uint32_t restStart = Ticks.Now();
  // The user leaves as the screen comes up, and the countdown runs its full length inside the
  // modal call.
  Windows.OnRestScreen = [this](uint16_t seconds) {
    Hook.Away();
    Run(seconds * 1000u, 10000);  // the timer keeps running in the modal loop
    EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 0) << "nothing while the screen is up";
    return TFakeWindows::kClosedByCountdown;
  };
  Model->StartRest(true);
  EXPECT_TRUE(Model->SoftwareResting());
  const int64_t operation = Day(kFirstDay)["OperationTime"];

  // Staying away after the countdown keeps the software rest open, does not turn it into a natural
  // rest, and writes nothing yet.
  Run(7 * kMinute);  // still away
  EXPECT_TRUE(Model->SoftwareResting());
  EXPECT_FALSE(Model->NaturalResting());
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 0);
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 0);

  const uint32_t back = Ticks.Now() + 3000;
  Hook.LastInput = back;  // the first input, within the next flush span
  const size_t changes = Windows.ScheduleChanges.size();
  Flush();
  EXPECT_FALSE(Model->SoftwareResting());
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], int64_t(back - restStart)) << "the whole time away, not only 5 minutes";
  EXPECT_EQ(Day(kFirstDay)["OperationTime"], operation) << "no operation time while resting";
  ASSERT_EQ(Windows.ScheduleChanges.size(), changes + 1);
  EXPECT_FALSE(Windows.ScheduleChanges.back());
  // Work seconds and the next rest count from the first input, not from the flush that saw it.
  EXPECT_EQ(Model->WorkSeconds(), (Ticks.Now() - back) / 1000);
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 3600 - (Ticks.Now() - back) / 1000);
}

TEST_F(OfficeDBTest, NaturalRestOnlyAfterTheConfiguredIdleTime) {
  Make();
  Run(10 * kMinute, 10000);
  Hook.Away();
  // Two idle minutes stay below the idle time a natural rest needs.
  Run(2 * kMinute);
  EXPECT_FALSE(Model->NaturalResting());
  Hook.Back();
  Run(30000);
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 0) << "two idle minutes are no rest";

  Hook.Away();
  const uint32_t away = Ticks.Now();
  // Four minutes away passes the idle threshold, so a natural rest begins and the hour-long
  // schedule brings no popup.
  Run(4 * kMinute);
  EXPECT_TRUE(Model->NaturalResting());
  EXPECT_EQ(Windows.PopupsCreated, 0);
  const uint32_t back = Ticks.Now() + 2000;
  Hook.LastInput = back;
  Flush();
  EXPECT_FALSE(Model->NaturalResting());
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], int64_t(back - away));
  ASSERT_FALSE(Windows.ScheduleChanges.empty());
  EXPECT_FALSE(Windows.ScheduleChanges.back());
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 3600 - (Ticks.Now() - back) / 1000)
      << "the next rest is an interval after the return";
}

TEST_F(OfficeDBTest, NaturalRestNeedsAWorkStretchAsLongAsTheIdleTime) {
  Make();
  Hook.Away();  // idle from the start: the stretch and the idle time grow together
  Run(2 * kMinute);
  EXPECT_FALSE(Model->NaturalResting());
  // After 2 min + 70 s = 3 min 10 s, both the stretch and the idle time pass the threshold.
  Run(70000);
  EXPECT_TRUE(Model->NaturalResting());
  // Destroying the model writes the natural rest that is still open.
  Model.reset();
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
}

TEST_F(OfficeDBTest, ExitDuringANaturalRestRecordsItUpToTheExit) {
  Make();
  Run(10 * kMinute, 10000);
  Hook.Away();
  const uint32_t away = Ticks.Now();
  Run(5 * kMinute);
  ASSERT_TRUE(Model->NaturalResting());
  // The extra 1234 ms after the last tick shows that the final write counts up to the exit itself,
  // not up to the last tick.
  Ticks.Advance(1234);
  const uint32_t exit = Ticks.Now();
  Model.reset();
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], int64_t(exit - away));
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], int64_t(exit - kStartTick)) << "the last flush writes the rest";
}

TEST_F(OfficeDBTest, ExitWhileASoftwareRestWaitsForTheUser) {
  Make();
  Windows.OnRestScreen = [this](uint16_t seconds) {
    Hook.Away();
    Run(seconds * 1000u, 10000);
    return TFakeWindows::kClosedByCountdown;
  };
  const uint32_t start = Ticks.Now();
  Model->StartRest(true);
  // One minute after the countdown the user is still away. The exit records the rest from its
  // start to the exit.
  Run(kMinute);
  const uint32_t exit = Ticks.Now();
  Model.reset();
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], int64_t(exit - start));
}

TEST_F(OfficeDBTest, NaturalRestEndsEvenWhenDetectionWasSwitchedOffMeanwhile) {
  Make();
  Run(10 * kMinute, 10000);
  Hook.Away();
  Run(4 * kMinute);
  ASSERT_TRUE(Model->NaturalResting());
  Hook.Back();
  TYBCRestPlan plan = Model->Plan();
  plan.NaturalRestEnabled = false;
  Model->SetPlan(plan);
  // The return is seen at the next flush even with detection switched off, and the following hour
  // brings exactly one popup.
  Flush();
  EXPECT_FALSE(Model->NaturalResting()) << "reminders would stay held back";
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  Run(60 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 1);
}

TEST_F(OfficeDBTest, RestNowDuringANaturalRestRecordsItFirst) {
  Make();
  Run(10 * kMinute, 10000);
  Hook.Away();
  Run(4 * kMinute);
  ASSERT_TRUE(Model->NaturalResting());
  // A rest started during a natural rest records the natural one first, so both counts end at 1.
  Windows.OnRestScreen = [this](uint16_t) {
    Run(kMinute + 500);
    return kRestStoppedByUser;
  };
  Model->StartRest(true);
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
}

TEST_F(OfficeDBTest, FullScreenHoldsRemindersBack) {
  struct TCase {
    const char* Name;
    bool Defer;
    bool ScreenSaver;
    bool Popup;
  };
  // Deferral on holds the popup during full screen, and deferral off lets it show. A running
  // screen saver holds it even with deferral off, and every case shows it once full screen ends.
  const TCase cases[] = {
      {"deferral on", true, false, false},
      {"deferral off", false, false, true},
      {"screen saver, deferral off", false, true, false},
  };
  for (const auto& c : cases) {
    Make();
    Model->SetDeferOnFullScreen(c.Defer);
    ScreenSaver = c.ScreenSaver;
    Model->SetFullScreen(true);
    Run(61 * kMinute, 10000);
    EXPECT_EQ(Windows.PopupsCreated > 0, c.Popup) << c.Name;
    Model->SetFullScreen(false);
    Run(500);
    EXPECT_GT(Windows.PopupsCreated, 0) << c.Name << ": due once the full-screen program is gone";
    Model.reset();
    // The fake windows are replaced so that each case counts only its own popups.
    Windows = TFakeWindows();
  }
}

TEST_F(OfficeDBTest, NoNaturalRestBeginsWhileDeferred) {
  Make();
  Model->SetFullScreen(true);
  Hook.Away();
  Run(10 * kMinute);
  EXPECT_FALSE(Model->NaturalResting());
  Model->SetFullScreen(false);
  Flush();
  // Idle time does not start a natural rest while deferred. The first flush after deferral ends
  // starts one at once, because the user has been idle ten minutes.
  EXPECT_TRUE(Model->NaturalResting());
}

TEST_F(OfficeDBTest, MidnightStartsANewRow) {
  // Each flush's whole 10 s goes to the row of the day in which the flush ends. Here the first
  // flush ends at 23:59:55 and the second at 00:00:05.
  Clock.Value = kFirstDay + (23 * 3600 + 59 * 60 + 45) / 86400.0;  // 23:59:45
  Make();
  Flush();  // 23:59:55
  Flush();  // 00:00:05
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 10000);
  const auto next = Day(kFirstDay + 1);
  EXPECT_EQ(next.at("ComputerTime"), 10000);
  EXPECT_EQ(next.at("pRestInterval"), 60);
  EXPECT_EQ(next.at("pRestTime"), 5);
}

TEST_F(OfficeDBTest, AnAppliedPlanBecomesTodaysPlanColumnsAndLeavesEarlierDays) {
  Make();
  Flush();
  // Adding 1 to the day number moves the wall clock one whole day.
  Clock.Value += 1;
  Flush();
  TYBCRestPlan plan;
  plan.RestInterval = 45;
  plan.RestTime = 10;
  Model->SetPlan(plan);
  // SaveProfile(true) rewrites today's plan columns. SaveProfile(false) below stores the plan but
  // leaves today's row alone.
  Model->SaveProfile(true);
  Flush();
  Model->AddExercise();
  const auto day = Day(kFirstDay + 1);
  EXPECT_EQ(day.at("pRestInterval"), 45) << "the plan in force today";
  EXPECT_EQ(day.at("pRestTime"), 10);
  EXPECT_EQ(day.at("ComputerTime"), 20000);
  EXPECT_EQ(day.at("Exercise"), 1);
  EXPECT_EQ(Day(kFirstDay).at("pRestInterval"), 60) << "yesterday's plan stays";
  EXPECT_EQ(Day(kFirstDay).at("pRestTime"), 5);
  // Three flushes of 10 s have run on this day, so the next rest is 45 minutes less 30 s away.
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 45 * 60 - 30) << "the new interval counts at once";

  // A plan saved without the test (the default written back) leaves the day alone.
  Model->SetPlan(TYBCRestPlan{});
  Model->SaveProfile(false);
  EXPECT_EQ(Day(kFirstDay + 1).at("pRestInterval"), 45);
  Clock.Value += 1;
  Flush();
  // The next day's row takes the default plan that is now stored.
  EXPECT_EQ(Day(kFirstDay + 2).at("pRestInterval"), 60);
}

TEST_F(OfficeDBTest, StatisticsThatCannotBeWrittenAreKeptForTheNextFlushWithTheirOwnDay) {
  Make();
  Hook.Counts = {1, 2, 3, 4, 0};
  // This flush writes the row with the first counts before the triggers make every write to
  // Statistics fail.
  Flush();
  // A full disk, as the database sees it: every change of Statistics fails.
  Direct().Execute(
      "create trigger NoUpdate before update on Statistics begin select raise(abort, 'disk full'); end;"
      "create trigger NoInsert before insert on Statistics begin select raise(abort, 'disk full'); end;");
  Hook.Counts = {10, 20, 30, 40, 0};
  Flush();
  Model->AddRest(false, 5000);
  Model->AddExercise();
  Clock.Value += 1;  // the next day's row cannot be made either
  Hook.Counts = {100, 200, 300, 400, 0};
  Flush();
  // Only the first day's row exists, and it still holds the first flush's values.
  EXPECT_EQ(Days(), 1u);
  EXPECT_EQ(Day(kFirstDay)["KeyStroke"], 1) << "nothing written while the disk is full";

  Direct().Execute("drop trigger NoUpdate; drop trigger NoInsert;");
  Hook.Counts = {1000, 2000, 3000, 4000, 0};
  // With writes working again, one flush writes all that was carried. The first day gets 1+10
  // keystrokes with the rest and exercise; the second day gets 100+1000.
  Flush();
  // What the first day carried goes to the first day's row, the rest to the second's.
  const auto first = Day(kFirstDay);
  EXPECT_EQ(first.at("KeyStroke"), 11);
  EXPECT_EQ(first.at("MouseClick"), 22);
  EXPECT_EQ(first.at("MouseMove"), 33);
  EXPECT_EQ(first.at("MouseWheel"), 44);
  EXPECT_EQ(first.at("ComputerTime"), 20000);
  EXPECT_EQ(first.at("RestSoftware"), 1);
  EXPECT_EQ(first.at("RestTime"), 5000);
  EXPECT_EQ(first.at("Exercise"), 1);
  const auto second = Day(kFirstDay + 1);
  EXPECT_EQ(second.at("KeyStroke"), 1100);
  EXPECT_EQ(second.at("MouseClick"), 2200);
  EXPECT_EQ(second.at("MouseMove"), 3300);
  EXPECT_EQ(second.at("MouseWheel"), 4400);
  EXPECT_EQ(second.at("ComputerTime"), 20000);
  EXPECT_EQ(second.at("RestSoftware"), 0);
  EXPECT_EQ(second.at("Exercise"), 0);
  Flush();
  EXPECT_EQ(Day(kFirstDay).at("KeyStroke"), 11) << "written once only";
  EXPECT_EQ(Day(kFirstDay + 1).at("KeyStroke"), 1100);
  EXPECT_EQ(Day(kFirstDay).at("RestSoftware"), 1);
}

}  // namespace
}  // namespace office::test
