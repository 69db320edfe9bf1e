// An internal extension of the framework's task classes (not part of the binary interface):
// it lets the manager's task thread sleep until the soonest moment a task can become due,
// instead of polling every 10 ms. Tasks without it are polled every 10 ms as before.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>

#include "abi/ybc_interface.h"
#include "platform/mutex.h"

namespace ybc {

// Wakes the task thread at once. Shared by the thread and its tasks, so either may outlive
// the other.
class TYBCTaskWake {
 public:
  void Signal() YBC_EXCLUDES(FMutex);
  // Sleeps until signalled or until the timeout has passed; consumes the signal and says
  // whether there was one. A signal given while nobody waits makes the next wait return at once.
  bool Wait(std::chrono::milliseconds timeout) YBC_EXCLUDES(FMutex);

 private:
  TYBCMutex FMutex;
  std::condition_variable FSignalled;
  bool FPending YBC_GUARDED_BY(FMutex) = false;
};

// MillisecondsUntilDue's answer for a task that only a re-arm can make due.
inline constexpr uint32_t kNeverDue = UINT32_MAX;

// Queried with QueryInterface on an IYBCScheduleTask when the manager adds it to its list.
struct ITaskTiming : IYBCInterface {
  // Asked under the framework lock after each polling round, only while the task is armed:
  // the milliseconds until a Check could find it due (0: due now), or kNeverDue.
  virtual uint32_t MillisecondsUntilDue() = 0;
  // The manager's wake-up while the task is in its list, null once removed. The task signals
  // it whenever it becomes armed again outside a polling round (the end of a worker run), or
  // when its due moment moves earlier.
  virtual void SetTaskWake(std::shared_ptr<TYBCTaskWake> wake) = 0;
};

// A task's thread-safe hold on the manager's wake-up.
class TYBCTaskWakeLink {
 public:
  void Set(std::shared_ptr<TYBCTaskWake> wake) YBC_EXCLUDES(FMutex);
  void Signal() YBC_EXCLUDES(FMutex);

 private:
  TYBCMutex FMutex;
  std::shared_ptr<TYBCTaskWake> FWake YBC_GUARDED_BY(FMutex);
};

}  // namespace ybc

YBC_DECLARE_IID(ybc::ITaskTiming, 0xEB8B0FA1, 0x4DA6, 0x4321, 0xA6, 0x09, 0x6F, 0xD2, 0x4D, 0x07, 0xB0, 0xA2);
