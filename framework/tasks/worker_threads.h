// The worker threads of the scheduled tasks. They are not detached: the library's end
// sequence waits for every one of them, for a bounded time, so that no worker still runs
// the library's code once the library is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <thread>

#include "platform/mutex.h"

namespace ybc {

class TYBCWorkerThreads {
 public:
  // Runs body on a new thread; throws std::system_error when no thread can be made.
  void Start(std::function<void()> body) YBC_EXCLUDES(FMutex);
  // Waits until every worker has ended, at most limit, and joins those that have; the others
  // are let go. True when every worker ended.
  bool JoinAll(std::chrono::milliseconds limit) YBC_EXCLUDES(FMutex);

 private:
  struct Worker {
    std::thread Thread;
    bool Ended = false;
  };
  // Joins the workers that have ended.
  void JoinEnded() YBC_REQUIRES(FMutex);

  TYBCMutex FMutex;
  std::condition_variable FEnded;
  std::list<Worker> FWorkers YBC_GUARDED_BY(FMutex);
};

// The workers of this process. Never destroyed: the end sequence runs after the exit
// handlers have destroyed the function-local statics.
TYBCWorkerThreads& WorkerThreads();

}  // namespace ybc
