// The program's binding to the framework library (unitYBCFramework): the five services it
// keeps for its whole run, the callback objects it hands to the framework, and the update
// task.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

// A callback with a parameter bag, for tasks: the task reads its parameters from the bag
// and writes its results into it before Notify.
class TYBCCallbackObject : public TYBCInterfacedObject<IYBCCallback> {
 public:
  using TNotifyEvent = std::function<void(TYBCCallbackObject& sender)>;

  // The bag is a new data object of the framework.
  TYBCCallbackObject();

  YBCResult YBC_CALL Notify() override;
  YBCResult YBC_CALL GetData(IYBCData** data) override;
  YBCResult YBC_CALL SetData(IYBCData* data) override;

  // Called by Notify with this object as sender; may be empty.
  TNotifyEvent OnNotify;

 protected:
  ybc::ComPtr<IYBCData> FData;
};

// The update task's callback: a notification goes on to the process-wide update handler.
class TYBCUpdateCallbackObject : public TYBCCallbackObject {
 public:
  TYBCUpdateCallbackObject();
};

// The process-wide update handler: the main window announces a new version with it. A
// handler whose target is gone is dropped; an empty handler makes a notification do nothing.
void SetUpdateHandler(QObject* target, std::function<void(TYBCCallbackObject& sender)> handler);
void ClearUpdateHandler();

// The update server: YBC_UPDATE_SERVER from the environment, else the build's setting; empty
// when neither names one.
QString UpdateServerAddress();
// The update description's address on that server; empty without a server.
QString UpdateDescriptionUrl();

// The five services, obtained in this order and released in this order.
class TYBCFramework {
 public:
  using TQueryInterface = std::function<void(IYBCInterface** intf, int32_t kind)>;

  // Throws when a service cannot be obtained or does not answer its interface. Query is
  // the framework's export unless a test stands in for it.
  explicit TYBCFramework(const TQueryInterface& query = YBCQueryInterface);
  ~TYBCFramework();
  TYBCFramework(const TYBCFramework&) = delete;
  TYBCFramework& operator=(const TYBCFramework&) = delete;

  // Replaces the application's update task by one that checks UpdateDescriptionUrl; without
  // an update server nothing is checked and no task is made.
  void InstallUpdateTask();
  // Removes the application's update task.
  void RemoveUpdateTask();
  // Registers application 1003; false when this instance must end at once (another one
  // runs and was brought forward, or an update installer was started).
  bool RegisterApplication();

  ybc::ComPtr<IYBCConfig> Config;
  ybc::ComPtr<IYBCDebugger> Debugger;
  ybc::ComPtr<IYBCInternet> Internet;
  ybc::ComPtr<IYBCManager> Manager;
  ybc::ComPtr<IYBCUtils> Utils;

 private:
  bool FUpdateTaskInstalled = false;
};

// The binding of the running program: made first at program start (services, then the
// update task) and undone last (update task removed, services released).
class TYBCFrameworkBinding {
 public:
  TYBCFrameworkBinding();
  ~TYBCFrameworkBinding();
  TYBCFrameworkBinding(const TYBCFrameworkBinding&) = delete;
  TYBCFrameworkBinding& operator=(const TYBCFrameworkBinding&) = delete;

  TYBCFramework& Get() { return FFramework; }

 private:
  TYBCFramework FFramework;
};

// The running program's binding; throws std::logic_error when there is none.
TYBCFramework& Framework();
