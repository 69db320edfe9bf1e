/*
 * Connects the program to the framework library. TYBCFramework queries five services when made and
 * releases them when destroyed. TYBCFrameworkBinding owns one framework, installs its update task
 * and publishes it through a file-level pointer that Framework() returns, so only one binding may
 * exist at a time. Callback objects carry a framework data bag, and the update callback forwards
 * notifications to one process-wide handler that the UI sets and clears.
 */
#include "core/framework_binding.h"

#include <QPointer>
#include <stdexcept>

#include "core/qt_text.h"

namespace {

// As a QPointer, Target becomes null once its QObject is destroyed, so a stale handler is skipped.
struct TUpdateHandler {
  QPointer<QObject> Target;
  std::function<void(TYBCCallbackObject&)> Code;
};

// A function-local static, made on first use and shared by every update callback object.
TUpdateHandler& UpdateHandler() {
  static TUpdateHandler handler;
  return handler;
}

// Non-null only while a TYBCFrameworkBinding lives.
TYBCFramework* RunningFramework = nullptr;

// A service by its query kind, converted to its interface.
template <class I>
ybc::ComPtr<I> QueryService(int32_t kind, const TYBCFramework::TQueryInterface& query = YBCQueryInterface) {
  // A null root means the service is absent, and the throw makes the whole TYBCFramework
  // construction fail.
  ybc::ComPtr<IYBCInterface> root;
  query(root.Out(), kind);
  if (!root) throw std::runtime_error("framework service " + std::to_string(kind) + " is missing");
  return root.Query<I>();
}

}  // namespace

// Every callback object gets its own data bag when made, and throws if the data service is
// missing.
TYBCCallbackObject::TYBCCallbackObject() : FData(QueryService<IYBCData>(YBC_KIND_DATA)) {}

YBCResult TYBCCallbackObject::Notify() {
  return ybc::Guard([this] {
    if (OnNotify) OnNotify(*this);
  });
}

YBCResult TYBCCallbackObject::GetData(IYBCData** data) {
  // The out value is cleared before anything can throw, so a failed call leaves null rather than a
  // stale pointer. A temporary ComPtr is detached into *data, and FData keeps its own pointer.
  if (data != nullptr) *data = nullptr;
  return ybc::Guard([&] {
    if (data == nullptr) throw std::invalid_argument("no place for the data object");
    *data = ybc::ComPtr<IYBCData>(FData).Detach();
  });
}

YBCResult TYBCCallbackObject::SetData(IYBCData* data) {
  // A null data empties the bag, and later GetData calls then hand out null.
  return ybc::Guard([&] { FData = ybc::ComPtr<IYBCData>(data); });
}

TYBCUpdateCallbackObject::TYBCUpdateCallbackObject() {
  // Set in the constructor, so every update callback forwards to the shared handler.
  OnNotify = [](TYBCCallbackObject& sender) {
    // Copied first: the handler may replace itself.
    const TUpdateHandler handler = UpdateHandler();
    // Drops the notification when the target is destroyed or no code is set.
    if (handler.Target && handler.Code) handler.Code(sender);
  };
}

// Replaces any earlier handler; there is one per process.
void SetUpdateHandler(QObject* target, std::function<void(TYBCCallbackObject&)> handler) {
  UpdateHandler() = TUpdateHandler{target, std::move(handler)};
}

void ClearUpdateHandler() { UpdateHandler() = TUpdateHandler{}; }

QString UpdateServerAddress() {
  QString address = qEnvironmentVariable("YBC_UPDATE_SERVER");
  if (address.isEmpty()) address = QStringLiteral(YBC_UPDATE_SERVER);
  while (address.endsWith(u'/')) address.chop(1);
  return address;
}

QString UpdateDescriptionUrl() {
  const QString server = UpdateServerAddress();
  // An empty URL makes InstallUpdateTask install nothing.
  return server.isEmpty() ? QString() : server + QStringLiteral("/update/update.conf");
}

// Members are initialised in declaration order; a throw from a later query releases the services
// already obtained.
TYBCFramework::TYBCFramework(const TQueryInterface& query)
    : Config(QueryService<IYBCConfig>(YBC_KIND_CONFIG2, query)),
      Debugger(QueryService<IYBCDebugger>(YBC_KIND_DEBUGGER, query)),
      Internet(QueryService<IYBCInternet>(YBC_KIND_INTERNET, query)),
      Manager(QueryService<IYBCManager>(YBC_KIND_MANAGER, query)),
      Utils(QueryService<IYBCUtils>(YBC_KIND_UTILS, query)) {}

// Unregisters the callback only if this object installed one, then releases the services
// explicitly in declaration order, not the reverse order of implicit member destruction.
TYBCFramework::~TYBCFramework() {
  if (FUpdateTaskInstalled && Manager) Manager->SetUpdateCallback(nullptr);  // nothing to do on failure
  Config.Reset();
  Debugger.Reset();
  Internet.Reset();
  Manager.Reset();
  Utils.Reset();
}

// Any failed Check throws before FUpdateTaskInstalled is set, so the destructor then does not
// unregister.
void TYBCFramework::InstallUpdateTask() {
  const QString url = UpdateDescriptionUrl();
  if (url.isEmpty()) return;
  const auto callback = ybc::MakeObject<TYBCUpdateCallbackObject, IYBCCallback>();
  ybc::ComPtr<IYBCData> data;
  ybc::Check(callback->GetData(data.Out()));
  ybc::Check(data->SetString(ybc::BStr(u"type"), ybc::BStr(u"UPDATE")));
  ybc::Check(data->SetString(ybc::BStr(u"url"), office::ToBStr(url)));
  ybc::Check(data->SetInt64(ybc::BStr(u"interval"), 600000));
  ybc::Check(data->SetInt64(ybc::BStr(u"interval2"), 86400000));
  ybc::Check(Manager->SetUpdateCallback(callback.Get()));
  FUpdateTaskInstalled = true;
}

// Check throws on failure, leaving FUpdateTaskInstalled true.
void TYBCFramework::RemoveUpdateTask() {
  ybc::Check(Manager->SetUpdateCallback(nullptr));
  FUpdateTaskInstalled = false;
}

// continueStart starts false; a failed call throws through Check instead of returning.
bool TYBCFramework::RegisterApplication() {
  YBCBool continueStart = YBC_FALSE;
  ybc::Check(Manager->RegisterApplication(1003, ybc::BStr(u"伏案宝"), YBC_TRUE, ybc::BStr(u"TYBCOfficeMainForm"),
                                          ybc::BStr(u"伏案宝"), YBC_TRUE, nullptr, &continueStart));
  return YBCToBool(continueStart);
}

// FFramework is already built by now, so its services were queried. RunningFramework is set only
// after the install succeeds; a throw leaves it null.
TYBCFrameworkBinding::TYBCFrameworkBinding() {
  if (RunningFramework != nullptr) throw std::logic_error("the program is bound to the framework already");
  FFramework.InstallUpdateTask();
  RunningFramework = &FFramework;
}

// FFramework's destructor runs after this body, removing the update callback and releasing the
// services.
TYBCFrameworkBinding::~TYBCFrameworkBinding() { RunningFramework = nullptr; }

TYBCFramework& Framework() {
  if (RunningFramework == nullptr) throw std::logic_error("the program is not bound to the framework");
  return *RunningFramework;
}
