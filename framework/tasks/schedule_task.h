// Scheduled tasks (unitYBCTask): the task base and the worker thread base. A task decides on
// the task thread whether it is due; a due task runs on a worker thread of its own, which
// hands the notification to the main thread and re-arms the task at its end.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "base/task_timing.h"
#include "tasks/task_services.h"

namespace ybc {

// One run of a task. Stop marks it cancelled; the worker checks between its steps and the
// network calls end early, and nothing of a cancelled run reaches the callback.
struct TYBCTaskRun {
  std::atomic<bool> Cancelled{false};
};

}  // namespace ybc

class TYBCScheduleTaskThread;

class TYBCScheduleTask : public TYBCInterfacedObject<IYBCScheduleTask, ybc::ITaskTiming> {
 public:
  IYBCCallback* YBC_CALL GetCallback() override;
  YBCResult YBC_CALL GetArmed(YBCBool* armed) override;
  YBCResult YBC_CALL SetArmed(YBCBool armed) override;
  YBCResult YBC_CALL Stop() override;
  YBCResult YBC_CALL Check() override;

  // The task thread's timing: how long it may sleep before this armed task could become due.
  uint32_t MillisecondsUntilDue() override = 0;
  void SetTaskWake(std::shared_ptr<ybc::TYBCTaskWake> wake) override;

  // Arms the task and wakes the task thread.
  virtual void Rearm();
  // Tells the callback; runs on the main thread.
  virtual void Fire();
  // Ends the run in progress, dropping its result, and sets `task` to Null.
  void Cancel();
  // On the task thread: re-arms the task when it is not due yet, else starts a run.
  virtual void Poll() = 0;

  const ybc::TYBCTaskServices& Services() const { return FServices; }

 protected:
  // Stores the callback and arms the task.
  TYBCScheduleTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services);

  // Parameters from the callback's data object; absent values read as 0 or empty.
  int64_t ParamInt64(const char16_t* name) const;
  double ParamFloat(const char16_t* name) const;
  QString ParamString(const char16_t* name) const;

  bool Armed() const { return FArmed.load(); }
  // Arms the task without waking the task thread (for Poll, which runs on it).
  void Arm() { FArmed.store(true); }
  // Makes worker the run in progress and starts it; the task stays disarmed until it ends.
  void StartRun(std::unique_ptr<TYBCScheduleTaskThread> worker);

 private:
  friend class TYBCScheduleTaskThread;

  ybc::ComPtr<IYBCData> CallbackData() const;
  // On the main thread unless run was cancelled: fill the callback's data, set `task`, Fire.
  void Deliver(const ybc::TYBCTaskRun& run, const std::function<void(IYBCData&)>& fill);
  // Forgets run when it is still the one in progress; false when it was cancelled.
  bool EndRun(const std::shared_ptr<ybc::TYBCTaskRun>& run);

  ybc::ComPtr<IYBCCallback> FCallback;
  std::atomic<bool> FArmed{true};
  ybc::TYBCTaskServices FServices;
  ybc::TYBCTaskWakeLink FWake;
  // Held while a run's result is delivered and while Stop cancels it, so a stopped run's
  // Fire never comes after Stop; recursive because Notify may stop its own task.
  ybc::TYBCRecursiveMutex FRunLock;
  std::shared_ptr<ybc::TYBCTaskRun> FRun YBC_GUARDED_BY(FRunLock);
};

// The worker of one run. It holds a reference to its task, so a task dropped by the manager
// during a run stays valid until the run ends; its thread owns it and frees it at its end.
class TYBCScheduleTaskThread {
 public:
  explicit TYBCScheduleTaskThread(TYBCScheduleTask& task);
  TYBCScheduleTaskThread(const TYBCScheduleTaskThread&) = delete;
  TYBCScheduleTaskThread& operator=(const TYBCScheduleTaskThread&) = delete;
  virtual ~TYBCScheduleTaskThread();

 protected:
  // The thread body; the plain worker only notifies.
  virtual void Execute();
  // The notifying step: `task` and Fire on the main thread (with fill applied to the
  // callback's data object first), then the re-arm.
  void Run(const std::function<void(IYBCData&)>& fill = {});
  // Ends the run: re-arms the task unless it was stopped.
  void Rearm();
  bool Cancelled() const { return FRun->Cancelled.load(); }
  const std::atomic<bool>& CancelFlag() const { return FRun->Cancelled; }
  TYBCScheduleTask& Task() const { return *FTask; }

 private:
  friend class TYBCScheduleTask;

  // The thread's body: Execute, then the run is forgotten; an error ends it without re-arm.
  void Body() noexcept;

  ybc::ComPtr<TYBCScheduleTask> FTask;
  std::shared_ptr<ybc::TYBCTaskRun> FRun;
};
