/*
 * Times the repeating tasks by tick counts. The last tick is stamped at construction and on each
 * rearm. Poll starts the worker once the time elapsed since then reaches the current interval, and
 * each firing then calls UseSecondInterval.
 */
#include "tasks/repeatable_task.h"

namespace {

// The low 32 bits of a parameter; 0 stands for the longest wait, practically never.
uint32_t Wait(int64_t parameter) {
  // Only the low 32 bits are kept: a parameter of -1 keeps 0xFFFFFFFF ms, about 49.7 days, and
  // 0x100000005 keeps 5.
  const auto wait = uint32_t(uint64_t(parameter) & 0xFFFFFFFFu);
  return wait == 0 ? 0xFFFFFFFFu : wait;
}

}  // namespace

TYBCRepeatableTask::TYBCRepeatableTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services)
    : TYBCScheduleTask(std::move(callback), std::move(services)), FLastTick(Services().Ticks->Now()) {
  FInterval.store(Wait(ParamInt64(u"interval")));
  // interval2 is masked the same way, but a value of 0 means the same as interval rather than
  // never. For example, interval 5000 with interval2 0 gives 5000 for both.
  const auto second = uint32_t(uint64_t(ParamInt64(u"interval2")) & 0xFFFFFFFFu);
  FInterval2.store(second == 0 ? FInterval.load() : second);
}

void TYBCRepeatableTask::Rearm() {
  FLastTick.store(Services().Ticks->Now());
  TYBCScheduleTask::Rearm();
}

void TYBCRepeatableTask::Fire() {
  TYBCScheduleTask::Fire();
  UseSecondInterval();
}

void TYBCRepeatableTask::Poll() {
  // Not yet due: Arm keeps the task waiting for a later poll, and no worker is started.
  if (Elapsed() < FInterval.load()) {
    Arm();
    return;
  }
  StartWorker();
}

uint32_t TYBCRepeatableTask::MillisecondsUntilDue() {
  if (!Armed()) return ybc::kNeverDue;
  const uint32_t elapsed = Elapsed();
  const uint32_t interval = FInterval.load();
  // Once due the answer is 0, never a wrapped-around large value: an elapsed 2000 against an
  // interval of 5000 gives 3000, and an elapsed 7000 gives 0.
  return elapsed < interval ? interval - elapsed : 0;
}

// The time counts from the last stamp to now, which is the time since the last rearm or since
// construction.
uint32_t TYBCRepeatableTask::Elapsed() const { return platform::TickDiff(FLastTick.load(), Services().Ticks->Now()); }

void TYBCRepeatableTask::StartWorker() { StartRun(std::make_unique<TYBCScheduleTaskThread>(*this)); }
