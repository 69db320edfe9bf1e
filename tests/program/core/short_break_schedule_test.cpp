// Short eye breaks alone, on a tick value the tests move by hand: no database, no windows, no
// timer. The call detector counts how often it is asked.
#include <gtest/gtest.h>

#include <string>

#include "core/short_break_schedule.h"

namespace office::test {
namespace {

constexpr uint32_t kStart = 5000000;
constexpr uint32_t kSecond = 1000;
constexpr uint32_t kMinute = 60 * kSecond;

class ShortBreakScheduleTest : public ::testing::Test {
 protected:
  void Begin(uint32_t start = kStart, TShortBreakPlan plan = {true, 20, 20}) {
    Schedule = TShortBreakSchedule();
    Schedule.SetPlan(plan, start);
    Now = start;
  }
  // Ticks of 500 ms up to the given time after the start; true when a card was shown on the
  // last of them. Every twentieth tick is a flush.
  bool Check(bool flushTick = false) { return Schedule.Check(Now, flushTick, Holds, Call); }
  int CardsWithin(uint32_t milliseconds) {
    int cards = 0;
    for (uint32_t passed = 0; passed < milliseconds; passed += 500) {
      Now += 500;
      if (Check(++Ticks % 20 == 0)) ++cards;
    }
    return cards;
  }

  TShortBreakSchedule Schedule;
  TShortBreakHolds Holds;
  uint32_t Now = kStart;
  int Ticks = 0;
  bool InCall = false;
  int CallAsks = 0;
  const std::function<bool()> Call = [this] {
    ++CallAsks;
    return InCall;
  };
};

TEST_F(ShortBreakScheduleTest, FallsDueAfterTheIntervalAndAgainAfterTheCardsEnd) {
  struct TCase {
    uint32_t Start;
    uint32_t Late;  // a span across the counter's wrap is a millisecond short (the tick span's rule)
  };
  for (const TCase c : {TCase{kStart, 0}, TCase{0xFFFFFFFFu - 5 * kMinute, 1}}) {
    Begin(c.Start, {true, 10, 30});
    CallAsks = 0;
    Now = c.Start + 10 * kMinute + c.Late - 1;
    EXPECT_FALSE(Check()) << c.Start;
    EXPECT_EQ(CallAsks, 0) << "no call is looked for while the user works";
    Now += 1;
    EXPECT_TRUE(Check()) << c.Start;
    EXPECT_EQ(CallAsks, 1);
    EXPECT_FALSE(Check()) << "one card per break";
    // The next one counts from the end of this one.
    const uint32_t shown = Now;
    Now = shown + 10 * kMinute + 30 * kSecond - 1;
    EXPECT_FALSE(Check()) << c.Start;
    Now += 1;
    EXPECT_TRUE(Check()) << c.Start;
  }
}

TEST_F(ShortBreakScheduleTest, OffNeverShowsNorAsksNorLimitsTheSleep) {
  Begin(kStart, TShortBreakPlan{});
  EXPECT_EQ(CardsWithin(3 * 60 * kMinute), 0);
  EXPECT_EQ(CallAsks, 0);
  EXPECT_EQ(Schedule.QuietTicks(Now, 1), TShortBreakSchedule::kNever);
}

TEST_F(ShortBreakScheduleTest, EachDeferralHoldsItUntilAFlushFindsItFree) {
  struct TCase {
    const char* Name;
    TShortBreakHolds Holds;
    bool Call;
  };
  const TCase cases[] = {
      {"a rest is due", {true, false, false, false}, false},
      {"a rest goes on", {false, true, false, false}, false},
      {"a full-screen program", {false, false, true, false}, false},
      {"paused", {false, false, false, true}, false},
      {"a call", {}, true},
  };
  for (const TCase& c : cases) {
    Begin();
    Ticks = 0;
    Holds = c.Holds;
    InCall = c.Call;
    EXPECT_EQ(CardsWithin(20 * kMinute + 30 * kSecond), 0) << c.Name;
    EXPECT_TRUE(Schedule.Waiting()) << c.Name;
    EXPECT_EQ(Schedule.QuietTicks(Now, 1), TShortBreakSchedule::kNever) << c.Name << ": the flush looks again";
    Holds = {};
    InCall = false;
    // Free now, but a held break is looked at only on the next flush tick.
    const int ticksToFlush = 20 - Ticks % 20;
    EXPECT_EQ(CardsWithin(uint32_t(ticksToFlush - 1) * 500), 0) << c.Name;
    EXPECT_EQ(CardsWithin(500), 1) << c.Name;
    EXPECT_FALSE(Schedule.Waiting()) << c.Name;
  }
}

TEST_F(ShortBreakScheduleTest, TheCallIsAskedOnlyOfADueBreakAndOnlyWhenCallsDefer) {
  Begin();
  CardsWithin(20 * kMinute - 500);
  EXPECT_EQ(CallAsks, 0);
  InCall = true;
  Schedule.SetDeferOnCall(false);
  EXPECT_EQ(CardsWithin(500), 1) << "a call holds nothing when calls do not defer";
  EXPECT_EQ(CallAsks, 0);
}

TEST_F(ShortBreakScheduleTest, TimeAwayOfABreaksLengthCountsAsOne) {
  struct TCase {
    uint32_t Away;
    bool Counts;
  };
  for (const TCase c : {TCase{19 * kSecond, false}, TCase{20 * kSecond, true}, TCase{5 * kMinute, true}}) {
    Begin();
    Now = kStart + 15 * kMinute;
    Schedule.Flushed(Now - c.Away, Now);
    Now = kStart + 20 * kMinute;
    EXPECT_EQ(Check(), !c.Counts) << c.Away;
    Now = kStart + 35 * kMinute;
    EXPECT_EQ(Check(), c.Counts) << c.Away << ": a whole interval after the time away";
  }
  // An input after the flush (the counter read modulo 2^32) is no time away.
  Begin();
  Schedule.Flushed(kStart + 10 * kSecond, kStart);
  Now = kStart + 20 * kMinute;
  EXPECT_TRUE(Check());
}

TEST_F(ShortBreakScheduleTest, NeverWithinAnIntervalAfterARest) {
  Begin();
  // A rest ended just before the break would have fallen due.
  Now = kStart + 19 * kMinute;
  Schedule.Restart(Now);
  EXPECT_EQ(CardsWithin(20 * kMinute - 500), 0);
  EXPECT_EQ(CardsWithin(500), 1);
}

TEST_F(ShortBreakScheduleTest, SwitchingOnCountsFromNowAndANewIntervalFromTheLastBreak) {
  Schedule.SetPlan({false, 20, 20}, kStart);
  Schedule.SetPlan({true, 20, 20}, kStart + 60 * kMinute);
  Now = kStart + 79 * kMinute;
  EXPECT_FALSE(Check());
  Now = kStart + 80 * kMinute;
  EXPECT_TRUE(Check());
  Schedule.SetPlan({true, 10, 20}, Now);  // already on: the base stays
  Now += 10 * kMinute + 20 * kSecond;
  EXPECT_TRUE(Check());
  // Values outside the ranges are brought into them.
  Schedule.SetPlan({true, 1, 500}, Now);
  EXPECT_EQ(Schedule.Plan(), (TShortBreakPlan{true, 10, 60}));
}

TEST_F(ShortBreakScheduleTest, QuietTicksRunToTheTickTheBreakFallsDue) {
  struct TCase {
    uint32_t Left;
    uint32_t ClockScale;
    int Quiet;
  };
  const TCase cases[] = {
      {20 * kMinute, 1, 2400}, {1200, 1, 3}, {1000, 1, 2}, {1, 1, 1}, {0, 1, 1}, {20 * kMinute, 30, 80},
  };
  for (const TCase& c : cases) {
    Begin();
    Now = kStart + 20 * kMinute - c.Left;
    EXPECT_EQ(Schedule.QuietTicks(Now, c.ClockScale), c.Quiet) << c.Left << " x" << c.ClockScale;
  }
}

}  // namespace
}  // namespace office::test
