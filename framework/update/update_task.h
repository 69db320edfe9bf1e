// UPDATE: the automatic update. Its worker fetches the update index and this application's
// update description, downloads the first suitable signed package into the update folder,
// writes update.conf beside it and tells the callback. After every run, notifying, failing or
// not, the task waits `interval2`.
#pragma once

#include <QString>

#include "base/network_module.h"
#include "tasks/http_get_task.h"
#include "update/publisher_key.h"
#include "update/update_package.h"

namespace ybc {

// What the update task needs beyond the services of every task.
struct TYBCUpdateServices {
  // The application: asked on the task thread when a run starts.
  std::function<int32_t()> AppId;
  std::function<QString()> UpdateFolder;
  // Whom update packages must be signed by.
  TYBCPublisherKey PublisherKey;
};

}  // namespace ybc

class TYBCUpdateThread : public TYBCScheduleTaskThread {
 public:
  // updateFolder ends with "/".
  TYBCUpdateThread(TYBCScheduleTask& task, QString url, int32_t appId, QString updateFolder,
                   const ybc::TYBCPublisherKey& publisherKey);

 protected:
  void Execute() override;

 private:
  // One check: index, description, the first suitable package; true when one was stored.
  bool CheckForUpdate();
  // The version a package must be newer than: the one waiting in update.conf, else the
  // running program's.
  ybc::TYBCVersion OwnVersion();
  // Fetches a server document into the fetched text.
  bool Fetch(const QString& url);
  bool Suitable(IYBCData& entry, const ybc::TYBCVersion& own);
  // Downloads the entry's package and its signature; when the signature verifies, stores
  // both in the update folder and writes update.conf for the entry.
  bool Store(IYBCData& entry, const QString& package, const QString& name);
  QString TempFolder() const;

  // The network library during the check.
  ybc::INetworkModule* FNetwork = nullptr;
  QString FText;
  ybc::ComPtr<IYBCData> FHolder;
  ybc::ComPtr<IYBCData> FEntry;
  QString FWork;
  const QString FUrl;
  const int32_t FAppId;
  const QString FUpdateFolder;
  const ybc::TYBCPublisherKey FPublisherKey;
};

class TYBCUpdateTask : public TYBCHTTPGetTask {
 public:
  TYBCUpdateTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services, ybc::TYBCUpdateServices update);

  void Rearm() override;

 protected:
  void StartWorker() override;

 private:
  ybc::TYBCUpdateServices FUpdate;
};
