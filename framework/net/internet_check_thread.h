// The internet service's connection-check thread and the tracking table it shares with
// the service.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "platform/mutex.h"

namespace ybc {

// The watched addresses and the report callback, all under one lock.
struct TYBCTrackingTable {
  struct Entry {
    QString Url;
    bool AutoTrack = false;
    bool Checked = false;
    bool Status = false;
  };

  // Names are matched ignoring case, like members of a data object.
  Entry* Find(const QString& url) YBC_REQUIRES(Lock);

  TYBCMutex Lock;
  std::vector<Entry> Entries YBC_GUARDED_BY(Lock);
  ComPtr<IYBCCallback> Callback YBC_GUARDED_BY(Lock);
};

// Checks every watched address, last to first, then sleeps for the interval; a change of
// reachability is reported to the callback on the main thread through the relay. Ends
// when told to stop or when a pass fails.
class TYBCInternetCheckThread {
 public:
  // Whether a connection to an address's host can be made now; cancel cuts an attempt short.
  using Checker = std::function<bool(const QString& url, const std::atomic<bool>* cancel)>;

  TYBCInternetCheckThread(std::shared_ptr<TYBCTrackingTable> table, Checker checker,
                          std::chrono::milliseconds interval);
  TYBCInternetCheckThread(const TYBCInternetCheckThread&) = delete;
  TYBCInternetCheckThread& operator=(const TYBCInternetCheckThread&) = delete;
  // Tells the thread to stop and waits for it.
  ~TYBCInternetCheckThread();

  // Tells the thread to stop without waiting; a connection attempt in progress is cut short.
  void Stop();
  // False once the thread has ended (told to stop, or after a failed pass).
  bool Running() const { return !FEnded.load(); }

 private:
  void Execute();
  void Pass();
  // Tells the callback on the main thread and stores the status there too, before the main
  // thread goes on: from then on the table answers as the report said. A failed report stores
  // nothing.
  void Report(const ComPtr<IYBCCallback>& callback, const QString& url, bool reachable);
  void Store(const QString& url, bool reachable);

  std::shared_ptr<TYBCTrackingTable> FTable;
  const Checker FChecker;
  const std::chrono::milliseconds FInterval;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FEnded{false};
  TYBCMutex FSleepLock;
  std::condition_variable FWake;
  std::thread FThread;
};

// The connection tracking of an internet service: the watched addresses and the check thread
// that runs while any address is watched. Any thread may use it.
class TYBCConnectionTracker {
 public:
  // Makes the checker of each new check thread, on the thread that asks for tracking; what it
  // holds is let go when that thread ends.
  using CheckerFactory = std::function<TYBCInternetCheckThread::Checker()>;

  TYBCConnectionTracker(CheckerFactory checker, std::chrono::milliseconds interval);
  TYBCConnectionTracker(const TYBCConnectionTracker&) = delete;
  TYBCConnectionTracker& operator=(const TYBCConnectionTracker&) = delete;
  // Stops the check threads and waits for them.
  ~TYBCConnectionTracker();

  // The status last found for a watched address that has been checked; nothing otherwise.
  std::optional<bool> Known(const QString& url);
  // TrackConnection: watches the address or stops watching it, with callback as the report
  // callback of every address; the check thread runs while any address is watched.
  void Track(const QString& url, bool watch, IYBCCallback* callback);

 private:
  const CheckerFactory FCheckerFactory;
  const std::chrono::milliseconds FInterval;
  std::shared_ptr<TYBCTrackingTable> FTable;
  // Guards the thread fields; callers may track addresses from any thread.
  TYBCMutex FThreadLock;
  std::unique_ptr<TYBCInternetCheckThread> FCheckThread YBC_GUARDED_BY(FThreadLock);
  // Threads told to stop and not yet waited for.
  std::vector<std::unique_ptr<TYBCInternetCheckThread>> FStoppedThreads YBC_GUARDED_BY(FThreadLock);
};

}  // namespace ybc
