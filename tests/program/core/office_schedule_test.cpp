// The work schedule alone, on a tick value the tests move by hand: no database, no windows,
// no timer. The probe counts what the schedule asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/office_schedule.h"
#include "schedule_day.h"

namespace office::test {
namespace {

constexpr uint32_t kStart = 5000000;
constexpr uint32_t kBeforeWrap = 0xFFFFFFFFu - 1000;  // the counter wraps a second after the start
constexpr uint32_t kMinute = 60000;

// Each test drives one schedule by hand. The probe's three callbacks count every ask and return
// the flags below, so a test can check both what the schedule decided and what it asked on the
// way.
class OfficeScheduleTest : public ::testing::Test {
 protected:
  // A fresh schedule on the plan, its work stretch starting at the tick.
  void Begin(uint32_t start = kStart, const TYBCRestPlan& plan = {}) {
    // Begin is called once per case in the table loops. Assigning a default-constructed schedule
    // drops whatever the case before left behind.
    Schedule = TOfficeSchedule();
    Schedule.SetPlan(plan);
    Schedule.Start(start);
  }

  TOfficeSchedule Schedule;
  bool PopupUp = false;
  bool InCall = false;
  bool Modal = false;
  int PopupAsks = 0;
  int CallAsks = 0;
  int ModalAsks = 0;
  // The lambdas capture this, so a test can flip PopupUp, InCall or Modal between calls and the
  // probe answers accordingly.
  const TScheduleProbe Probe{[this] {
                               ++PopupAsks;
                               return PopupUp;
                             },
                             [this] {
                               ++CallAsks;
                               return InCall;
                             },
                             [this] {
                               ++ModalAsks;
                               return Modal;
                             }};
};

TEST_F(OfficeScheduleTest, StatisticsAreDueEveryTwentiethTick) {
  // Sixty-five ticks cover the flushes at 20, 40 and 60 and part of a fourth. The schedule here is
  // default-built, without Begin.
  for (int tick = 1; tick <= 65; ++tick) EXPECT_EQ(Schedule.CountTick(), tick % 20 == 0) << tick;
}

TEST_F(OfficeScheduleTest, SkippedTicksNeverPassAFlush) {
  // Five skipped ticks count toward the flush, so counting resumes at tick 6 and the flush falls
  // on the 20th.
  Schedule.SkipTicks(5);
  for (int tick = 6; tick < 20; ++tick) EXPECT_FALSE(Schedule.CountTick()) << tick;
  EXPECT_TRUE(Schedule.CountTick());
  Schedule.SkipTicks(30);  // more than are left: the next tick still flushes
  EXPECT_TRUE(Schedule.CountTick());
  // After the flush, skipping nothing leaves the next tick as the first of a new run of 20.
  Schedule.SkipTicks(0);
  EXPECT_FALSE(Schedule.CountTick());
}

// The timer sleeps through ticks that cannot decide anything: up to the next flush, or to the
// first tick at or after the rest falls due.
TEST_F(OfficeScheduleTest, QuietTicksRunToTheFlushOrTheDueRest) {
  // Interval is in plan minutes, Elapsed is milliseconds since the start, TicksCounted is how many
  // ticks were counted toward the flush beforehand, ClockScale divides the wait, and Quiet is the
  // expected sleep in 500 ms ticks.
  struct TCase {
    const char* Name;
    uint32_t Start;
    int32_t Interval;
    uint32_t Elapsed;
    int TicksCounted;
    uint32_t ClockScale;
    int Quiet;
  };
  // Traced: 1200 ms to the rest is 2.4 ticks, rounded up to 3; 1000 ms is exactly 2; 1 ms, due now
  // and overdue all give 1. At scale 60, a one-minute plan waits 60 000/60 = 1000 ms, which is 2
  // ticks; an hour's plan would wait 120 ticks but is capped at the flush's 20. Five counted ticks
  // leave 15. Across the wrap, 700 ms remain, which gives 2.
  const TCase cases[] = {
      {"just started", kStart, 60, 0, 0, 1, 20},
      {"five ticks into the flush", kStart, 60, 0, 5, 1, 15},
      {"due in 1.2 s", kStart, 60, 60 * kMinute - 1200, 0, 1, 3},
      {"due in exactly a second", kStart, 60, 60 * kMinute - 1000, 0, 1, 2},
      {"due in a millisecond", kStart, 60, 60 * kMinute - 1, 0, 1, 1},
      {"due now", kStart, 60, 60 * kMinute, 0, 1, 1},
      {"overdue", kStart, 60, 90 * kMinute, 7, 1, 1},
      {"fast clock, a minute's plan", kStart, 1, 0, 0, 60, 2},
      {"fast clock, an hour's plan", kStart, 60, 0, 0, 60, 20},
      {"across the wrap", kBeforeWrap, 1, kMinute - 700, 0, 1, 2},
  };
  for (const TCase& c : cases) {
    TYBCRestPlan plan;
    plan.RestInterval = c.Interval;
    Begin(c.Start, plan);
    for (int tick = 0; tick < c.TicksCounted; ++tick) Schedule.CountTick();
    EXPECT_EQ(Schedule.QuietTicks(c.Start + c.Elapsed, c.ClockScale), c.Quiet) << c.Name;
  }
  // The counts are kept over every case, and no case touches the probe.
  EXPECT_EQ(PopupAsks + CallAsks + ModalAsks, 0) << "nothing is asked to plan a sleep";
}

TEST_F(OfficeScheduleTest, APostponedOrCallHeldRestSetsTheSleep) {
  Begin();
  // Postponing by 600 s at minute 60 moves the rest to minute 70.
  ASSERT_TRUE(Schedule.Postpone(600, kStart + 60 * kMinute));
  EXPECT_EQ(Schedule.QuietTicks(kStart + 60 * kMinute, 1), 20) << "postponed: nothing due for ten minutes";
  // This is 1500 ms before minute 70, which is 3 ticks.
  EXPECT_EQ(Schedule.QuietTicks(kStart + 70 * kMinute - 1500, 1), 3);

  Begin();
  InCall = true;
  Schedule.CheckRest(kStart + 60 * kMinute, Probe);
  ASSERT_TRUE(Schedule.RestWaitsForCall());
  EXPECT_EQ(Schedule.QuietTicks(kStart + 60 * kMinute, 1), 1) << "the call's end is looked for every tick";

  Begin();
  // The first flag turns full screen on; the second says it is not the screen saver. With deferral
  // on by default, the rest overdue at minute 70 still sleeps to the flush.
  Schedule.SetFullScreen(true, false);
  EXPECT_EQ(Schedule.QuietTicks(kStart + 70 * kMinute, 1), 20) << "held until news of the full-screen program";
  Schedule.SetDeferOnFullScreen(false);
  // With deferral off, the overdue rest is decided at the next tick.
  EXPECT_EQ(Schedule.QuietTicks(kStart + 70 * kMinute, 1), 1);
}

// SecondsUntilRest rounds up, so a millisecond short reads as 1. An overdue rest reads negative:
// 100 000 ms past due gives -100. The table expects a span across the counter wrap to come out a
// millisecond shorter than the plain difference, so exactly 60 minutes still reads as 1 second
// left, and one more millisecond makes the rest due.
TEST_F(OfficeScheduleTest, TheRestFallsDueAnIntervalAfterTheStart) {
  struct TCase {
    const char* Name;
    uint32_t Start;
    int32_t Interval;
    uint32_t Elapsed;
    int64_t SecondsLeft;
    bool Offered;
  };
  const TCase cases[] = {
      {"just started", kStart, 60, 0, 3600, false},
      {"a second short", kStart, 60, 59 * kMinute + 59000, 1, false},
      {"a millisecond short counts as a second", kStart, 60, 60 * kMinute - 1, 1, false},
      {"due", kStart, 60, 60 * kMinute, 0, true},
      {"overdue", kStart, 60, 60 * kMinute + 100000, -100, true},
      {"a one-minute plan", kStart, 1, kMinute, 0, true},
      {"before the wrap", kBeforeWrap, 60, 500, 3600, false},
      {"across the wrap the span is a millisecond short", kBeforeWrap, 60, 60 * kMinute, 1, false},
      {"across the wrap, a millisecond later", kBeforeWrap, 60, 60 * kMinute + 1, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TYBCRestPlan plan;
    plan.RestInterval = c.Interval;
    Begin(c.Start, plan);
    const uint32_t now = c.Start + c.Elapsed;
    EXPECT_EQ(Schedule.SecondsUntilRest(now), c.SecondsLeft);
    // The count is reset per case, so each case is checked on its own asks.
    CallAsks = 0;
    const TTickDecision decision = Schedule.CheckRest(now, Probe);
    EXPECT_EQ(decision.OfferRest, c.Offered);
    EXPECT_FALSE(decision.ScheduleChanged);
    EXPECT_EQ(CallAsks, c.Offered ? 1 : 0) << "a call is asked about only when the rest is due";
  }
}

// The rest is due 60 minutes after the start. Traced: postponing by 600 s at or past the due time
// gives 600 from now. At minute 20 it gives 70 minutes from the start, which is 3000 s from now.
// Postponing by 3600 s at the start gives 7200, and at minute 2 it gives 7200 - 120 = 7080.
TEST_F(OfficeScheduleTest, PostponingIsNeverSoonerThanTheSecondsFromNowAndOnlyOnce) {
  struct TCase {
    const char* Name;
    uint32_t Start;
    uint32_t Elapsed;
    uint16_t Seconds;
    int64_t SecondsLeft;
    bool AgainAllowed;
  };
  const TCase cases[] = {
      {"when due: from now", kStart, 60 * kMinute, 600, 600, true},
      {"held back half an hour past its time: still from now", kStart, 90 * kMinute, 600, 600, true},
      {"held back, across the wrap", kBeforeWrap, 90 * kMinute, 600, 600, true},
      {"before it is due: from the due time", kStart, 20 * kMinute, 600, 50 * 60, true},
      {"right after a rest, by an interval: the schedule lies ahead", kStart, 0, 3600, 7200, false},
      {"by more than the time worked: the schedule lies ahead", kStart, 2 * kMinute, 3600, 7080, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Begin(c.Start);
    const uint32_t now = c.Start + c.Elapsed;
    ASSERT_TRUE(Schedule.CanPostpone(now));
    ASSERT_TRUE(Schedule.Postpone(c.Seconds, now));
    EXPECT_EQ(Schedule.SecondsUntilRest(now), c.SecondsLeft);
    EXPECT_EQ(Schedule.CanPostpone(now), c.AgainAllowed);
    if (c.AgainAllowed) continue;
    // In the cases where CanPostpone turned false, a second Postpone is refused and the due time
    // stays as the first one set it.
    EXPECT_FALSE(Schedule.Postpone(c.Seconds, now)) << "refused when the schedule lies ahead";
    EXPECT_EQ(Schedule.SecondsUntilRest(now), c.SecondsLeft) << "nothing changed";
  }
}

// Every case is checked at minute 61, one minute past due. The expected counts show the order of
// the checks: a deferring full screen or the screen saver holds the rest before anything is asked;
// the popup is asked first, and a popup that is up stops the rest before the call is asked; the
// call is asked only when DeferOnCall is set.
TEST_F(OfficeScheduleTest, WhatHoldsADueRestBack) {
  struct TCase {
    const char* Name;
    // The screen saver holds the rest even with full-screen deferral off, while a full-screen
    // program with deferral off does not.
    bool FullScreen, DeferOnFullScreen, ScreenSaver, PopupUp, InCall, DeferOnCall;
    bool Offered, Waits;
    int PopupAsks, CallAsks;
  };
  const TCase cases[] = {
      {"nothing", false, true, false, false, false, true, true, false, 1, 1},
      {"a full-screen program", true, true, false, false, false, true, false, false, 0, 0},
      {"a full-screen program, deferral off", true, false, false, false, false, true, true, false, 1, 1},
      {"the screen saver, deferral off", true, false, true, false, false, true, false, false, 0, 0},
      {"the popup is up", false, true, false, true, true, true, false, false, 1, 0},
      {"a call", false, true, false, false, true, true, false, true, 1, 1},
      {"a call, deferral off", false, true, false, false, true, false, true, false, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Begin();
    Schedule.SetDeferOnFullScreen(c.DeferOnFullScreen);
    Schedule.SetDeferOnCall(c.DeferOnCall);
    Schedule.SetFullScreen(c.FullScreen, c.ScreenSaver);
    PopupUp = c.PopupUp;
    InCall = c.InCall;
    PopupAsks = CallAsks = 0;
    const TTickDecision decision = Schedule.CheckRest(kStart + 61 * kMinute, Probe);
    EXPECT_EQ(decision.OfferRest, c.Offered);
    EXPECT_EQ(Schedule.RestWaitsForCall(), c.Waits);
    // ScheduleChanged is expected only in the case that starts a wait for a call.
    EXPECT_EQ(decision.ScheduleChanged, c.Waits) << "told when the rest begins to wait";
    EXPECT_EQ(PopupAsks, c.PopupAsks);
    EXPECT_EQ(CallAsks, c.CallAsks);
    EXPECT_LT(Schedule.SecondsUntilRest(kStart + 61 * kMinute), 0) << "held, the rest stays overdue";
  }
}

// Traced: 500 ms before due, nothing is asked. At due, the first ask starts the wait and reports a
// change. The next check asks again but reports nothing new. When the call ends, the third ask
// reports a change and the offer together.
TEST_F(OfficeScheduleTest, ARestWaitingForACallIsToldOnceAndOfferedWhenTheCallEnds) {
  Begin();
  InCall = true;
  EXPECT_FALSE(Schedule.CheckRest(kStart + 60 * kMinute - 500, Probe).OfferRest);
  EXPECT_EQ(CallAsks, 0) << "nothing is polled while the user works";
  const TTickDecision first = Schedule.CheckRest(kStart + 60 * kMinute, Probe);
  EXPECT_TRUE(first.ScheduleChanged);
  EXPECT_FALSE(first.OfferRest);
  const TTickDecision second = Schedule.CheckRest(kStart + 60 * kMinute + 500, Probe);
  EXPECT_FALSE(second.ScheduleChanged) << "told once, not at every check";
  EXPECT_TRUE(Schedule.RestWaitsForCall());
  InCall = false;
  const TTickDecision after = Schedule.CheckRest(kStart + 60 * kMinute + 1000, Probe);
  EXPECT_TRUE(after.ScheduleChanged);
  EXPECT_TRUE(after.OfferRest);
  EXPECT_FALSE(Schedule.RestWaitsForCall());
  EXPECT_EQ(CallAsks, 3);
}

// A natural rest starts at the later of the last input and the stretch's start, once the idle time
// since then reaches NaturalRestTime minutes. Traced: input at minute 10 with a flush at 13 min -
// 1 ms is a millisecond short of 3 minutes; at 13 minutes it qualifies. Input from before the
// start counts only from the start, 0.
TEST_F(OfficeScheduleTest, NaturalRestBeginsAfterTheIdleTimeAndTheSameStretchOfWork) {
  struct TCase {
    const char* Name;
    int64_t LastInput;  // milliseconds from the start; before it when negative
    uint32_t FlushAt;
    bool Enabled;
    int32_t Minutes;
    bool Deferred;
    std::optional<int64_t> RestStart;  // none: no natural rest
  };
  const TCase cases[] = {
      {"idle a millisecond short", 10 * kMinute, 13 * kMinute - 1, true, 3, false, std::nullopt},
      {"idle the configured time", 10 * kMinute, 13 * kMinute, true, 3, false, 10 * kMinute},
      {"a longer configured time", 10 * kMinute, 14 * kMinute, true, 5, false, std::nullopt},
      {"detection off", 10 * kMinute, 30 * kMinute, false, 3, false, std::nullopt},
      {"a full-screen program defers it", 10 * kMinute, 30 * kMinute, true, 3, true, std::nullopt},
      {"input from before the start: the stretch is short", -10 * int64_t(kMinute), 3 * kMinute - 1, true, 3, false,
       std::nullopt},
      {"input from before the start: the rest starts with the stretch", -10 * int64_t(kMinute), 3 * kMinute, true, 3,
       false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TYBCRestPlan plan;
    plan.NaturalRestEnabled = c.Enabled;
    plan.NaturalRestTime = c.Minutes;
    Begin(kStart, plan);
    Schedule.SetFullScreen(c.Deferred, false);
    // The sum is taken in 64 bits and then cut to 32, so a negative offset gives a tick before
    // kStart.
    const uint32_t away = uint32_t(int64_t(kStart) + c.LastInput);
    EXPECT_FALSE(Schedule.Flushed(away, kStart + c.FlushAt, false, Probe)) << "the user is still away";
    ASSERT_EQ(Schedule.NaturalResting(), c.RestStart.has_value());
    if (!c.RestStart) continue;

    // The user returns 2 s after that flush, and the next flush comes 8 s later, so the new
    // stretch has run 8 s when checked.
    const uint32_t back = kStart + c.FlushAt + 2000;
    const uint32_t now = back + 8000;
    const std::optional<TEndedRest> rest = Schedule.Flushed(back, now, false, Probe);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rest->Natural);
    EXPECT_EQ(rest->Start, uint32_t(int64_t(kStart) + *c.RestStart));
    EXPECT_EQ(rest->End, back) << "the first input ends it";
    EXPECT_EQ(rest->Milliseconds(), int64_t(back - rest->Start));
    EXPECT_TRUE(rest->ScheduleChanged);
    // The rest stays open until EndRest is given it. Only then does the new stretch begin, at the
    // return.
    Schedule.EndRest(*rest);
    EXPECT_FALSE(Schedule.NaturalResting());
    EXPECT_EQ(Schedule.SecondsUntilRest(now), 3600 - 8) << "a new stretch from the return";
  }
}

// With the default plan, input at minute 10 and a flush at minute 15 already start a natural rest.
// At the final flush with the user still away, the rest ends at the flush time with no schedule
// change. If detection was switched off and the user came back at minute 19, it ends at that input
// and changes the schedule.
TEST_F(OfficeScheduleTest, ANaturalRestEndsAtTheLastFlushAndWhenDetectionWasSwitchedOff) {
  struct TCase {
    const char* Name;
    bool Final;
    bool SwitchedOff;
    uint32_t End;  // milliseconds from the start
    bool ScheduleChanged;
  };
  const TCase cases[] = {
      {"the last flush, still away", true, false, 20 * kMinute, false},
      {"detection switched off meanwhile, the user back", false, true, 19 * kMinute, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Begin();
    ASSERT_FALSE(Schedule.Flushed(kStart + 10 * kMinute, kStart + 15 * kMinute, false, Probe));
    ASSERT_TRUE(Schedule.NaturalResting());
    TYBCRestPlan plan;
    plan.NaturalRestEnabled = !c.SwitchedOff;
    Schedule.SetPlan(plan);
    const uint32_t lastInput = c.Final ? kStart + 10 * kMinute : kStart + 19 * kMinute;
    const std::optional<TEndedRest> rest = Schedule.Flushed(lastInput, kStart + 20 * kMinute, c.Final, Probe);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->Start, kStart + 10 * kMinute);
    EXPECT_EQ(rest->End, kStart + c.End);
    EXPECT_EQ(rest->ScheduleChanged, c.ScheduleChanged);
  }
}

// The software rest begins a minute after the rest fell due. From then on, even at minute 200, no
// offer is made and neither the popup nor the call is asked about.
TEST_F(OfficeScheduleTest, RestHeldWhileResting) {
  Begin();
  Schedule.BeginSoftwareRest(kStart + 61 * kMinute);
  EXPECT_FALSE(Schedule.CheckRest(kStart + 200 * kMinute, Probe).OfferRest);
  EXPECT_EQ(PopupAsks, 0);
  EXPECT_EQ(CallAsks, 0);
}

// The rest screen opens at minute 20. While it is up, a flush asks the probe once whether the
// modal screen is up and ends nothing.
TEST_F(OfficeScheduleTest, ARestScreenWhoseCountdownRanOutLastsUntilTheFirstInput) {
  Begin();
  const uint32_t open = kStart + 20 * kMinute;
  Schedule.BeginSoftwareRest(open);
  EXPECT_TRUE(Schedule.SoftwareResting());
  Modal = true;
  const TFlushTimes during = Schedule.MeasureFlush(open + 9000, open + 10000);
  EXPECT_EQ(during.Operation, 0u) << "no operation time while resting";
  EXPECT_FALSE(Schedule.Flushed(open + 9000, open + 10000, false, Probe)) << "nothing while the screen is up";
  EXPECT_EQ(ModalAsks, 1);

  Modal = false;
  const uint32_t close = open + 5 * kMinute;
  // A false first argument keeps the software rest going after the screen closes, unlike the user
  // stop in the next test.
  Schedule.RestScreenClosed(false, close);
  EXPECT_TRUE(Schedule.SoftwareResting());
  // The last input at open + 9 s is older than the close, so the user is not counted as back.
  EXPECT_FALSE(Schedule.Flushed(open + 9000, close + 10000, false, Probe)) << "no input since: not back yet";
  const uint32_t back = close + 3 * kMinute;
  const std::optional<TEndedRest> rest = Schedule.Flushed(back, back + 4000, false, Probe);
  ASSERT_TRUE(rest);
  EXPECT_FALSE(rest->Natural);
  // The return comes 3 minutes after a 5-minute screen, so the rest spans 8 minutes from the
  // opening to the input.
  EXPECT_EQ(rest->Milliseconds(), int64_t(back - open)) << "the whole time away";
  EXPECT_TRUE(rest->ScheduleChanged);
  Schedule.EndRest(*rest);
  EXPECT_FALSE(Schedule.SoftwareResting());
  // The new stretch starts at the return, 4 s before this check.
  EXPECT_EQ(Schedule.WorkSeconds(back + 4000), 4u);
}

// Here the screen is closed with true, and DropSoftwareRest ends the rest with no TEndedRest. The
// next stretch starts at the stop with the full hour ahead.
TEST_F(OfficeScheduleTest, ARestStoppedByTheUserStartsTheNextStretchAtOnce) {
  Begin();
  const uint32_t open = kStart + 20 * kMinute;
  Schedule.BeginSoftwareRest(open);
  const uint32_t stop = open + 90000;
  EXPECT_EQ(Schedule.SoftwareRestSoFar(stop), 90000u);
  Schedule.RestScreenClosed(true, stop);
  Schedule.DropSoftwareRest();
  EXPECT_FALSE(Schedule.SoftwareResting());
  EXPECT_EQ(Schedule.WorkSeconds(stop), 0u);
  EXPECT_EQ(Schedule.SecondsUntilRest(stop), 3600);
}

// Computer time runs from the previous flush to now. Operation time runs only up to the last
// input. The first flush measures 10 000 ms of each from the start. The second adds another 10 000
// ms of computer time, but no operation time, because its input is older than the last flush.
TEST_F(OfficeScheduleTest, FlushTimesRunUpToTheLastInputAndNeverBackwards) {
  Begin();
  const TFlushTimes first = Schedule.MeasureFlush(kStart + 10000, kStart + 10000);
  EXPECT_EQ(first.Computer, 10000u);
  EXPECT_EQ(first.Operation, 10000u);
  ASSERT_FALSE(Schedule.Flushed(kStart + 10000, kStart + 10000, false, Probe));
  const TFlushTimes old = Schedule.MeasureFlush(kStart - kMinute, kStart + 20000);
  EXPECT_EQ(old.Computer, 10000u);
  EXPECT_EQ(old.Operation, 0u) << "an input older than the last flush adds nothing";
}

// The last input is at minute 20 and the machine sleeps 5 s later. With the default threshold, an
// hour asleep counts as a natural rest and a minute does not. Detection off or a deferring full
// screen stops it as well.
TEST_F(OfficeScheduleTest, AMachineAsleepLongEnoughWasANaturalRest) {
  struct TCase {
    const char* Name;
    uint32_t Asleep;
    bool Enabled;
    bool Deferred;
    bool Natural;
  };
  const TCase cases[] = {
      {"an hour", 60 * kMinute, true, false, true},
      {"a nap", kMinute, true, false, false},
      {"an hour, detection off", 60 * kMinute, false, false, false},
      {"an hour, a full-screen program deferring", 60 * kMinute, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TYBCRestPlan plan;
    plan.NaturalRestEnabled = c.Enabled;
    Begin(kStart, plan);
    Schedule.SetFullScreen(c.Deferred, false);
    const uint32_t lastInput = kStart + 20 * kMinute;
    Schedule.MeasureFlush(lastInput, lastInput + 5000);
    const uint32_t woke = lastInput + 5000 + c.Asleep;
    Schedule.Woke(woke);
    EXPECT_EQ(Schedule.NaturalResting(), c.Natural);
    EXPECT_EQ(Schedule.MeasureFlush(woke, woke).Computer, 0u) << "the time asleep is no computer time";
    const std::optional<TEndedRest> rest = Schedule.Flushed(woke, woke, false, Probe);
    ASSERT_EQ(rest.has_value(), c.Natural);
    if (!rest) continue;
    // The rest includes the 5 s between the last input and the sleep.
    EXPECT_EQ(rest->Milliseconds(), int64_t(woke - lastInput)) << "from the last input to the return";
  }
}

// A pause holds a due rest without asking anything, the timer sleeps to its end (or the flush),
// and at its end the rest stands as the time worked made it.
TEST_F(OfficeScheduleTest, APauseHoldsTheRestUntilItEndsByItself) {
  // From kBeforeWrap, the counter has already wrapped by minute 50, so the pause and its end lie
  // past the wrap.
  for (const uint32_t start : {kStart, kBeforeWrap}) {
    Begin(start);
    PopupAsks = CallAsks = 0;
    Schedule.Pause(start + 50 * kMinute, 30 * kMinute);  // from 50 to 80 minutes, over the rest at 60
    const uint32_t end = start + 80 * kMinute;
    EXPECT_TRUE(Schedule.Paused(start + 50 * kMinute));
    // The first two sleeps are capped only by the flush, because the rest due at minute 60 is
    // held. The third is 1200 ms before the end, so it rounds up to 3 ticks.
    EXPECT_EQ(Schedule.QuietTicks(start + 50 * kMinute, 1), 20);
    EXPECT_EQ(Schedule.QuietTicks(start + 70 * kMinute, 1), 20) << "a due rest held by the pause needs no tick";
    EXPECT_EQ(Schedule.QuietTicks(end - 1200, 1), 3) << "the tick of the pause's end";
    PopupUp = true;  // a popup left over asks nothing either
    // end - 1 is the pause's last millisecond, so it still holds the rest.
    for (const uint32_t at : {start + 60 * kMinute, start + 70 * kMinute, end - 1}) {
      const TTickDecision held = Schedule.CheckRest(at, Probe);
      EXPECT_FALSE(held.OfferRest || held.PauseEnded || held.ScheduleChanged);
    }
    EXPECT_EQ(PopupAsks + CallAsks, 0);
    PopupUp = false;
    EXPECT_FALSE(Schedule.Paused(end)) << "over at its end, before the tick tells it";
    const TTickDecision ended = Schedule.CheckRest(end, Probe);
    // At its end, the pause reports its own end, a schedule change and the held rest's offer, all
    // in one decision.
    EXPECT_TRUE(ended.PauseEnded && ended.ScheduleChanged && ended.OfferRest);
    EXPECT_FALSE(Schedule.CheckRest(end + 500, Probe).PauseEnded) << "told once";
  }
}

// Resume leaves the rest overdue since minute 60, so the sleep is one tick and the next check
// offers it.
TEST_F(OfficeScheduleTest, AResumedPauseOffersTheDueRestAtTheNextTick) {
  Begin();
  Schedule.Pause(kStart + 55 * kMinute, 60 * kMinute);
  EXPECT_FALSE(Schedule.CheckRest(kStart + 70 * kMinute, Probe).OfferRest);
  Schedule.Resume();
  EXPECT_FALSE(Schedule.Paused(kStart + 70 * kMinute));
  EXPECT_EQ(Schedule.QuietTicks(kStart + 70 * kMinute, 1), 1);
  const TTickDecision decision = Schedule.CheckRest(kStart + 70 * kMinute, Probe);
  EXPECT_TRUE(decision.OfferRest);
  EXPECT_FALSE(decision.PauseEnded) << "a pause ended by the user is no news of the tick";
}

// The user is away from minute 20 to minute 40 inside the pause, which ends at minute 70. The
// natural rest restarts the stretch at minute 40, so at minute 70 only 30 minutes are worked. The
// pause's end is still reported, but no rest is offered.
TEST_F(OfficeScheduleTest, ANaturalRestDuringAPauseStartsTheNextStretch) {
  Begin();
  Schedule.Pause(kStart + 10 * kMinute, 60 * kMinute);
  const uint32_t away = kStart + 20 * kMinute;
  const uint32_t back = kStart + 40 * kMinute;
  Schedule.MeasureFlush(away, back - 10000);
  ASSERT_FALSE(Schedule.Flushed(away, back - 10000, false, Probe)) << "the user is still away";
  EXPECT_TRUE(Schedule.NaturalResting());
  Schedule.MeasureFlush(back, back + 10000);
  const auto rest = Schedule.Flushed(back, back + 10000, false, Probe);
  ASSERT_TRUE(rest);
  Schedule.EndRest(*rest);
  const TTickDecision ended = Schedule.CheckRest(kStart + 70 * kMinute, Probe);
  EXPECT_TRUE(ended.PauseEnded);
  EXPECT_FALSE(ended.OfferRest) << "the stretch began when the user came back";
  EXPECT_EQ(Schedule.SecondsUntilRest(kStart + 70 * kMinute), 30 * 60);
}

TEST_F(OfficeScheduleTest, APauseEndsTheWaitForACall) {
  Begin();
  InCall = true;
  Schedule.CheckRest(kStart + 60 * kMinute, Probe);
  ASSERT_TRUE(Schedule.RestWaitsForCall());
  // Pausing drops the wait for the call, so the sleep runs to the flush.
  Schedule.Pause(kStart + 60 * kMinute, 10 * kMinute);
  EXPECT_FALSE(Schedule.RestWaitsForCall());
  EXPECT_EQ(Schedule.QuietTicks(kStart + 60 * kMinute, 1), 20) << "no call is looked for while paused";
}

TEST(ScheduleDayTest, SleepingThroughQuietTicksDecidesAsTickingEveryHalfSecond) {
  // Each mix of short breaks and start tick is run twice: once ticking every 500 ms, once sleeping
  // through quiet ticks. The second start puts the wrap nine hours into the day.
  for (const bool shortBreaks : {false, true}) {
    for (const uint32_t start : {uint32_t(1000), kBeforeWrap - 9 * 60 * kMinute}) {
      const TScheduleDay ticking = RunScheduleDay(false, start, shortBreaks);
      const TScheduleDay sleeping = RunScheduleDay(true, start, shortBreaks);
      // std::mismatch stops at the first differing decision. Both iterators at their ends means
      // the lists match in length and content, and the message prints the first lines that differ.
      const auto differ = std::mismatch(ticking.Decisions.begin(), ticking.Decisions.end(), sleeping.Decisions.begin(),
                                        sleeping.Decisions.end());
      EXPECT_TRUE(differ.first == ticking.Decisions.end() && differ.second == sleeping.Decisions.end())
          << "from " << start << (shortBreaks ? " with short breaks" : "")
          << ", ticking: " << (differ.first == ticking.Decisions.end() ? "(end)" : *differ.first)
          << ", sleeping: " << (differ.second == sleeping.Decisions.end() ? "(end)" : *differ.second);
      // A whole day at one tick per 500 ms is 86 400 × 2 = 172 800 wakes.
      EXPECT_EQ(ticking.Wakes, 24 * 60 * 60 * 2);
      // This bound means fewer than 11 520 wakes; one per 20-tick flush would be 8640.
      EXPECT_LT(sleeping.Wakes * 15, ticking.Wakes) << "about one wake-up per flush";
      // The day holds every kind of decision, so the comparison covers them all.
      auto count = [&](const std::string& what) {
        return std::count_if(ticking.Decisions.begin(), ticking.Decisions.end(),
                             [&](const std::string& line) { return line.find(what) != std::string::npos; });
      };
      EXPECT_GE(count(" offer"), 6);
      EXPECT_GE(count(" postponed"), 3);
      EXPECT_GE(count(" natural rest"), 3);
      EXPECT_GE(count(" software rest"), 2);
      EXPECT_GE(count(" schedule changed"), 2) << "the call held a due rest";
      // More than ten short-break lines appear only in the runs that enable them.
      EXPECT_EQ(count(" short break") > 10, shortBreaks);
      EXPECT_EQ(count(" pause ended"), 1);
      // The rest that fell due during the pause is offered at its end, at the same tick.
      const auto ended = std::find_if(ticking.Decisions.begin(), ticking.Decisions.end(),
                                      [](const std::string& line) { return line.ends_with(" pause ended"); });
      ASSERT_NE(ended, ticking.Decisions.end());
      // Each decision line starts with its tick and a space, so the prefix found here is the tick
      // of the pause's end. An offer line on that same tick is then searched for from that line
      // on.
      const std::string tick = ended->substr(0, ended->find(' '));
      EXPECT_NE(std::find(ended, ticking.Decisions.end(), tick + " offer"), ticking.Decisions.end());
      // The pause adds no wake-up: its end rides on a tick the timer sleeps to anyway or replaces
      // the ticks a due rest would have cost.
      EXPECT_LE(sleeping.Wakes, RunScheduleDay(true, start, shortBreaks, false).Wakes + 1);
    }
  }
}

// Short breaks add decisions of their own and change none of the rests'.
TEST(ScheduleDayTest, ShortBreaksLeaveTheRestsAsTheyWere) {
  const TScheduleDay without = RunScheduleDay(true);
  // Removing every short-break line from this run must leave exactly the decisions of the run
  // without short breaks.
  const TScheduleDay with = RunScheduleDay(true, 1000, true);
  std::vector<std::string> rests;
  std::copy_if(with.Decisions.begin(), with.Decisions.end(), std::back_inserter(rests),
               [](const std::string& line) { return line.find(" short break") == std::string::npos; });
  EXPECT_EQ(rests, without.Decisions);
  // None comes within twenty minutes after a rest ended (found at most a flush after its end).
  int64_t restEnded = -1;
  for (const std::string& line : with.Decisions) {
    // std::stoll reads the tick number at the start of the line and stops at the first space.
    const int64_t tick = std::stoll(line);
    if (line.find(" rest ") != std::string::npos || line.find("rest screen closed") != std::string::npos) {
      restEnded = tick;
    } else if (line.find(" short break") != std::string::npos && restEnded >= 0) {
      // Twenty minutes at 500 ms a tick is 2400 ticks. Twenty ticks, one flush, are allowed off
      // because a rest's end is found up to a flush late.
      EXPECT_GE(tick - restEnded, 20 * 120 - 20) << line;
    }
  }
}

}  // namespace
}  // namespace office::test
