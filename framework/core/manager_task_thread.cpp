#include "core/manager_task_thread.h"

#include <algorithm>

namespace ybc {

TYBCManagerTaskThread::TYBCManagerTaskThread(TYBCRecursiveMutex& frameworkLock, TYBCTaskList& tasks,
                                             std::shared_ptr<TYBCTaskWake> wake, std::chrono::milliseconds longestSleep)
    : FFrameworkLock(frameworkLock), FLongestSleep(longestSleep), FTasks(tasks), FWake(std::move(wake)) {}

TYBCManagerTaskThread::~TYBCManagerTaskThread() {
  FTerminated = true;
  FWake->Signal();
  if (FThread.joinable()) FThread.join();
}

void TYBCManagerTaskThread::Start() {
  FThread = std::thread([this] { Execute(); });
}

void TYBCManagerTaskThread::Execute() {
  while (!FTerminated) {
    const auto sleep = PollRound();
    if (FTerminated) break;
    // Sleeping out the longest sleep unwoken is no fault: the next round finds what is due.
    FWake->Wait(std::min(sleep.value_or(FLongestSleep), FLongestSleep));
  }
}

std::optional<std::chrono::milliseconds> TYBCManagerTaskThread::PollRound() {
  TYBCRecursiveLock lock(FFrameworkLock);
  std::optional<std::chrono::milliseconds> sleep;
  const auto soonest = [&](std::chrono::milliseconds wait) { sleep = sleep ? std::min(*sleep, wait) : wait; };
  // The count is taken once: a task appended during the round is polled from the next one.
  for (int index = FTasks.Count() - 1; index >= 0; --index) {
    const auto entry = FTasks.Item(index);
    if (!entry) continue;
    IYBCScheduleTask* task = entry->Task.Get();
    // A failing task is passed over; the round goes on with the next position.
    YBCBool armed = YBC_FALSE;
    if (task->GetArmed(&armed) >= 0 && YBCToBool(armed)) {
      task->SetArmed(YBC_FALSE);
      task->Check();
    }
    if (!entry->Timing) {
      soonest(kPollInterval);
      continue;
    }
    // A disarmed task signals the wake-up when its run ends and it is armed again.
    armed = YBC_FALSE;
    if (task->GetArmed(&armed) < 0 || !YBCToBool(armed)) continue;
    const uint32_t due = entry->Timing->MillisecondsUntilDue();
    // At least 1 ms, so that a task due within the current millisecond is not spun on.
    if (due != kNeverDue) soonest(std::chrono::milliseconds(std::max<uint32_t>(due, 1)));
  }
  return sleep;
}

}  // namespace ybc
