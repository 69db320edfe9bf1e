// TYBCManager: application registration, single instance, folders, the application
// databases, the task list and the task thread (unitYBCManager).
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "core/manager_task_thread.h"
#include "core/task_factory.h"
#include "core/task_list.h"
#include "platform/mutex.h"
#include "platform/window_directory.h"
#include "storage/database_opener.h"
#include "update/start_update_step.h"

namespace ybc {

// What the manager is given: the process's shared services come in through getters because
// some are created after the manager in the library's start sequence.
struct TYBCManagerServices {
  TYBCRecursiveMutex* FrameworkLock = nullptr;
  QString DocumentsFolder;  // ends with "/", empty when unknown
  std::function<ComPtr<IYBCClock>()> Clock;
  std::function<ComPtr<IYBCDatabase>()> MasterDatabase;
  std::function<ComPtr<IYBCInternet>()> Internet;
  std::shared_ptr<platform::IWindowDirectory> Windows;
  std::shared_ptr<TYBCDatabaseOpener> Databases;
  std::shared_ptr<IStartUpdateStep> StartUpdateStep;  // none: the step is skipped
  TYBCTaskFactory CreateTask;                         // none: no task class is available
  // Says one line of the framework's own on standard error and in the log; none: nothing is said.
  std::function<void(const QString& line)> Report;
  // How long a start waits for an instance that holds the single-instance claim to publish
  // its window before it gives up.
  std::chrono::milliseconds InstanceStartWait{20000};
};

class TYBCManager final : public TYBCInterfacedObject<IYBCManager> {
 public:
  // Starts the task thread once constructed.
  explicit TYBCManager(TYBCManagerServices services);
  // Shuts down.
  ~TYBCManager() override;

  // Ends the task thread, then stops every task from the last to the first (as RemoveTask
  // does) and releases them. Nothing is polled afterwards; a second call does nothing.
  void Shutdown();

  int32_t YBC_CALL GetAppID() override;
  IYBCClock* YBC_CALL GetClock() override;
  IYBCDatabase* YBC_CALL GetMasterDatabase() override;
  YBCResult YBC_CALL RegisterApplication(int32_t appId, YBCBStr appName, YBCBool checkRunning, YBCBStr windowClass,
                                         YBCBStr windowTitle, YBCBool activateRunning, YBCBStr cookieUrl,
                                         YBCBool* continueStart) override;
  YBCResult YBC_CALL SetUpdateCallback(IYBCCallback* callback) override;
  YBCResult YBC_CALL ImportAppDatabase(YBCBStr sourceFile, IYBCDatabase** database) override;
  YBCResult YBC_CALL ResetAppDatabase(IYBCDatabase** database) override;
  YBCResult YBC_CALL DeleteAppDatabase(YBCBool* deleted) override;
  YBCResult YBC_CALL OpenAppDatabase(IYBCDatabase** database) override;
  YBCResult YBC_CALL GetCacheFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetAppFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetDataFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetUpdateFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetSharedDataFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetBaseFolder(YBCBStr* path) override;
  YBCResult YBC_CALL CreateTask(IYBCCallback* callback, IYBCScheduleTask** task) override;
  YBCResult YBC_CALL AddTask(IYBCScheduleTask* task) override;
  YBCResult YBC_CALL RemoveTask(IYBCScheduleTask* task) override;

  // Folder texts; each ends with "/".
  QString BaseFolder() const;
  QString SharedDataFolder() const;
  QString AppFolder() const;
  QString DataFolder() const;
  QString CacheFolder() const;
  QString UpdateFolder() const;
  QString AppDatabasePath() const;

 private:
  // The single-instance search of RegisterApplication: the running instance's window, or
  // nothing once this process holds the claim on the class and title.
  std::optional<QString> FindRunningInstance(const QString& className, const QString& title);
  bool DeleteAppDatabaseFile();
  ComPtr<IYBCDatabase> OpenAppDatabaseConnection();
  bool RemoveListedTask(IYBCScheduleTask* task);
  ComPtr<IYBCScheduleTask> CreateListedTask(IYBCCallback* callback);

  TYBCManagerServices FServices;
  std::atomic<int32_t> FAppID{-1};
  mutable TYBCMutex FStateMutex;
  QString FAppName YBC_GUARDED_BY(FStateMutex);
  TYBCTaskList FTasks;
  std::shared_ptr<TYBCTaskWake> FWake;
  std::unique_ptr<TYBCManagerTaskThread> FTaskThread;
  ComPtr<IYBCScheduleTask> FCallbackTask YBC_GUARDED_BY(FStateMutex);
  // The current application database reference.
  ComPtr<IYBCDatabase> FAppDatabase YBC_GUARDED_BY(FStateMutex);
  QString FSearchClass YBC_GUARDED_BY(FStateMutex);
  QString FSearchTitle YBC_GUARDED_BY(FStateMutex);
  std::optional<QString> FFoundWindow YBC_GUARDED_BY(FStateMutex);
  // The single-instance claim this process holds, for the life of the manager, and its texts.
  std::unique_ptr<platform::InstanceLock> FInstanceLock YBC_GUARDED_BY(FStateMutex);
  std::pair<QString, QString> FInstanceLockTexts YBC_GUARDED_BY(FStateMutex);
};

}  // namespace ybc
