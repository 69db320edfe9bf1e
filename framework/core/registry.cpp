#include "core/registry.h"

#include <cstdio>
#include <utility>

#include "archive/seven_zip.h"
#include "base/network_library.h"
#include "base/text.h"
#include "core/clock.h"
#include "core/internet_on_demand.h"
#include "core/manager.h"
#include "core/schedule_task_factory.h"
#include "core/utils.h"
#include "data/data.h"
#include "platform/folders.h"
#include "platform/never_destroyed.h"
#include "platform/tick_source.h"
#include "platform/window_directory.h"
#include "storage/database_opener.h"
#include "storage/db_config.h"
#include "storage/debugger.h"
#include "tasks/worker_threads.h"
#include "update/update_installer.h"

namespace ybc {

using namespace Qt::StringLiterals;

namespace {

template <class I>
ComPtr<IYBCInterface> AsRoot(const ComPtr<I>& service) {
  return service ? service.template Query<IYBCInterface>() : ComPtr<IYBCInterface>();
}

// Opens "Master.db" and creates its two tables when they are missing.
ComPtr<IYBCDatabase> OpenMasterDatabase(TYBCDatabaseOpener& databases, const QString& path) {
  const ComPtr<TYBCSQLiteDatabase> opened = databases.Open(path);
  ComPtr<IYBCDatabase> database(opened.Get());
  const auto ensure = [&](const QString& table, const QString& create) {
    YBCBool exists = YBC_FALSE;
    YBCBool created = YBC_FALSE;
    if (database->TableExists(QBStr(table), &exists) == YBC_S_OK && !YBCToBool(exists)) {
      database->Execute(QBStr(create), &created);
    }
  };
  ensure(u"YBC_CONFIG"_s,
         u"create table YBC_CONFIG (AppID int not null,Ident varchar(200) not null,Value varchar(200) null,"
         u"primary key (AppID, Ident))"_s);
  ensure(u"YBC_LOG"_s,
         u"create table YBC_LOG (AppID int not null,LogTime datetime not null,LogText varchar(255) not null)"_s);
  return database;
}

}  // namespace

TYBCRegistry& Registry() {
  // Never destroyed: the library's end sequence empties it (library.cpp).
  static platform::NeverDestroyed<TYBCRegistry> registry;
  return registry.Get();
}

void TYBCRegistry::Load() {
  FLoadingThread = std::this_thread::get_id();
  // 1. The framework lock is ready with the registry itself.
  // 2. Utilities.
  Utils = MakeObject<TYBCUtils, IYBCUtils>();
  // 3. The shared clock, which starts at this moment.
  Clock = MakeObject<TYBCClock, IYBCClock>(Ticks);

  // 4. The internet service, with page saving capped by the master settings. What needs the
  // network library loads it when first asked, so nothing of it is mapped at start.
  TYBCNetworkSettings network;
  network.Config = [this] { return Config; };
  network.CacheFolder = [this] {
    BStr folder;
    if (Manager) Check(Manager->GetCacheFolder(folder.Out()));
    return FromBStr(folder.Get());
  };
  NetworkLibrary().SetSettings(std::move(network));
  Internet = MakeObject<TYBCInternetOnDemand, IYBCInternet>(NetworkLibrary(), kCheckInterval);

  // 5. The manager, whose task thread starts with it.
  const auto report = [this](const QString& line) { Report(line); };
  auto databases = std::make_shared<TYBCDatabaseOpener>(&QDateTime::currentDateTime, report);
  TYBCManagerServices services;
  services.FrameworkLock = &FrameworkLock;
  services.DocumentsFolder = platform::DocumentsFolder();
  services.Clock = [this] { return Clock; };
  services.MasterDatabase = [this] { return MasterDatabase; };
  services.Internet = [this] { return Internet; };
  services.Windows = platform::UserWindowDirectory();
  services.Databases = databases;
  services.StartUpdateStep = LibraryUpdateStep(Utils, report);
  services.Report = report;
  services.CreateTask = [this](TYBCTaskKind kind, IYBCCallback* callback) {
    return CreateScheduleTask(kind, callback, LibraryTaskServices(*this), LibraryUpdateServices(*this));
  };
  Manager = MakeObject<TYBCManager>(std::move(services));

  // 6 and 7. The master database in the shared data folder, with its tables.
  BStr sharedData;
  Check(Manager->GetSharedDataFolder(sharedData.Out()));
  MasterDatabase = OpenMasterDatabase(*databases, FromBStr(sharedData) + u"Master.db"_s);

  // 8 and 9. Configuration and log.
  Config = MakeObject<TYBCDBConfig, IYBCConfig>(ComPtr<IYBCManager>(Manager.Get()));
  Debugger = MakeObject<TYBCDebugger, IYBCDebugger>(ComPtr<IYBCManager>(Manager.Get()));
  for (const QString& line : std::exchange(FUnloggedReports, {})) Debugger->WriteLog(QBStr(line));
}

void TYBCRegistry::Report(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  // The databases belong to the loading thread.
  if (std::this_thread::get_id() != FLoadingThread) return;
  if (Debugger) {
    Debugger->WriteLog(QBStr(line));  // a row that cannot be written is lost
  } else {
    FUnloggedReports.push_back(line);
  }
}

// A worker still running would use what goes next (and, after dlclose, code that is gone), so
// tasks end before the services do. Releasing the manager drops the current application
// database reference and the single-instance search texts.
void TYBCRegistry::Unload() {
  NetworkLibrary().Hold();
  if (Manager) Manager->Shutdown();
  WorkerThreads().JoinAll(kWorkerWait);
  Clock.Reset();
  Config.Reset();
  MasterDatabase.Reset();
  Debugger.Reset();
  Internet.Reset();
  Manager.Reset();
  Utils.Reset();
  NetworkLibrary().LetGo();
}

ComPtr<IYBCInterface> TYBCRegistry::Query(int32_t kind) const {
  switch (kind) {
    case YBC_KIND_CONFIG:
    case YBC_KIND_CONFIG2:
      return AsRoot(Config);
    case YBC_KIND_INTERNET:
      return AsRoot(Internet);
    case YBC_KIND_DEBUGGER:
      return AsRoot(Debugger);
    case YBC_KIND_UTILS:
      return AsRoot(Utils);
    case YBC_KIND_MANAGER:
      return AsRoot(Manager);
    case YBC_KIND_CLOCK:
      return AsRoot(MakeObject<TYBCClock, IYBCClock>(Ticks));
    case YBC_KIND_DATA:
      return AsRoot(CreateData());
    case YBC_KIND_SEVENZIP:
      return AsRoot(MakeObject<TYBCSevenZip, IYBCSevenZip>());
    default:
      return {};
  }
}

}  // namespace ybc
