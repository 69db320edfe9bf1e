// A scheduled-task double for tests and benchmarks: a repeating timer on the steady clock that
// records what the manager does to it and how late it fired. TimedTask also has the timing
// extension; PlainTask is polled blindly.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "base/task_timing.h"

namespace ybc::test {

using Clock = std::chrono::steady_clock;

// What happened to the tasks, in order, across threads.
class EventLog {
 public:
  void Add(std::string event) {
    std::lock_guard lock(FMutex);
    FEvents.push_back(std::move(event));
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(FMutex);
    return FEvents;
  }

 private:
  mutable std::mutex FMutex;
  std::vector<std::string> FEvents;
};

// Timed: whether the manager finds the timing extension (QueryInterface answers it).
template <bool Timed>
class TaskDouble final : public TYBCInterfacedObject<IYBCScheduleTask, ybc::ITaskTiming> {
 public:
  // Due every interval after the last re-arm; 0 means never due.
  explicit TaskDouble(std::string name, std::chrono::milliseconds interval = {}, EventLog* log = nullptr)
      : FName(std::move(name)), FInterval(interval), FLog(log), FLast(Clock::now()) {}

  IYBCCallback* YBC_CALL GetCallback() override { return nullptr; }
  YBCResult YBC_CALL GetArmed(YBCBool* armed) override {
    *armed = YBCFromBool(FArmed);
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetArmed(YBCBool armed) override {
    FArmed = YBCToBool(armed);
    return YBC_S_OK;
  }
  YBCResult YBC_CALL Stop() override {
    ++Stops;
    if (FLog) FLog->Add("stop " + FName);
    return YBC_S_OK;
  }
  YBCResult YBC_CALL Check() override {
    const auto now = Clock::now();
    {
      std::lock_guard lock(FMutex);
      CheckTimes.push_back(now);
    }
    ++Checks;
    if (FLog) FLog->Add("check " + FName);
    if (OnCheck) OnCheck();
    if (Due(now)) {
      ++Fires;
      {
        std::lock_guard lock(FMutex);
        FireTimes.push_back(now);
        Lateness.push_back(now - (FLast + FInterval));
      }
      if (HoldRunOnFire) return YBC_S_OK;  // stays disarmed, like a task whose worker runs
      Rearm();
    } else {
      FArmed = true;
    }
    return YBC_S_OK;
  }

  YBCResult YBC_CALL QueryInterface(const YBCGuid& iid, void** object) override {
    if (!Timed && iid == ybc::IID<ybc::ITaskTiming>) {
      if (object != nullptr) *object = nullptr;
      return YBC_E_NOINTERFACE;
    }
    return TYBCInterfacedObject::QueryInterface(iid, object);
  }

  uint32_t MillisecondsUntilDue() override {
    if (FInterval.count() == 0) return ybc::kNeverDue;
    std::lock_guard lock(FMutex);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FLast + FInterval - Clock::now());
    return left.count() <= 0 ? 0 : uint32_t(left.count());
  }
  void SetTaskWake(std::shared_ptr<ybc::TYBCTaskWake> wake) override { FWake.Set(std::move(wake)); }

  // The end of a run: armed again from now on, and the manager told.
  void Rearm() {
    {
      std::lock_guard lock(FMutex);
      FLast = Clock::now();
    }
    FArmed = true;
    FWake.Signal();
  }
  bool Armed() const { return FArmed; }
  std::vector<Clock::time_point> CheckTimesCopy() const {
    std::lock_guard lock(FMutex);
    return CheckTimes;
  }
  std::vector<Clock::time_point> FireTimesCopy() const {
    std::lock_guard lock(FMutex);
    return FireTimes;
  }
  // How long after its due moment each firing came.
  std::vector<Clock::duration> LatenessCopy() const {
    std::lock_guard lock(FMutex);
    return Lateness;
  }

  std::atomic<int> Checks{0};
  std::atomic<int> Fires{0};
  std::atomic<int> Stops{0};
  std::atomic<bool> HoldRunOnFire{false};
  std::function<void()> OnCheck;  // set before the task is added

 private:
  bool Due(Clock::time_point now) {
    if (FInterval.count() == 0) return false;
    std::lock_guard lock(FMutex);
    return now - FLast >= FInterval;
  }

  std::string FName;
  std::chrono::milliseconds FInterval;
  EventLog* FLog;
  mutable std::mutex FMutex;
  Clock::time_point FLast;
  std::vector<Clock::time_point> CheckTimes;
  std::vector<Clock::time_point> FireTimes;
  std::vector<Clock::duration> Lateness;
  std::atomic<bool> FArmed{true};
  ybc::TYBCTaskWakeLink FWake;
};

using TimedTask = TaskDouble<true>;
using PlainTask = TaskDouble<false>;

}  // namespace ybc::test
