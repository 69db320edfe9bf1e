#include "tasks/schedule_task.h"

#include <system_error>
#include <thread>

#include "abi/ybc_variant.h"
#include "base/sync_helper.h"
#include "base/text.h"
#include "platform/error_throttle.h"
#include "tasks/worker_threads.h"

using ybc::BStr;
using ybc::ComPtr;

TYBCScheduleTask::TYBCScheduleTask(ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services)
    : FCallback(std::move(callback)), FServices(std::move(services)) {
  if (!FCallback || FServices.Ticks == nullptr) throw ybc::FrameworkError(YBC_E_UNEXPECTED);
}

IYBCCallback* YBC_CALL TYBCScheduleTask::GetCallback() {
  FCallback->AddRef();
  return FCallback.Get();
}

YBCResult YBC_CALL TYBCScheduleTask::GetArmed(YBCBool* armed) {
  if (armed == nullptr) return YBC_E_UNEXPECTED;
  *armed = YBCFromBool(FArmed.load());
  return YBC_S_OK;
}

YBCResult YBC_CALL TYBCScheduleTask::SetArmed(YBCBool armed) {
  FArmed.store(YBCToBool(armed));
  return YBC_S_OK;
}

YBCResult YBC_CALL TYBCScheduleTask::Stop() {
  try {
    Cancel();
  } catch (...) {
    // Stopping always succeeds; the manager goes on with the next task.
    platform::ReportPassedOver("YBCFramework", "stopping a task");
  }
  return YBC_S_OK;
}

YBCResult YBC_CALL TYBCScheduleTask::Check() {
  try {
    Poll();
  } catch (...) {
    // A failing poll leaves the task as it is; the task thread goes on.
    platform::ReportPassedOver("YBCFramework", "a task's poll");
  }
  return YBC_S_OK;
}

void TYBCScheduleTask::SetTaskWake(std::shared_ptr<ybc::TYBCTaskWake> wake) { FWake.Set(std::move(wake)); }

void TYBCScheduleTask::Rearm() {
  FArmed.store(true);
  FWake.Signal();
}

void TYBCScheduleTask::Fire() { ybc::Check(FCallback->Notify()); }

void TYBCScheduleTask::Cancel() {
  ybc::TYBCRecursiveLock lock(FRunLock);
  if (FRun) {
    FRun->Cancelled.store(true);
    FRun.reset();
  }
  ComPtr<IYBCData> data = CallbackData();
  if (!data) return;
  const ybc::Variant null = ybc::Variant::Null();
  ybc::Check(data->SetVariant(BStr(u"task"), &null.Get()));
}

int64_t TYBCScheduleTask::ParamInt64(const char16_t* name) const {
  ComPtr<IYBCData> data = CallbackData();
  int64_t value = 0;
  if (data) ybc::Check(data->GetInt64(BStr(name), &value));
  return value;
}

double TYBCScheduleTask::ParamFloat(const char16_t* name) const {
  ComPtr<IYBCData> data = CallbackData();
  double value = 0;
  if (data) ybc::Check(data->GetFloat(BStr(name), &value));
  return value;
}

QString TYBCScheduleTask::ParamString(const char16_t* name) const {
  ComPtr<IYBCData> data = CallbackData();
  BStr value;
  if (data) ybc::Check(data->GetString(BStr(name), value.Out()));
  return ybc::FromBStr(value.Get());
}

ComPtr<IYBCData> TYBCScheduleTask::CallbackData() const {
  ComPtr<IYBCData> data;
  ybc::Check(FCallback->GetData(data.Out()));
  return data;
}

void TYBCScheduleTask::StartRun(std::unique_ptr<TYBCScheduleTaskThread> worker) {
  auto run = std::make_shared<ybc::TYBCTaskRun>();
  {
    ybc::TYBCRecursiveLock lock(FRunLock);
    FRun = run;
  }
  worker->FRun = run;
  try {
    ybc::WorkerThreads().Start(
        [worker = std::shared_ptr<TYBCScheduleTaskThread>(std::move(worker))] { worker->Body(); });
  } catch (const std::system_error&) {
    // No thread: the next polling round tries again.
    EndRun(run);
    Arm();
    throw;
  }
}

void TYBCScheduleTask::Deliver(const ybc::TYBCTaskRun& run, const std::function<void(IYBCData&)>& fill) {
  // Callback data objects belong to the main thread, so they are filled there, just before
  // the notification, and only while the run is still wanted.
  ybc::Synchronize([&] {
    ybc::TYBCRecursiveLock lock(FRunLock);
    if (run.Cancelled.load()) return;
    ComPtr<IYBCData> data = CallbackData();
    if (!data) throw ybc::FrameworkError(YBC_E_UNEXPECTED);
    if (fill) fill(*data);
    const ybc::Variant self = ybc::Variant::FromInterface(static_cast<IYBCScheduleTask*>(this));
    ybc::Check(data->SetVariant(BStr(u"task"), &self.Get()));
    // The analyzer cannot follow the atomic reference count, so every Release looks as if it
    // could delete the task; the caller's reference keeps it alive here.
    Fire();  // NOLINT(clang-analyzer-cplusplus.NewDelete)
  });
}

bool TYBCScheduleTask::EndRun(const std::shared_ptr<ybc::TYBCTaskRun>& run) {
  ybc::TYBCRecursiveLock lock(FRunLock);
  if (FRun == run) FRun.reset();
  return !run->Cancelled.load();
}

TYBCScheduleTaskThread::TYBCScheduleTaskThread(TYBCScheduleTask& task) : FTask(&task) {}

TYBCScheduleTaskThread::~TYBCScheduleTaskThread() = default;

void TYBCScheduleTaskThread::Execute() { Run(); }

void TYBCScheduleTaskThread::Run(const std::function<void(IYBCData&)>& fill) {
  if (!Cancelled()) FTask->Deliver(*FRun, fill);
  Rearm();
}

void TYBCScheduleTaskThread::Rearm() {
  if (FTask->EndRun(FRun)) FTask->Rearm();
}

void TYBCScheduleTaskThread::Body() noexcept {
  try {
    Execute();
  } catch (...) {
    // A failing run ends without re-arming; the task stays disarmed.
    platform::ReportPassedOver("YBCFramework", "a task's run");
    FTask->EndRun(FRun);
  }
}
