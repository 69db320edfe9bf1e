// The manager's task thread: the polling protocol, and sleeping until a task can be due.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

#include "core/manager.h"
#include "core/manager_task_thread.h"
#include "task_double.h"

namespace {

using namespace std::chrono_literals;
using ybc::ComPtr;
using ybc::test::Clock;

class TaskThreadTest : public ::testing::Test {
 protected:
  TaskThreadTest() {
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &FLock;
    services.DocumentsFolder = FDir.path() + QStringLiteral("/");
    FManager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
  }

  template <class T>
  ComPtr<T> Add(ComPtr<T> task) {
    EXPECT_EQ(FManager->AddTask(task.Get()), YBC_S_OK);
    return task;
  }

  // Waits (bounded, generously for a busy machine) until the condition holds.
  template <class Pred>
  static bool Eventually(Pred pred, std::chrono::milliseconds limit = 30s) {
    const auto end = Clock::now() + limit;
    while (!pred() && Clock::now() < end) std::this_thread::sleep_for(1ms);
    return pred();
  }

  static long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

  ybc::TYBCRecursiveMutex FLock;
  QTemporaryDir FDir;
  ComPtr<IYBCManager> FManager;
};

TEST_F(TaskThreadTest, OnlyArmedTasksAreCheckedAndDisarmedFirst) {
  auto task = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("t");
  task->SetArmed(YBC_FALSE);
  bool armedDuringCheck = true;
  task->OnCheck = [&] { armedDuringCheck = task->Armed(); };
  Add(task);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(task->Checks.load(), 0);
  task->SetArmed(YBC_TRUE);
  ASSERT_TRUE(Eventually([&] { return task->Checks.load() > 0; }));
  FManager->RemoveTask(task.Get());
  EXPECT_FALSE(armedDuringCheck);
}

TEST_F(TaskThreadTest, TasksWithoutTheExtensionArePolledAboutEveryTenMilliseconds) {
  const auto start = Clock::now();
  auto task = Add(ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("plain"));
  // Polled round after round, however slowly a busy machine runs the thread...
  EXPECT_TRUE(Eventually([&] { return task->Checks.load() >= 15; }));
  FManager->RemoveTask(task.Get());
  // ...and never faster than a round in about 10 ms (60 rounds in 500 ms at most).
  EXPECT_LE(task->Checks.load(), Ms(Clock::now() - start) * 60 / 500 + 1);
}

TEST_F(TaskThreadTest, ATaskDueTomorrowIsNotPolledMeanwhile) {
  auto task = Add(ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("daily", 24h));
  std::this_thread::sleep_for(500ms);
  EXPECT_LE(task->Checks.load(), 2);
  FManager->RemoveTask(task.Get());
}

TEST_F(TaskThreadTest, ATimedTaskFiresAtItsDueMoment) {
  const auto added = Clock::now();
  auto task = Add(ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("soon", 200ms));
  ASSERT_TRUE(Eventually([&] { return task->Fires.load() >= 2; }));
  FManager->RemoveTask(task.Get());
  const auto fires = task->FireTimesCopy();
  // Never early; how late it is on an idle machine is measured by bench_task_thread_idle, a
  // busy one may wake the thread a good while after the moment.
  EXPECT_GE(Ms(fires[0] - added), 200);
  EXPECT_LT(Ms(fires[0] - added), 200 + 1000) << "far later than due";
  EXPECT_GE(Ms(fires[1] - fires[0]), 200);
  EXPECT_LT(Ms(fires[1] - fires[0]), 200 + 1000) << "far later than due";
  EXPECT_LE(task->Checks.load(), 8) << "woken for its due moments, not every 10 ms";
}

TEST_F(TaskThreadTest, ReArmingWakesTheThreadAtOnce) {
  auto task = ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("worker", 50ms);
  task->HoldRunOnFire = true;  // stays disarmed after firing, like a running worker
  Add(task);
  ASSERT_TRUE(Eventually([&] { return task->Fires.load() == 1; }));
  std::this_thread::sleep_for(300ms);
  const int checks = task->Checks.load();
  task->HoldRunOnFire = false;
  // A disarmed task is not due until its run ends; then it is due again 50 ms later.
  const auto rearmed = Clock::now();
  task->Rearm();
  ASSERT_TRUE(Eventually([&] { return task->Checks.load() > checks; }));
  // Without the wake-up nothing would ever check it again: the thread sleeps without end.
  EXPECT_LT(Ms(task->CheckTimesCopy()[size_t(checks)] - rearmed), 5000);
  ASSERT_TRUE(Eventually([&] { return task->Fires.load() == 2; }));
  FManager->RemoveTask(task.Get());
}

TEST_F(TaskThreadTest, AddingATaskWakesASleepingThread) {
  auto daily = Add(ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("daily", 24h));
  std::this_thread::sleep_for(100ms);
  auto due = ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("due", 1ms);
  std::this_thread::sleep_for(5ms);
  const auto added = Clock::now();
  Add(due);
  ASSERT_TRUE(Eventually([&] { return due->Fires.load() > 0; }));
  // Without the wake-up the thread would sleep out the daily task's 24 hours.
  EXPECT_LT(Ms(due->FireTimesCopy()[0] - added), 5000);
  FManager->RemoveTask(due.Get());
  FManager->RemoveTask(daily.Get());
}

TEST_F(TaskThreadTest, ATaskAddedDuringARoundIsPolledFromTheNextRound) {
  ybc::test::EventLog log;
  auto first = Add(ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("x", 0ms, &log));
  auto adder = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("a", 0ms, &log);
  auto added = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("b", 0ms, &log);
  std::atomic<bool> once{false};
  adder->OnCheck = [&] {
    if (!once.exchange(true)) FManager->AddTask(added.Get());
  };
  Add(adder);
  ASSERT_TRUE(Eventually([&] { return added->Checks.load() > 0; }));
  FManager->RemoveTask(first.Get());
  FManager->RemoveTask(adder.Get());
  FManager->RemoveTask(added.Get());
  // Rounds go from the last position to the first: a, x, then the next round b, a, x.
  const auto events = log.Events();
  const auto firstAdder = std::find(events.begin(), events.end(), "check a");
  ASSERT_NE(firstAdder, events.end());
  ASSERT_LT(firstAdder + 2, events.end());
  EXPECT_EQ(*(firstAdder + 1), "check x");
  EXPECT_EQ(*(firstAdder + 2), "check b");
}

TEST_F(TaskThreadTest, RemoveTaskWaitsForTheRoundAndStopsAfterIt) {
  ybc::test::EventLog log;
  auto slow = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("slow", 0ms, &log);
  std::atomic<bool> inCheck{false};
  slow->OnCheck = [&] {
    inCheck = true;
    std::this_thread::sleep_for(150ms);
    log.Add("check done");
  };
  Add(slow);
  ASSERT_TRUE(Eventually([&] { return inCheck.load(); }));
  FManager->RemoveTask(slow.Get());
  log.Add("removed");
  const auto events = log.Events();
  const auto stop = std::find(events.begin(), events.end(), "stop slow");
  ASSERT_NE(stop, events.end());
  EXPECT_EQ(*(stop - 1), "check done") << "stopped only after its Check ended";
  EXPECT_EQ(*(stop + 1), "removed");
  const int checks = slow->Checks.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(slow->Checks.load(), checks) << "never polled after Stop";
}

TEST_F(TaskThreadTest, DestructionEndsTheThreadThenStopsLastToFirstThenReleases) {
  ybc::test::EventLog log;
  auto a = Add(ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("a", 0ms, &log));
  auto b = Add(ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("b", 24h, &log));
  ASSERT_TRUE(Eventually([&] { return a->Checks.load() > 0 && b->Checks.load() > 0; }));
  const uint32_t aRefs = a->RefCount();
  FManager.Reset();
  log.Add("destroyed");
  const auto events = log.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3], "stop b");
  EXPECT_EQ(events[events.size() - 2], "stop a");
  EXPECT_EQ(a->RefCount(), aRefs - 1) << "the list's reference is released";
}

TEST(TaskWake, AWaitSaysWhetherItWasSignalledAndConsumesTheSignal) {
  ybc::TYBCTaskWake wake;
  EXPECT_FALSE(wake.Wait(20ms)) << "nobody signalled: the bound was spent";
  wake.Signal();
  EXPECT_TRUE(wake.Wait(30s)) << "a signal given before the wait";
  EXPECT_FALSE(wake.Wait(20ms)) << "the signal was consumed";
}

TEST(TaskThreadSleep, ATaskNeverDueIsPolledAgainAfterTheLongestSleep) {
  // Never due and never signalling: only the bound on the sleep brings the next round.
  auto task = ybc::MakeObject<ybc::test::TimedTask, ybc::test::TimedTask>("never");
  ybc::TYBCTaskList tasks;
  ComPtr<ybc::ITaskTiming> timing;
  ASSERT_EQ(task->QueryInterface(ybc::IID<ybc::ITaskTiming>, timing.OutVoid()), YBC_S_OK);
  ASSERT_TRUE(tasks.Add({ComPtr<IYBCScheduleTask>(task.Get()), timing}));
  ybc::TYBCRecursiveMutex lock;
  const auto start = Clock::now();
  {
    ybc::TYBCManagerTaskThread thread(lock, tasks, std::make_shared<ybc::TYBCTaskWake>(), 100ms);
    thread.Start();
    const auto end = start + 30s;
    while (task->Checks.load() < 3 && Clock::now() < end) std::this_thread::sleep_for(5ms);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(task->Checks.load(), 3) << "rounds go on without a wake-up";
  // One round per longest sleep at most, not every 10 ms.
  EXPECT_LE(task->Checks.load(), elapsed / 100 + 1);
  tasks.TakeAll();
}

}  // namespace
