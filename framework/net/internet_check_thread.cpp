/*
 * Watches addresses for reachability on a background thread. TYBCConnectionTracker owns a
 * TYBCTrackingTable shared with its check threads and keeps one thread running while any entry is
 * watched. Each pass copies the watched addresses, checks them without the table lock, and either
 * stores a changed result or reports it through the table's callback on the main thread. Replaced
 * threads are stopped and kept until they end, so Track never waits for one.
 */
#include "net/internet_check_thread.h"

#include <algorithm>

#include "base/sync_helper.h"
#include "base/text.h"
#include "platform/error_throttle.h"

namespace ybc {

TYBCTrackingTable::Entry* TYBCTrackingTable::Find(const QString& url) {
  for (Entry& entry : Entries) {
    if (entry.Url.compare(url, Qt::CaseInsensitive) == 0) return &entry;
  }
  return nullptr;
}

TYBCInternetCheckThread::TYBCInternetCheckThread(std::shared_ptr<TYBCTrackingTable> table, Checker checker,
                                                 std::chrono::milliseconds interval)
    : FTable(std::move(table)), FChecker(std::move(checker)), FInterval(interval), FThread([this] { Execute(); }) {}

TYBCInternetCheckThread::~TYBCInternetCheckThread() {
  Stop();
  // Without Stop the loop never ends and join would wait forever.
  FThread.join();
}

void TYBCInternetCheckThread::Stop() {
  {
    TYBCLock lock(FSleepLock);
    // Set under FSleepLock so a thread about to wait sees it and the wake-up is not lost.
    FStop = true;
  }
  FWake.notify_all();
}

void TYBCInternetCheckThread::Execute() {
  try {
    while (!FStop) {
      Pass();
      TYBCLock lock(FSleepLock);
      lock.WaitFor(FWake, FInterval, [this] { return FStop.load(); });
    }
  } catch (...) {
    // A failed pass (a failing callback, for example) ends the thread; the service starts a
    // new one with the next TrackConnection that leaves an address watched.
    platform::ReportPassedOver("YBCFramework", "a connection check");
  }
  FEnded = true;
}

void TYBCInternetCheckThread::Pass() {
  std::vector<QString> watched;
  {
    TYBCLock lock(FTable->Lock);
    std::for_each(FTable->Entries.rbegin(), FTable->Entries.rend(), [&](const auto& entry) {
      if (entry.AutoTrack) watched.push_back(entry.Url);
    });
  }
  for (const QString& url : watched) {
    // The stop flag doubles as the cancel token, so Stop also ends a check in progress.
    const bool reachable = FChecker(url, &FStop);
    if (FStop) return;
    ComPtr<IYBCCallback> callback;
    {
      TYBCLock lock(FTable->Lock);
      TYBCTrackingTable::Entry* entry = FTable->Find(url);
      // The address may have been unwatched while it was checked without the lock; the result is
      // then dropped.
      if (entry == nullptr || !entry->AutoTrack) continue;
      // An unchanged result only marks the entry checked; since Track resets Status to false, a
      // first result of false raises no callback.
      if (entry->Status == reachable) {
        entry->Checked = true;
        continue;
      }
      callback = FTable->Callback;
    }
    // The lock is never held while waiting for the main thread.
    if (callback)
      Report(callback, url, reachable);
    else
      Store(url, reachable);
  }
}

void TYBCInternetCheckThread::Store(const QString& url, bool reachable) {
  TYBCLock lock(FTable->Lock);
  if (TYBCTrackingTable::Entry* entry = FTable->Find(url)) {
    entry->Status = reachable;
    entry->Checked = true;
  }
}

void TYBCInternetCheckThread::Report(const ComPtr<IYBCCallback>& callback, const QString& url, bool reachable) {
  // The data object is written on the main thread, where its owner uses it.
  Synchronize([&] {
    ComPtr<IYBCData> data;
    Check(callback->GetData(data.Out()));
    if (data) {
      Check(data->SetBoolean(BStr(u"Status"), YBCFromBool(reachable)));
      Check(data->SetString(BStr(u"URL"), QBStr(url)));
    }
    Check(callback->Notify());
    // Stored after Notify, so Known gives the new status only once the owner was told.
    Store(url, reachable);
  });
}

TYBCConnectionTracker::TYBCConnectionTracker(CheckerFactory checker, std::chrono::milliseconds interval)
    : FCheckerFactory(std::move(checker)), FInterval(interval), FTable(std::make_shared<TYBCTrackingTable>()) {}

TYBCConnectionTracker::~TYBCConnectionTracker() {
  TYBCLock lock(FThreadLock);
  if (FCheckThread) FCheckThread->Stop();
  for (const auto& thread : FStoppedThreads) thread->Stop();
  // Each thread is waited for as it is destroyed.
  FCheckThread.reset();
  FStoppedThreads.clear();
}

std::optional<bool> TYBCConnectionTracker::Known(const QString& url) {
  TYBCLock lock(FTable->Lock);
  const TYBCTrackingTable::Entry* entry = FTable->Find(url);
  // Answers only for a watched address checked since its last Track; otherwise the caller checks
  // it itself.
  if (entry != nullptr && entry->AutoTrack && entry->Checked) return entry->Status;
  return std::nullopt;
}

void TYBCConnectionTracker::Track(const QString& url, bool watch, IYBCCallback* callback) {
  bool anyWatched = false;
  // The callback replaced is released outside the lock: its release may run caller code.
  ComPtr<IYBCCallback> previous(callback);
  {
    TYBCLock lock(FTable->Lock);
    std::swap(FTable->Callback, previous);
    TYBCTrackingTable::Entry* entry = FTable->Find(url);
    if (entry == nullptr) entry = &FTable->Entries.emplace_back(TYBCTrackingTable::Entry{url});
    // Every Track resets the entry, so Known answers nothing until the next pass checks it.
    entry->Status = false;
    entry->Checked = false;
    entry->AutoTrack = watch;
    anyWatched = std::any_of(FTable->Entries.begin(), FTable->Entries.end(),
                             [](const TYBCTrackingTable::Entry& e) { return e.AutoTrack; });
  }
  TYBCLock lock(FThreadLock);
  // Finished threads are destroyed here, which joins them without a wait.
  std::erase_if(FStoppedThreads, [](const auto& thread) { return !thread->Running(); });
  // A thread that ended after a failed pass is replaced too, which restarts checking.
  if (FCheckThread && (!anyWatched || !FCheckThread->Running())) {
    FCheckThread->Stop();
    FStoppedThreads.push_back(std::move(FCheckThread));
  }
  if (anyWatched && !FCheckThread) {
    FCheckThread = std::make_unique<TYBCInternetCheckThread>(FTable, FCheckerFactory(), FInterval);
  }
}

}  // namespace ybc
