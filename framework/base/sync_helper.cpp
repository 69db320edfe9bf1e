#include "base/sync_helper.h"

#include <QCoreApplication>
#include <QEvent>
#include <condition_variable>
#include <exception>
#include <stdexcept>
#include <vector>

#include "abi/ybc_framework.h"
#include "platform/mutex.h"
#include "platform/never_destroyed.h"

namespace ybc {

namespace {

const QEvent::Type kSynchronizeEvent = QEvent::Type(QEvent::User + YBCM_SYNCHRONIZE);

struct Request {
  const std::function<void()>* Work = nullptr;
  std::exception_ptr Error;
  bool Done = false;
};

class SyncQueue {
 public:
  // The wake-up is posted under the lock, so a relay being destroyed is never posted to.
  void Enqueue(Request* request) {
    TYBCLock lock(FMutex);
    if (FClosed) throw std::runtime_error("the main thread takes no more calls");
    FRequests.push_back(request);
    if (FWake) FWake();
  }

  void Wait(Request* request) {
    TYBCLock lock(FMutex);
    lock.Wait(FDoneChanged, [&] { return request->Done; });
  }

  // Runs what is queued now; requests queued meanwhile wait for the next wake-up.
  void RunQueued() {
    std::vector<Request*> batch;
    {
      TYBCLock lock(FMutex);
      batch.swap(FRequests);
    }
    for (Request* request : batch) {
      try {
        (*request->Work)();
      } catch (...) {
        request->Error = std::current_exception();
      }
      TYBCLock lock(FMutex);
      request->Done = true;
      FDoneChanged.notify_all();
    }
  }

  // Requests queued before the relay existed are woken at once.
  void Open(std::function<void()> wake) {
    TYBCLock lock(FMutex);
    FClosed = false;
    FWake = std::move(wake);
    if (!FRequests.empty()) FWake();
  }

  // Once the relay is gone nothing would ever run a request: waiting callers fail instead of
  // hanging (a worker ending at unload), and so do later ones.
  void Close() {
    TYBCLock lock(FMutex);
    FWake = nullptr;
    FClosed = true;
    for (Request* request : FRequests) {
      request->Error = std::make_exception_ptr(std::runtime_error("the main thread takes no more calls"));
      request->Done = true;
    }
    // Emptied to nothing, as the queue outlives the library's end sequence.
    FRequests = {};
    FDoneChanged.notify_all();
  }

  std::size_t Count() {
    TYBCLock lock(FMutex);
    return FRequests.size();
  }

  std::thread::id MainThread() {
    TYBCLock lock(FMutex);
    return FMainThread;
  }
  void SetMainThread(std::thread::id id) {
    TYBCLock lock(FMutex);
    FMainThread = id;
  }

 private:
  TYBCMutex FMutex;
  std::condition_variable FDoneChanged;
  std::vector<Request*> FRequests YBC_GUARDED_BY(FMutex);
  std::function<void()> FWake YBC_GUARDED_BY(FMutex);
  bool FClosed YBC_GUARDED_BY(FMutex) = false;
  std::thread::id FMainThread YBC_GUARDED_BY(FMutex);
};

// Never destroyed: the relay closes it in the library's end sequence, after the exit handlers
// have run.
SyncQueue& Queue() {
  static platform::NeverDestroyed<SyncQueue> queue;
  return queue.Get();
}

}  // namespace

std::size_t QueuedCalls() { return Queue().Count(); }

void SetMainThread(std::thread::id id) { Queue().SetMainThread(id); }

bool IsMainThread() { return Queue().MainThread() == std::this_thread::get_id(); }

void Synchronize(const std::function<void()>& work) {
  if (IsMainThread()) {
    work();
    return;
  }
  Request request;
  request.Work = &work;
  Queue().Enqueue(&request);
  Queue().Wait(&request);
  if (request.Error) std::rethrow_exception(request.Error);
}

}  // namespace ybc

TYBCSyncHelper::TYBCSyncHelper() {
  ybc::SetMainThread(std::this_thread::get_id());
  ybc::Queue().Open([this] { QCoreApplication::postEvent(this, new QEvent(ybc::kSynchronizeEvent)); });
}

TYBCSyncHelper::~TYBCSyncHelper() {
  // The hook goes first so that nothing posts to a helper that is going away.
  ybc::Queue().Close();
}

bool TYBCSyncHelper::event(QEvent* event) {
  if (event->type() == ybc::kSynchronizeEvent) {
    ybc::Queue().RunQueued();
    return true;
  }
  return QObject::event(event);
}
