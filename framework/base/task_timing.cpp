/*
 * The task thread's wake-up flag and a task's link to it; each method holds its own mutex only
 * briefly.
 */
#include "base/task_timing.h"

namespace ybc {

void TYBCTaskWake::Signal() {
  {
    TYBCLock lock(FMutex);
    FPending = true;
  }
  FSignalled.notify_all();
}

bool TYBCTaskWake::Wait(std::chrono::milliseconds timeout) {
  TYBCLock lock(FMutex);
  const bool signalled = lock.WaitFor(FSignalled, timeout, [&]() YBC_REQUIRES(FMutex) { return FPending; });
  // Consumes the signal, so several Signal calls before one Wait wake it only once.
  FPending = false;
  return signalled;
}

void TYBCTaskWakeLink::Set(std::shared_ptr<TYBCTaskWake> wake) {
  TYBCLock lock(FMutex);
  FWake = std::move(wake);
}

void TYBCTaskWakeLink::Signal() {
  std::shared_ptr<TYBCTaskWake> wake;
  {
    TYBCLock lock(FMutex);
    // Copied under the lock and signalled after it, so a concurrent Set cannot free the wake-up
    // during the call.
    wake = FWake;
  }
  if (wake) wake->Signal();
}

}  // namespace ybc
