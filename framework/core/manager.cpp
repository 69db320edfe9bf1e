/*
 * Implements the manager interface: application registration with a single-instance search, the
 * folder texts, the application database file and the list of scheduled tasks polled by the task
 * thread. Each interface operation runs inside Guard, so a thrown exception ends it with a failure
 * status. Names, search texts, the claim, the callback task and the database reference share
 * FStateMutex, while task list changes take the framework lock that each polling round also holds.
 * Every change to the list signals FWake so the thread recomputes its sleep.
 */
#include "core/manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>

#include "base/parameters.h"
#include "base/text.h"

namespace ybc {

using namespace Qt::StringLiterals;

namespace {

// The application's YBC_CONFIG is keyed by Ident alone; OpenAppDatabaseConnection creates it when
// the table is missing.
const QString kCreateAppConfig =
    u"create table YBC_CONFIG (Ident varchar(200) not null,Value varchar(200) null,primary key (Ident))"_s;

// A file still open here cannot be overwritten, as a file in use elsewhere cannot.
bool CopyDatabaseFile(const QString& source, const QString& target) {
  // With a connection open on the target, nothing is copied and the caller gets false.
  if (TYBCSQLiteDatabase::OpenConnections(target) > 0) return false;
  QDir().mkpath(QFileInfo(target).absolutePath());
  // QFile::copy fails on an existing target, so the old file is removed first.
  QFile::remove(target);
  return QFile::copy(source, target);
}

}  // namespace

TYBCManager::TYBCManager(TYBCManagerServices services)
    : FServices(std::move(services)), FWake(std::make_shared<TYBCTaskWake>()) {
  // The task thread and RemoveListedTask both lock it, so a missing lock is refused before the
  // thread starts.
  if (FServices.FrameworkLock == nullptr) throw std::invalid_argument("no framework lock");
  if (!FServices.Databases) FServices.Databases = std::make_shared<TYBCDatabaseOpener>();
  FTaskThread = std::make_unique<TYBCManagerTaskThread>(*FServices.FrameworkLock, FTasks, FWake);
  FTaskThread->Start();
}

TYBCManager::~TYBCManager() { Shutdown(); }

void TYBCManager::Shutdown() {
  // Destroying the thread joins it, so no round polls a task while the tasks are being stopped;
  // TakeAll empties the list, so a second call finds nothing.
  FTaskThread.reset();
  auto entries = FTasks.TakeAll();
  std::for_each(entries.rbegin(), entries.rend(), [](const TYBCTaskList::Entry& entry) {
    if (entry.Timing) entry.Timing->SetTaskWake(nullptr);
    entry.Task->Stop();  // a failure is ignored
  });
}

int32_t TYBCManager::GetAppID() { return FAppID; }

IYBCClock* TYBCManager::GetClock() {
  try {
    // The getter's reference is detached to the caller; a failing getter gives null, since these
    // operations have no status to report through.
    return FServices.Clock ? FServices.Clock().Detach() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

IYBCDatabase* TYBCManager::GetMasterDatabase() {
  try {
    return FServices.MasterDatabase ? FServices.MasterDatabase().Detach() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

YBCResult TYBCManager::RegisterApplication(int32_t appId, YBCBStr appName, YBCBool checkRunning, YBCBStr windowClass,
                                           YBCBStr windowTitle, YBCBool activateRunning, YBCBStr cookieUrl,
                                           YBCBool* continueStart) {
  return Guard([&] {
    YBCBool& result = ClearOut(continueStart);
    bool proceed = true;
    result = YBC_TRUE;
    FAppID = appId;
    const QString name = FromBStr(appName);
    {
      TYBCLock lock(FStateMutex);
      FAppName = name;
    }
    // The caller learns only the failure status: the reason is said here.
    try {
      if (YBCToBool(checkRunning)) {
        // No pause for a starting instance to make its window: the claim below waits for
        // exactly that, and only when there is one.
        const QString className = FromBStr(windowClass);
        const QString title = FromBStr(windowTitle);
        {
          TYBCLock lock(FStateMutex);
          FSearchClass = className;
          FSearchTitle = title;
        }
        // Until the search shows that this start may go on: a search that fails (an instance
        // that does not answer) lets no second instance run beside the first.
        result = YBC_FALSE;
        const std::optional<QString> found = FindRunningInstance(className, title);
        result = YBC_TRUE;
        {
          TYBCLock lock(FStateMutex);
          FFoundWindow = found;
        }
        if (found) {
          proceed = false;
          result = YBC_FALSE;
          if (YBCToBool(activateRunning)) FServices.Windows->SendMessage(*found, YBCM_ACTIVATE, 0, 0);
        }
      }

      if (FServices.StartUpdateStep) {
        // The update step gets the search's verdict and may overturn it either way; continueStart
        // follows its answer.
        proceed = FServices.StartUpdateStep->Run(UpdateFolder(), proceed);
        result = YBCFromBool(proceed);
      }

      const QString cookie = FromBStr(cookieUrl);
      // The cookie is set only for a start that goes on; for appId 7 the data is "7" under the
      // name "client".
      if (proceed && !cookie.isEmpty() && FServices.Internet) {
        if (const ComPtr<IYBCInternet> internet = FServices.Internet()) {
          YBCBool ok = YBC_FALSE;
          Check(internet->SetCookie(QBStr(cookie), QBStr(QString::number(appId)), QBStr(u"client"_s), &ok));
        }
      }
    } catch (const std::exception& error) {
      // The reason is reported, then rethrown so Guard turns it into the failure status.
      if (FServices.Report) FServices.Report(name + u": "_s + QString::fromLocal8Bit(error.what()));
      throw;
    }
  });
}

std::optional<QString> TYBCManager::FindRunningInstance(const QString& className, const QString& title) {
  // Without a window directory no search runs and the start counts as the only instance.
  if (!FServices.Windows) return std::nullopt;
  const std::pair<QString, QString> texts{className, title};
  const auto deadline = std::chrono::steady_clock::now() + FServices.InstanceStartWait;
  for (;;) {
    // The claim comes before the search: of several starts at once, one holds it and goes on
    // to publish its window, and the others find that window.
    bool held = false;
    std::unique_ptr<platform::InstanceLock> claim;
    {
      TYBCLock lock(FStateMutex);
      // A repeated registration with the same class and title already holds the claim and does not
      // try to take it again.
      held = FInstanceLock != nullptr && FInstanceLockTexts == texts;
    }
    if (!held) claim = FServices.Windows->TryLock(className, title);
    try {
      if (auto found = FServices.Windows->FindWindow(className, title)) return found;
    } catch (const platform::WindowNotAnswering&) {
      // Raised as a runtime_error so RegisterApplication reports the reason and ends the start.
      throw std::runtime_error("a running instance does not answer; this start ends");
    }
    if (held) return std::nullopt;
    if (claim) {
      TYBCLock lock(FStateMutex);
      // Moving the new claim in releases any claim held for other texts.
      FInstanceLock = std::move(claim);
      FInstanceLockTexts = texts;
      return std::nullopt;
    }
    // Another start holds the claim and has not published its window yet.
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("a starting instance did not bring up its window; this start ends");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

YBCResult TYBCManager::SetUpdateCallback(IYBCCallback* callback) {
  return Guard([&] {
    ComPtr<IYBCScheduleTask> previous;
    {
      TYBCLock lock(FStateMutex);
      // The old task is taken out under FStateMutex but removed after it is released, so the
      // framework lock is never taken while FStateMutex is held.
      previous = std::exchange(FCallbackTask, nullptr);
    }
    RemoveListedTask(previous.Get());
    if (callback == nullptr) return;
    ComPtr<IYBCScheduleTask> task = CreateListedTask(callback);
    TYBCLock lock(FStateMutex);
    FCallbackTask = task;
  });
}

YBCResult TYBCManager::ImportAppDatabase(YBCBStr sourceFile, IYBCDatabase** database) {
  return Guard([&] {
    ClearOut(database);
    // When the current file is still in use it stays, and CopyDatabaseFile then refuses too,
    // leaving *database null.
    DeleteAppDatabaseFile();
    const QString path = AppDatabasePath();
    if (!CopyDatabaseFile(FromBStr(sourceFile), path)) return;
    FServices.Databases->Forget(path);
    *database = OpenAppDatabaseConnection().Detach();
  });
}

YBCResult TYBCManager::ResetAppDatabase(IYBCDatabase** database) {
  return Guard([&] {
    ClearOut(database);
    // Opening after the delete gives a database that has a YBC_CONFIG table, whether or not the
    // old file could be removed.
    DeleteAppDatabaseFile();
    *database = OpenAppDatabaseConnection().Detach();
  });
}

YBCResult TYBCManager::DeleteAppDatabase(YBCBool* deleted) {
  return Guard([&] {
    ClearOut(deleted);
    *deleted = YBCFromBool(DeleteAppDatabaseFile());
  });
}

YBCResult TYBCManager::OpenAppDatabase(IYBCDatabase** database) {
  return Guard([&] {
    ClearOut(database);
    *database = OpenAppDatabaseConnection().Detach();
  });
}

YBCResult TYBCManager::GetCacheFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(CacheFolder());
  });
}

YBCResult TYBCManager::GetAppFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(AppFolder());
  });
}

YBCResult TYBCManager::GetDataFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(DataFolder());
  });
}

YBCResult TYBCManager::GetUpdateFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(UpdateFolder());
  });
}

YBCResult TYBCManager::GetSharedDataFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(SharedDataFolder());
  });
}

YBCResult TYBCManager::GetBaseFolder(YBCBStr* path) {
  return Guard([&] {
    ClearOut(path);
    *path = ToBStr(BaseFolder());
  });
}

YBCResult TYBCManager::CreateTask(IYBCCallback* callback, IYBCScheduleTask** task) {
  return Guard([&] {
    ClearOut(task);
    *task = CreateListedTask(callback).Detach();
  });
}

YBCResult TYBCManager::AddTask(IYBCScheduleTask* task) {
  return Guard([&] {
    if (task == nullptr) return;
    const ComPtr<IYBCScheduleTask> held(task);
    const TYBCTaskList::Entry entry{held, held.As<ITaskTiming>()};
    // A task with the timing extension gets the wake so it can signal when it is armed again.
    if (entry.Timing) entry.Timing->SetTaskWake(FWake);
    // The thread is woken only when the list takes the entry, so its next sleep accounts for the
    // new task.
    if (FTasks.Add(entry)) FWake->Signal();
  });
}

YBCResult TYBCManager::RemoveTask(IYBCScheduleTask* task) {
  return Guard([&] { RemoveListedTask(task); });
}

// With an empty documents folder the result is a relative path.
QString TYBCManager::BaseFolder() const { return FServices.DocumentsFolder + u"澄石工作室/"_s; }

QString TYBCManager::SharedDataFolder() const { return BaseFolder() + u"Data/"_s; }

QString TYBCManager::AppFolder() const {
  TYBCLock lock(FStateMutex);
  // For the name "Notes" this is BaseFolder() + "Notes/"; with no name it is BaseFolder() itself,
  // and DataFolder then equals SharedDataFolder.
  return FAppName.isEmpty() ? BaseFolder() : BaseFolder() + FAppName + u'/';
}

QString TYBCManager::DataFolder() const { return AppFolder() + u"Data/"_s; }

QString TYBCManager::CacheFolder() const { return AppFolder() + u"Cache/"_s; }

QString TYBCManager::UpdateFolder() const { return AppFolder() + u"Update/"_s; }

QString TYBCManager::AppDatabasePath() const { return DataFolder() + u"AppData.db"_s; }

bool TYBCManager::DeleteAppDatabaseFile() {
  ComPtr<IYBCDatabase> released;
  {
    TYBCLock lock(FStateMutex);
    // The manager's own reference is dropped first so that it does not count as an open connection
    // below.
    released = std::exchange(FAppDatabase, nullptr);
  }
  released.Reset();
  const QString path = AppDatabasePath();
  // A file still held by a connection stays, as a file in use does.
  if (TYBCSQLiteDatabase::OpenConnections(path) > 0) return !QFileInfo::exists(path);
  FServices.Databases->Forget(path);
  return RemoveDatabaseFile(path);
}

ComPtr<IYBCDatabase> TYBCManager::OpenAppDatabaseConnection() {
  const ComPtr<TYBCSQLiteDatabase> opened = FServices.Databases->Open(AppDatabasePath());
  ComPtr<IYBCDatabase> database(opened.Get());
  ComPtr<IYBCDatabase> previous;
  {
    TYBCLock lock(FStateMutex);
    previous = std::exchange(FAppDatabase, database);
  }
  // The replaced reference is released outside the lock.
  previous.Reset();
  YBCBool exists = YBC_FALSE;
  Check(database->TableExists(QBStr(u"YBC_CONFIG"_s), &exists));
  if (!YBCToBool(exists)) {
    YBCBool created = YBC_FALSE;
    Check(database->Execute(QBStr(kCreateAppConfig), &created));
  }
  return database;
}

bool TYBCManager::RemoveListedTask(IYBCScheduleTask* task) {
  if (task == nullptr) return false;
  // This is the lock PollRound holds, so a removal never falls inside a polling round.
  TYBCRecursiveLock lock(*FServices.FrameworkLock);
  const auto entry = FTasks.Remove(task);
  if (!entry) return false;
  if (entry->Timing) entry->Timing->SetTaskWake(nullptr);
  entry->Task->Stop();  // a failure is ignored
  // The thread is woken so it stops planning for the removed task.
  FWake->Signal();
  return true;
}

ComPtr<IYBCScheduleTask> TYBCManager::CreateListedTask(IYBCCallback* callback) {
  if (callback == nullptr) throw std::invalid_argument("no callback");
  ComPtr<IYBCData> data;
  Check(callback->GetData(data.Out()));
  if (!data) throw std::invalid_argument("callback without data");
  BStr type;
  Check(data->GetString(QBStr(u"type"_s), type.Out()));
  ComPtr<IYBCScheduleTask> task;
  // An unknown type or a missing factory gives a null task and no error; a created task is added
  // to the list at once.
  const auto kind = TaskKindOf(FromBStr(type));
  if (kind && FServices.CreateTask) task = FServices.CreateTask(*kind, callback);
  if (task) Check(AddTask(task.Get()));
  return task;
}

}  // namespace ybc
