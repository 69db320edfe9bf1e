/*
 * Fires once when the clock reaches the due moment. The constructor reads `time` from the callback
 * data and stores it as the due value. Poll, on the task thread, starts a plain notifying worker
 * once that moment is reached. Before starting, it resets the due value to kNever, so the task
 * cannot fire twice.
 */
#include "tasks/time_task.h"

#include <algorithm>

#include "base/date_time.h"

namespace {

// Day 65535 (2079-06-04) stands for never.
const int64_t kNever = ybc::DateTimeToMilliseconds(65535.0);

// A sleep this long at most, so that a clock that was set is noticed in time.
constexpr int64_t kLongestWait = 1000;

}  // namespace

TYBCTimeTask::TYBCTimeTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services)
    : TYBCScheduleTask(std::move(callback), std::move(services)) {
  const int64_t due = ybc::DateTimeToMilliseconds(ParamFloat(u"time"));
  // A time already past becomes kNever, so MillisecondsUntilDue reports kNeverDue and Poll keeps
  // re-arming without a run.
  FDue.store(Now() > due ? kNever : due);
}

void TYBCTimeTask::Poll() {
  if (Now() < FDue.load()) {
    Arm();
    return;
  }
  FDue.store(kNever);
  StartWorker();
}

uint32_t TYBCTimeTask::MillisecondsUntilDue() {
  if (!Armed()) return ybc::kNeverDue;
  const int64_t due = FDue.load();
  if (due == kNever) return ybc::kNeverDue;
  // For example, a due moment 5000 ms ahead gives 1000, and one already past gives 0, so the task
  // thread polls at once.
  return uint32_t(std::clamp<int64_t>(due - Now(), 0, kLongestWait));
}

double TYBCTimeTask::Due() const { return ybc::MillisecondsToDateTime(FDue.load()); }

void TYBCTimeTask::StartWorker() { StartRun(std::make_unique<TYBCScheduleTaskThread>(*this)); }

int64_t TYBCTimeTask::Now() const {
  ybc::DateTimeParts parts;
  ybc::Check(Services().Clock->GetDateTime(&parts.Year, &parts.Month, &parts.Day, &parts.Hour, &parts.Minute,
                                           &parts.Second, &parts.Millisecond));
  return ybc::PartsToMilliseconds(parts);
}
