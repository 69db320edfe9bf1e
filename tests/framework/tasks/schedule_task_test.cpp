// REPEAT and TIME tasks driven by a hand-moved tick counter, and what Stop guarantees.
#include <gtest/gtest.h>

#include <chrono>

#include "base/date_time.h"
#include "core/clock.h"
#include "core/utils.h"
#include "data/data.h"
#include "task_test_support.h"
#include "tasks/repeatable_task.h"
#include "tasks/time_task.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::test::IsArmed;
using ybc::test::PollOnce;
using ybc::test::PumpUntil;
using ybc::test::TestCallback;

// Marks an interval that Repeat leaves out of the data altogether, rather than writing it as a
// value.
constexpr int64_t kAbsent = -1;

// Fixture that moves FTicks by hand, so a task becomes due only when the test says so.
class ScheduleTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ybc::test::EnsureMainLoop();
    FCallback = ybc::MakeObject<TestCallback, TestCallback>(ybc::CreateData());
  }
  void TearDown() override {
    // Stop breaks the reference the `task` value holds, as the manager does when it drops a task.
    for (auto& task : FTasks) task->Stop();
    // The workers are joined only after every task is stopped, so no run outlives the fixture.
    ybc::test::JoinWorkers();
  }

  ComPtr<IYBCCallback> Callback() { return ComPtr<IYBCCallback>(FCallback.Get()); }

  ybc::TYBCTaskServices Services() {
    ybc::TYBCTaskServices services;
    services.Ticks = &FTicks;
    services.Clock = FClock;
    services.Utils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
    return services;
  }

  // A kAbsent argument leaves its key unwritten, so the task sees no value for it.
  ComPtr<TYBCRepeatableTask> Repeat(int64_t interval, int64_t interval2) {
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"type"), BStr(u"REPEAT")));
    if (interval != kAbsent) ybc::Check(data.SetInt64(BStr(u"interval"), interval));
    if (interval2 != kAbsent) ybc::Check(data.SetInt64(BStr(u"interval2"), interval2));
    auto task = ybc::MakeObject<TYBCRepeatableTask, TYBCRepeatableTask>(Callback(), Services());
    FTasks.push_back(ComPtr<IYBCScheduleTask>(task.Get()));
    return task;
  }

  // The due time is a date-time in days, as ClockIn gives it.
  ComPtr<TYBCTimeTask> Time(double dueDateTime) {
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"type"), BStr(u"TIME")));
    ybc::Check(data.SetFloat(BStr(u"time"), dueDateTime));
    auto task = ybc::MakeObject<TYBCTimeTask, TYBCTimeTask>(Callback(), Services());
    FTasks.push_back(ComPtr<IYBCScheduleTask>(task.Get()));
    return task;
  }

  // The tasks' clock reading plus an offset, as a date-time.
  double ClockIn(int64_t milliseconds) {
    ybc::DateTimeParts now;
    ybc::Check(
        FClock->GetDateTime(&now.Year, &now.Month, &now.Day, &now.Hour, &now.Minute, &now.Second, &now.Millisecond));
    // For example, ClockIn(2000) is the date-time 2000 ms after the shared clock's reading, and
    // ClockIn(-1000) is one second before it.
    return ybc::MillisecondsToDateTime(ybc::PartsToMilliseconds(now) + milliseconds);
  }

  // Polls once; when that starts a run, waits until it has notified and re-armed the task.
  template <class Task>
  void PollAndFinish(Task& task) {
    // The count before polling lets a new notification be told apart from an earlier one.
    const int before = FCallback->Count();
    PollOnce(task);
    // Still armed after the poll means the task was not due and no run started, so there is
    // nothing to wait for.
    if (IsArmed(task)) return;
    // The run is over only once it has both notified and re-armed the task.
    ASSERT_TRUE(PumpUntil([&] { return FCallback->Count() > before && IsArmed(task); }));
  }

  platform::ManualTickSource FTicks{50000};
  // One clock for the tasks and the test: two would start at different wall-clock moments.
  ComPtr<IYBCClock> FClock = ybc::MakeObject<TYBCClock, IYBCClock>(FTicks);
  ComPtr<TestCallback> FCallback;
  std::vector<ComPtr<IYBCScheduleTask>> FTasks;
};

// Interval and Interval2 are written to the data (or kAbsent); FirstWait and SecondWait are the
// waits the task must end up with.
struct RepeatCase {
  int64_t Interval;
  int64_t Interval2;
  uint32_t FirstWait;
  uint32_t SecondWait;
};

class RepeatWaits : public ScheduleTaskTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatWaits, FiresAfterTheFirstWaitThenAfterTheSecondFromTheEndOfEachRun) {
  const RepeatCase& c = GetParam();
  auto task = Repeat(c.Interval, c.Interval2);
  // The task's stored intervals must equal the waits expected from the raw values.
  EXPECT_EQ(task->Interval(), c.FirstWait);
  EXPECT_EQ(task->Interval2(), c.SecondWait);
  EXPECT_TRUE(IsArmed(*task));
  EXPECT_EQ(task->MillisecondsUntilDue(), c.FirstWait);

  // One tick short of due, so no notification yet.
  FTicks.Advance(c.FirstWait - 1);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 0);
  if (c.FirstWait == 0xFFFFFFFFu) return;  // never due
  // For example, with FirstWait 1000 and 999 ticks gone, 1 ms is left.
  EXPECT_EQ(task->MillisecondsUntilDue(), 1u);

  FTicks.Advance(1);
  PollAndFinish(*task);
  ASSERT_EQ(FCallback->Count(), 1);
  EXPECT_EQ(FCallback->Threads().front(), std::this_thread::get_id()) << "Notify runs on the main thread";
  // The second wait is counted from the end of the run, not from its start.
  EXPECT_EQ(task->MillisecondsUntilDue(), c.SecondWait);

  FTicks.Advance(c.SecondWait - 1);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 1);
  FTicks.Advance(1);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 2);
}

// In the third case the low 32 bits of 0x1000003E8 are 0x3E8 = 1000, and those of 0x100000001 are
// 1.
INSTANTIATE_TEST_SUITE_P(Intervals, RepeatWaits,
                         ::testing::Values(RepeatCase{1000, 5000, 1000, 5000},
                                           // interval2 absent: every wait is interval
                                           RepeatCase{1000, kAbsent, 1000, 1000},
                                           // only the low 32 bits count
                                           RepeatCase{0x1000003E8, 0x100000001, 1000, 1},
                                           // interval absent: 0xFFFFFFFF, practically never
                                           RepeatCase{kAbsent, 5000, 0xFFFFFFFFu, 5000},
                                           RepeatCase{kAbsent, kAbsent, 0xFFFFFFFFu, 0xFFFFFFFFu}));

// 0xFFFFFF00 + 1000 wraps in 32 bits to 744. The modular span is 1000, but the task counts it as
// 999, so it needs one more tick.
TEST_F(ScheduleTaskTest, RepeatAcrossTheTickWrapCountsOneLessThanTheModularSpan) {
  FTicks.Set(0xFFFFFF00u);
  auto task = Repeat(1000, 1000);
  FTicks.Set(0xFFFFFF00u + 1000u);  // wrapped; the span counts 999
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 0);
  FTicks.Advance(1);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 1);
}

TEST_F(ScheduleTaskTest, RunEndWakesTheTaskThreadAndADisarmedTaskIsNeverDue) {
  // The wake is shared with the task, which signals it when a run ends.
  auto wake = std::make_shared<ybc::TYBCTaskWake>();
  auto task = Repeat(10, 10);
  task->SetTaskWake(wake);
  FTicks.Advance(10);
  PollOnce(*task);
  ASSERT_FALSE(IsArmed(*task));
  // While a run is under way the task is disarmed and reports kNeverDue, so the task thread does
  // not poll it again.
  EXPECT_EQ(task->MillisecondsUntilDue(), ybc::kNeverDue);
  wake->Wait(std::chrono::milliseconds(0));  // drop anything pending so far
  ASSERT_TRUE(PumpUntil([&] { return IsArmed(*task); }));
  const auto start = std::chrono::steady_clock::now();
  // Wait returns early only when woken, so coming back well under 5 s shows that the re-arm
  // signalled the wake.
  wake->Wait(std::chrono::seconds(30));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the re-arm did not wake the thread";
}

TEST_F(ScheduleTaskTest, FailingNotifyEndsTheRunWithoutRearming) {
  // Notify fails, which the test expects to end the run without re-arming the task.
  FCallback->FailNotify = true;
  auto task = Repeat(10, 10);
  FTicks.Advance(10);
  PollOnce(*task);
  // The worker's reference goes when it ends; the callback's `task` value keeps one.
  ASSERT_TRUE(PumpUntil([&] { return FCallback->Count() == 1 && task->RefCount() == 3; }));
  EXPECT_FALSE(IsArmed(*task));
}

// Due 2000 ms ahead, but the first wait is capped at 1000 ms.
TEST_F(ScheduleTaskTest, TimeAheadFiresOnceWhenDueAndNeverAgain) {
  auto task = Time(ClockIn(2000));
  EXPECT_EQ(task->MillisecondsUntilDue(), 1000u) << "a long wait is cut so that a changed clock is seen";
  FTicks.Advance(1999);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 0);
  // 1999 ticks gone leaves 1 ms, as the cap no longer applies.
  EXPECT_EQ(task->MillisecondsUntilDue(), 1u);
  FTicks.Advance(1);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 1);
  // After firing, Due takes the same value as a time in the past or absent, and the task is never
  // due again.
  EXPECT_EQ(task->Due(), 65535.0);
  EXPECT_EQ(task->MillisecondsUntilDue(), ybc::kNeverDue);
  FTicks.Advance(86400000);
  PollAndFinish(*task);
  EXPECT_EQ(FCallback->Count(), 1);
  EXPECT_TRUE(IsArmed(*task)) << "after its run the task stays armed, never due";
}

TEST_F(ScheduleTaskTest, TimeInThePastOrAbsentNeverFires) {
  // A time one second in the past and 0.0 both leave the task never due.
  for (double due : {ClockIn(-1000), 0.0}) {
    auto task = Time(due);
    EXPECT_EQ(task->Due(), 65535.0);
    EXPECT_EQ(task->MillisecondsUntilDue(), ybc::kNeverDue);
    FTicks.Advance(5000);
    PollAndFinish(*task);
    EXPECT_EQ(FCallback->Count(), 0);
  }
}

// Polls a due task but does not pump the loop, so the worker is held waiting for the main thread
// while the test stops the task.
TEST_F(ScheduleTaskTest, StopWhileTheWorkerWaitsForTheMainThreadDropsTheRun) {
  auto task = Repeat(10, 10);
  FTicks.Advance(10);
  PollOnce(*task);
  ASSERT_FALSE(IsArmed(*task));
  // The loop is not pumped: the worker is waiting for the main thread, which stops the task.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ybc::Check(task->Stop());
  // The local `task` and its FTasks entry remain; the worker's reference and the data's `task`
  // value are gone.
  ASSERT_TRUE(PumpUntil([&] { return task->RefCount() == 2; })) << "the worker did not end";
  EXPECT_EQ(FCallback->Count(), 0);
  EXPECT_FALSE(IsArmed(*task)) << "a stopped run does not re-arm its task";
  ybc::Variant value;
  ybc::Check(FCallback->Data().GetVariant(BStr(u"task"), value.Out()));
  EXPECT_EQ(value.Type(), YBC_VT_NULL);
}

// Stop is called from inside Notify on the main thread, and the run must still end with both extra
// references released.
TEST_F(ScheduleTaskTest, NotifyMayStopItsOwnTask) {
  auto task = Repeat(10, 10);
  FCallback->OnNotify = [&](IYBCData&) { task->Stop(); };
  FTicks.Advance(10);
  PollOnce(*task);
  ASSERT_TRUE(PumpUntil([&] { return FCallback->Count() == 1 && task->RefCount() == 2; }));
  EXPECT_FALSE(IsArmed(*task));
  ybc::Variant value;
  ybc::Check(FCallback->Data().GetVariant(BStr(u"task"), value.Out()));
  EXPECT_EQ(value.Type(), YBC_VT_NULL);
}

// After a normal run, the data keeps a `task` value that refers to the task itself.
TEST_F(ScheduleTaskTest, NotifiedRunLeavesTheTaskInTheCallbackData) {
  auto task = Repeat(10, 10);
  FTicks.Advance(10);
  PollAndFinish(*task);
  ASSERT_EQ(FCallback->Count(), 1);
  ybc::Variant value;
  ybc::Check(FCallback->Data().GetVariant(BStr(u"task"), value.Out()));
  ASSERT_EQ(value.Type(), YBC_VT_UNKNOWN);
  auto held = ComPtr<IYBCInterface>(value.Get().punkVal).As<IYBCScheduleTask>();
  EXPECT_EQ(held.Get(), static_cast<IYBCScheduleTask*>(task.Get()));
}

}  // namespace
