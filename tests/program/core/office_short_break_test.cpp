// Short eye breaks through the model, on the hand-driven clock: the setting, the card, the
// deferrals and the day's count in a table of its own.
#include <QTimer>

#include "core_application.h"
#include "office_db_fixture.h"

namespace office::test {
namespace {

class OfficeShortBreakTest : public OfficeDBTest {
 protected:
  // Reads the Taken count that the ShortBreaks table holds for one day. A day without a row gives
  // 0, the same as a day on which none was taken.
  static int64_t Taken(int64_t day) {
    const auto rows = Direct().Rows("select Taken from ShortBreaks where StatisticalDate = " + std::to_string(day));
    return rows.empty() ? 0 : rows.front().at("Taken");
  }
  // Looks the table up in sqlite_master, so this is false only if the table was never created, not
  // if it was merely emptied.
  static bool ShortBreaksTableExists() {
    return !Direct().Rows("select 1 from sqlite_master where name = 'ShortBreaks'").empty();
  }
};

TEST_F(OfficeShortBreakTest, ShortBreaksAreOffWithNothingStoredAndLeaveTheDatabaseAlone) {
  Make();
  EXPECT_EQ(Model->ShortBreakPlan(), TShortBreakPlan{});
  EXPECT_FALSE(Model->ShortBreakPlan().Enabled);
  Run(59 * kMinute, 10000);
  EXPECT_TRUE(Windows.ShortBreaks.empty());
  // With the plan off, the model never asks about calls during 59 minutes of running, and it never
  // creates its table either.
  EXPECT_EQ(Calls.Queries, 0);
  EXPECT_FALSE(ShortBreaksTableExists()) << "an older version finds the tables it knows, and only those";
}

TEST_F(OfficeShortBreakTest, AShortBreakShowsItsCardAndCountsOnItsDay) {
  Make();
  Model->SetShortBreakPlan({true, 10, 15});
  // Stops 500 ms short of the 10-minute interval. The next Run of 500 ms reaches it exactly, and
  // the card shows with the plan's third value, 15, as its recorded entry.
  Run(10 * kMinute - 500);
  EXPECT_TRUE(Windows.ShortBreaks.empty());
  EXPECT_EQ(Calls.Queries, 0) << "no call is looked for before a short break is due";
  Run(500);
  EXPECT_EQ(Windows.ShortBreaks, std::vector<uint16_t>{15});
  EXPECT_EQ(Calls.Queries, 1);
  EXPECT_EQ(Taken(kFirstDay), 1);
  EXPECT_EQ(Day(kFirstDay).count("ShortBreak"), 0u) << "the statistics row keeps its columns";

  // The next one falls after midnight and counts on the new day.
  Clock.Value = double(kFirstDay + 1) - 5.0 / 1440;
  // Clock.Value counts in days, so 5.0 / 1440 is five minutes before midnight. The break due ten
  // minutes later lands on kFirstDay + 1, and the first day's count stays 1.
  Run(10 * kMinute + 15000);
  EXPECT_EQ(Windows.ShortBreaks.size(), 2u);
  EXPECT_EQ(Taken(kFirstDay), 1);
  EXPECT_EQ(Taken(kFirstDay + 1), 1);
  EXPECT_EQ(Model->ShortBreaksTaken(kFirstDay, kFirstDay + 1),
            (std::map<int64_t, int64_t>{{kFirstDay, 1}, {kFirstDay + 1, 1}}));

  // The setting is stored: the next run starts with it.
  Model.reset();
  // Rebuilding the model after reset shows that SetShortBreakPlan wrote the plan out itself, with
  // no separate save call.
  Make();
  EXPECT_EQ(Model->ShortBreakPlan(), (TShortBreakPlan{true, 10, 15}));
}

TEST_F(OfficeShortBreakTest, AFullScreenProgramAndACallHoldAShortBreakUntilAFlush) {
  Make();
  Model->SetShortBreakPlan({true, 10, 20});
  Model->SetFullScreen(true);
  Run(12 * kMinute);
  EXPECT_TRUE(Windows.ShortBreaks.empty());
  Model->SetFullScreen(false);
  Calls.InCall = true;
  Run(5 * kMinute);
  EXPECT_TRUE(Windows.ShortBreaks.empty());
  // Five minutes at six flushes a minute is 30 flushes, and the bound allows one query for each of
  // them plus one.
  EXPECT_LE(Calls.Queries, 5 * 6 + 1) << "the call is asked at the flushes only";
  Calls.InCall = false;
  Run(10000);
  // More than one interval passed while the break was held, yet only one card comes.
  EXPECT_EQ(Windows.ShortBreaks.size(), 1u);
}

TEST_F(OfficeShortBreakTest, TheTimerWakesForAShortBreakDueBeforeTheFlush) {
  Make();
  int ticks = 0;
  QObject::connect(&Model->Timer(), &QTimer::timeout, [&ticks] { ++ticks; });
  // Waits for the first timeout so the timer is already running before the plan changes its
  // interval.
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return ticks >= 1; }));
  Model->SetShortBreakPlan({true, 10, 20});
  EXPECT_EQ(Model->Timer().interval(), 19 * 500) << "nothing before the flush";
  Ticks.Advance(10 * kMinute - 1200);
  Model->SetShortBreakPlan({true, 10, 20});  // any news arms the timer again
  // With 1200 ms left, the interval is rounded up to whole 500 ms steps: 1200 / 500 = 2.4, which
  // becomes three steps.
  EXPECT_EQ(Model->Timer().interval(), 3 * 500);
}

TEST_F(OfficeShortBreakTest, APauseHoldsShortBreaksAndTheyComeAgainAfterIt) {
  Make();
  Model->SetShortBreakPlan({true, 10, 20});
  Model->PauseFor(30);
  Run(30 * kMinute - 10000, 10000);
  ASSERT_TRUE(Model->Paused());
  EXPECT_TRUE(Windows.ShortBreaks.empty()) << "two intervals passed while paused";
  Run(20 * 10000, 10000);
  ASSERT_FALSE(Model->Paused());
  EXPECT_EQ(Windows.ShortBreaks.size(), 1u) << "the one that waited, at the first flush after the pause";
}

TEST_F(OfficeShortBreakTest, AShortBreakBeginsAndEndsWithTheChime) {
  int chimes = 0;
  TYBCOfficeDBContext context = Context();
  context.PlayChime = [&chimes] { ++chimes; };
  // Built directly from a context rather than with Make, so that the chime callback is the one
  // counted.
  Model = std::make_unique<TYBCOfficeDB>(std::move(context));
  Model->SetShortBreakPlan({true, 10, 20});
  Run(10 * kMinute);
  ASSERT_EQ(Windows.ShortBreaks.size(), 1u);
  EXPECT_EQ(chimes, 0) << "off unless switched on";

  Model->SetChimeEnabled(true);
  Run(10 * kMinute + 20000);
  ASSERT_EQ(Windows.ShortBreaks.size(), 2u);
  EXPECT_EQ(chimes, 1) << "as the card comes";
  ASSERT_TRUE(Windows.EndShortBreak);
  // The test ends the card itself through the handler the model gave Windows, and that ending
  // chimes a second time.
  Windows.EndShortBreak();
  EXPECT_EQ(chimes, 2) << "as it ends";
}

}  // namespace
}  // namespace office::test
