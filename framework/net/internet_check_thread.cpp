#include "net/internet_check_thread.h"

#include "base/sync_helper.h"
#include "base/text.h"
#include "net/http_client.h"
#include "platform/error_throttle.h"

namespace ybc {

TYBCTrackingTable::Entry* TYBCTrackingTable::Find(const QString& url) {
  for (Entry& entry : Entries) {
    if (entry.Url.compare(url, Qt::CaseInsensitive) == 0) return &entry;
  }
  return nullptr;
}

TYBCInternetCheckThread::TYBCInternetCheckThread(std::shared_ptr<TYBCTrackingTable> table, const TYBCHttpClient& http,
                                                 std::chrono::milliseconds interval)
    : FTable(std::move(table)), FHttp(http), FInterval(interval), FThread([this] { Execute(); }) {}

TYBCInternetCheckThread::~TYBCInternetCheckThread() {
  Stop();
  FThread.join();
}

void TYBCInternetCheckThread::Stop() {
  {
    TYBCLock lock(FSleepLock);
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
    const bool reachable = FHttp.CanConnect(url, &FStop);
    if (FStop) return;
    ComPtr<IYBCCallback> callback;
    {
      TYBCLock lock(FTable->Lock);
      TYBCTrackingTable::Entry* entry = FTable->Find(url);
      if (entry == nullptr || !entry->AutoTrack) continue;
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
    Store(url, reachable);
  });
}

}  // namespace ybc
