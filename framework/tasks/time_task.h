// TIME: fires once when the shared clock reaches `time` (a local date-time); a time already
// past at creation never fires.
#pragma once

#include <atomic>
#include <cstdint>

#include "tasks/schedule_task.h"

class TYBCTimeTask : public TYBCScheduleTask {
 public:
  TYBCTimeTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services);

  void Poll() override;
  uint32_t MillisecondsUntilDue() override;

  // The due moment as a date-time (days since 1899-12-30).
  double Due() const;

 protected:
  // Starts the run of this kind.
  virtual void StartWorker();

 private:
  // The clock's reading in milliseconds since 1899-12-30.
  int64_t Now() const;

  // Milliseconds since 1899-12-30; read by the task thread while a worker runs.
  std::atomic<int64_t> FDue;
};
