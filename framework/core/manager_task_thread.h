// TYBCManagerTaskThread: polls the manager's armed tasks, one round at a time under the
// framework lock, and sleeps until the soonest moment a task can become due.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "base/task_timing.h"
#include "core/task_list.h"
#include "platform/mutex.h"

namespace ybc {

class TYBCManagerTaskThread {
 public:
  // Tasks without the timing extension are polled this often.
  static constexpr std::chrono::milliseconds kPollInterval{10};
  // The longest sleep between two rounds when no task asks to be woken sooner: a wake-up that
  // never comes costs a task at most this much, not its run.
  static constexpr std::chrono::milliseconds kLongestSleep{60'000};

  // Created without running; Start begins the rounds.
  TYBCManagerTaskThread(TYBCRecursiveMutex& frameworkLock, TYBCTaskList& tasks, std::shared_ptr<TYBCTaskWake> wake,
                        std::chrono::milliseconds longestSleep = kLongestSleep);
  TYBCManagerTaskThread(const TYBCManagerTaskThread&) = delete;
  TYBCManagerTaskThread& operator=(const TYBCManagerTaskThread&) = delete;
  // Tells the thread to terminate and waits for it to end.
  ~TYBCManagerTaskThread();

  void Start();

 private:
  void Execute();
  // One polling round; gives how long the thread may sleep afterwards (none: until woken).
  std::optional<std::chrono::milliseconds> PollRound() YBC_EXCLUDES(FFrameworkLock);

  TYBCRecursiveMutex& FFrameworkLock;
  const std::chrono::milliseconds FLongestSleep;
  TYBCTaskList& FTasks;
  std::shared_ptr<TYBCTaskWake> FWake;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

}  // namespace ybc
