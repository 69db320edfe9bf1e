// The internet service's connection-check thread and the tracking table it shares with
// the service.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "platform/mutex.h"

namespace ybc {

class TYBCHttpClient;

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
  TYBCInternetCheckThread(std::shared_ptr<TYBCTrackingTable> table, const TYBCHttpClient& http,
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
  const TYBCHttpClient& FHttp;
  const std::chrono::milliseconds FInterval;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FEnded{false};
  TYBCMutex FSleepLock;
  std::condition_variable FWake;
  std::thread FThread;
};

}  // namespace ybc
