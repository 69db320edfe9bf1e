// The process-wide service registry (unitYBCImpl): one counted reference to each service
// from library load to unload.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <thread>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/manager.h"
#include "platform/tick_source.h"

namespace ybc {

class TYBCRegistry {
 public:
  // Load sequence steps 1-9, on the loading thread.
  void Load();
  // Unload sequence step 2 (the relay goes first, outside the registry): every task is
  // stopped and its worker waited for, at most kWorkerWait, then the services are released.
  void Unload();

  static constexpr std::chrono::seconds kWorkerWait{5};
  // How often watched addresses are checked.
  static constexpr std::chrono::milliseconds kCheckInterval{10000};
  // The result of YBCQueryInterface for a kind: a singleton, a new object, or nil.
  ComPtr<IYBCInterface> Query(int32_t kind) const;

  // Says a line of the framework's own on standard error and, on the loading thread, in the
  // log; lines said before the log exists are written once it does.
  void Report(const QString& line);

  // Taken by the manager's task thread for each polling round and by RemoveTask.
  TYBCRecursiveMutex FrameworkLock;
  // The elapsed time of the clocks and the tasks the library makes.
  const platform::ITickSource& Ticks = platform::SystemTicks();

  ComPtr<IYBCUtils> Utils;
  ComPtr<IYBCClock> Clock;
  ComPtr<IYBCInternet> Internet;
  ComPtr<TYBCManager> Manager;
  ComPtr<IYBCDatabase> MasterDatabase;
  ComPtr<IYBCConfig> Config;
  ComPtr<IYBCDebugger> Debugger;

 private:
  std::thread::id FLoadingThread;
  QStringList FUnloggedReports;
};

// The registry of this process.
TYBCRegistry& Registry();

}  // namespace ybc
