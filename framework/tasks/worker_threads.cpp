#include "tasks/worker_threads.h"

#include <algorithm>

#include "platform/never_destroyed.h"

namespace ybc {

void TYBCWorkerThreads::Start(std::function<void()> body) {
  TYBCLock lock(FMutex);
  JoinEnded();
  Worker& worker = FWorkers.emplace_back();
  try {
    worker.Thread = std::thread([this, &worker, body = std::move(body)]() mutable {
      body();
      // What the body owns goes before the worker counts as ended.
      body = nullptr;
      TYBCLock ended(FMutex);
      worker.Ended = true;
      FEnded.notify_all();
    });
  } catch (...) {
    FWorkers.pop_back();
    throw;
  }
}

bool TYBCWorkerThreads::JoinAll(std::chrono::milliseconds limit) {
  TYBCLock lock(FMutex);
  const bool all = lock.WaitFor(FEnded, limit, [this]() YBC_REQUIRES(FMutex) {
    return std::all_of(FWorkers.begin(), FWorkers.end(), [](const Worker& w) { return w.Ended; });
  });
  JoinEnded();
  // A worker that did not end in time is let go rather than waited for without end; its
  // entry stays, for the worker still marks it when it ends.
  for (Worker& worker : FWorkers)
    if (worker.Thread.joinable()) worker.Thread.detach();
  return all;
}

void TYBCWorkerThreads::JoinEnded() {
  for (auto it = FWorkers.begin(); it != FWorkers.end();) {
    if (!it->Ended) {
      ++it;
      continue;
    }
    // It has set Ended as its last step, so this returns at once.
    if (it->Thread.joinable()) it->Thread.join();
    it = FWorkers.erase(it);
  }
}

TYBCWorkerThreads& WorkerThreads() {
  static platform::NeverDestroyed<TYBCWorkerThreads> workers;
  return workers.Get();
}

}  // namespace ybc
