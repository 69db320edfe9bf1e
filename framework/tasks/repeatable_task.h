// REPEAT: fires `interval` milliseconds after it was created, then `interval2` after the end
// of each run.
#pragma once

#include <atomic>
#include <cstdint>

#include "tasks/schedule_task.h"

class TYBCRepeatableTask : public TYBCScheduleTask {
 public:
  TYBCRepeatableTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services);

  void Rearm() override;
  void Fire() override;
  void Poll() override;
  uint32_t MillisecondsUntilDue() override;

  uint32_t Interval() const { return FInterval.load(); }
  uint32_t Interval2() const { return FInterval2.load(); }

 protected:
  // The ticks since the last re-arm.
  uint32_t Elapsed() const;
  // Starts the run of this kind.
  virtual void StartWorker();
  // The wait of the next run becomes the second interval.
  void UseSecondInterval() { FInterval.store(FInterval2.load()); }

 private:
  // Read by the task thread while a worker or the main thread may change them.
  std::atomic<uint32_t> FInterval;
  std::atomic<uint32_t> FInterval2;
  std::atomic<uint32_t> FLastTick;
};
