#include "base/task_timing.h"

namespace ybc {

void TYBCTaskWake::Signal() {
  {
    std::lock_guard lock(FMutex);
    FPending = true;
  }
  FSignalled.notify_all();
}

void TYBCTaskWake::Wait(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(FMutex);
  if (timeout) {
    FSignalled.wait_for(lock, *timeout, [&] { return FPending; });
  } else {
    FSignalled.wait(lock, [&] { return FPending; });
  }
  FPending = false;
}

void TYBCTaskWakeLink::Set(std::shared_ptr<TYBCTaskWake> wake) {
  std::lock_guard lock(FMutex);
  FWake = std::move(wake);
}

void TYBCTaskWakeLink::Signal() {
  std::shared_ptr<TYBCTaskWake> wake;
  {
    std::lock_guard lock(FMutex);
    wake = FWake;
  }
  if (wake) wake->Signal();
}

}  // namespace ybc
