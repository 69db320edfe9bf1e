/*
 * Publishes the program on the session bus as one object that answers its own commands, property
 * reads and introspection, and lets another process call those commands or read the status.
 * OfferRemoteControl registers a TBusRemoteControl at the path derived from the name and then
 * claims the name; the returned TRegisteredControl undoes both when destroyed. Incoming method
 * calls reach handleMessage, which dispatches by interface and member to TRemoteCommands and turns
 * each TRemoteAnswer into a reply or an error. CallRemote and RemoteStatus are the client side:
 * blocking calls that never start a missing program, with bus errors sorted into no instance or
 * failure.
 */
#include "platform/remote_control.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace platform {
namespace {

// Well-known bus interface and error names, compared against incoming messages and used as the
// error names of replies.
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
// The longest a client call made through Call blocks waiting for the other instance: ten seconds.
constexpr int kCallTimeoutMs = 10000;

// example.chengshi.YBOffice -> /example/chengshi/YBOffice
QString ObjectPath(const QString& name) { return u'/' + QString(name).replace(u'.', u'/'); }

// The interface elements of an introspection document.
QString InterfaceElements(const QString& xml) {
  // Keeps the text from the first <interface up to the end of the last </interface>, dropping any
  // outer node element, because Answer wraps the result in a node of its own. With no interface
  // element, or a closing tag that comes before the opening one, the result is empty.
  const qsizetype first = xml.indexOf(QStringLiteral("<interface"));
  const QString end = QStringLiteral("</interface>");
  const qsizetype last = xml.lastIndexOf(end);
  return first < 0 || last < first ? QString() : xml.mid(first, last + end.size() - first);
}

// The three published properties, built the same way for GetAll, Get and the change signal; both
// times are wrapped as qlonglong, which the bus sends as 64-bit integers.
QVariantMap Properties(const TRemoteStatus& status) {
  return {{QStringLiteral("State"), status.State},
          {QStringLiteral("NextRest"), QVariant::fromValue(qlonglong(status.NextRest))},
          {QStringLiteral("PausedUntil"), QVariant::fromValue(qlonglong(status.PausedUntil))}};
}

// QDBusVirtualObject hands this class raw messages, so it answers every method call on its path
// itself. FLast holds the status last announced, so StatusChanged signals only differences.
class TBusRemoteControl final : public QDBusVirtualObject, public IRemoteControl {
 public:
  // FPath reads FName and FLast reads FCommands, which relies on the declaration order of the
  // fields below. FLast starts at the current status, so the first StatusChanged reports only
  // later changes.
  TBusRemoteControl(QString name, QString interfaceXml, TRemoteCommands commands)
      : FName(std::move(name)),
        FPath(ObjectPath(FName)),
        FInterfaceXml(std::move(interfaceXml)),
        FCommands(std::move(commands)),
        FLast(FCommands.Status()) {}

  const QString& Path() const { return FPath; }

  // Only FPath has a description; any other path gets an empty one.
  QString introspect(const QString& path) const override { return path == FPath ? FInterfaceXml : QString(); }

  // Signals and replies are left to Qt by returning false. Every method call gets exactly one
  // answer, an error included, sent back on the connection it arrived on.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    connection.send(Answer(message));
    return true;
  }

  // Nothing is sent while the status equals FLast. Example: when only State changes, changed holds
  // just State, and the invalidated list stays empty because every changed value travels in the
  // signal.
  void StatusChanged() override {
    const TRemoteStatus now = FCommands.Status();
    if (now == FLast) return;
    const QVariantMap before = Properties(FLast);
    const QVariantMap after = Properties(now);
    QVariantMap changed;
    for (auto i = after.begin(); i != after.end(); ++i) {
      if (i.value() != before.value(i.key())) changed.insert(i.key(), i.value());
    }
    FLast = now;
    QDBusMessage signal = QDBusMessage::createSignal(FPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the changed values and the invalidated names,
    // in that order.
    signal << FName << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
  }

 private:
  // Properties and Introspectable are checked before the interface test, since their interface is
  // never FName. A call without an interface is taken as ours. RestNow, Resume and ShowMainWindow
  // match only without arguments; sent with arguments, they fall through to UnknownMethod.
  QDBusMessage Answer(const QDBusMessage& message) {
    const QString& interface = message.interface();
    if (interface == kPropertiesInterface) return PropertyAnswer(message);
    if (interface == kIntrospectableInterface && message.member() == QStringLiteral("Introspect")) {
      // Wrapping the stored interface elements in a node element makes a complete introspection
      // document.
      return message.createReply(QStringLiteral("<node>") + FInterfaceXml + QStringLiteral("</node>"));
    }
    if (!interface.isEmpty() && interface != FName) return Unknown(message);
    const QString& member = message.member();
    if (member == QStringLiteral("RestNow") && message.signature().isEmpty())
      return Reply(message, FCommands.RestNow());
    if (member == QStringLiteral("Resume") && message.signature().isEmpty()) {
      FCommands.Resume();
      return message.createReply();
    }
    if (member == QStringLiteral("ShowMainWindow") && message.signature().isEmpty()) {
      FCommands.ShowMainWindow();
      return message.createReply();
    }
    // Postpone and Pause share one check: exactly one i or u argument, otherwise an InvalidArgs
    // error that names the member.
    if (member == QStringLiteral("Postpone") || member == QStringLiteral("Pause")) {
      const std::optional<int64_t> value = IntegerArgument(message);
      if (!value) return message.createErrorReply(kInvalidArgs, member + QStringLiteral(" takes one integer"));
      return Reply(message, member == QStringLiteral("Pause") ? FCommands.Pause(*value) : FCommands.Postpone(*value));
    }
    return Unknown(message);
  }

  // The one argument, signed or unsigned 32-bit (what gdbus and busctl send for "i" and "u").
  static std::optional<int64_t> IntegerArgument(const QDBusMessage& message) {
    // The signature has one character, so arguments holds exactly one value and front is defined.
    // A u above the int range stays positive in the int64_t: 4000000000 remains 4000000000.
    if (message.signature() == QStringLiteral("i")) return message.arguments().front().toInt();
    if (message.signature() == QStringLiteral("u")) return message.arguments().front().toUInt();
    return std::nullopt;
  }

  // Done becomes an empty reply and InvalidArgument the standard InvalidArgs error. Refused, or
  // any kind not listed, becomes an error named after the service (for a service a.b,
  // a.b.Error.Refused) carrying the answer's message.
  QDBusMessage Reply(const QDBusMessage& message, const TRemoteAnswer& answer) const {
    switch (answer.Kind) {
      case TRemoteAnswer::Done:
        return message.createReply();
      case TRemoteAnswer::InvalidArgument:
        return message.createErrorReply(kInvalidArgs, answer.Message);
      case TRemoteAnswer::Refused:
        break;
    }
    return message.createErrorReply(FName + QStringLiteral(".Error.Refused"), answer.Message);
  }

  // ours requires the first argument to name this interface. GetAll for another interface returns
  // an empty map, not an error. Signatures are checked before arguments.at(1) is read, so Get
  // always has a second argument there. Set is refused for every property.
  QDBusMessage PropertyAnswer(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    const QString& member = message.member();
    const bool ours = !arguments.isEmpty() && arguments.front().toString() == FName;
    if (member == QStringLiteral("GetAll") && message.signature() == QStringLiteral("s")) {
      return message.createReply(QVariant::fromValue(ours ? Properties(FCommands.Status()) : QVariantMap()));
    }
    if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss")) {
      const QVariantMap properties = Properties(FCommands.Status());
      const QString property = arguments.at(1).toString();
      if (!ours || !properties.contains(property)) {
        return message.createErrorReply(kUnknownProperty, QStringLiteral("no property ") + property);
      }
      // Get answers with a variant, so the value is wrapped in QDBusVariant and sent with
      // signature v.
      return message.createReply(QVariant::fromValue(QDBusVariant(properties.value(property))));
    }
    if (member == QStringLiteral("Set")) return message.createErrorReply(kReadOnly, QStringLiteral("read only"));
    return Unknown(message);
  }

  // Example message for a string argument to x.Pause: no method x.Pause with arguments "s".
  static QDBusMessage Unknown(const QDBusMessage& message) {
    return message.createErrorReply(kUnknownMethod,
                                    QStringLiteral("no method %1.%2 with arguments \"%3\"")
                                        .arg(message.interface(), message.member(), message.signature()));
  }

  QString FName;
  QString FPath;
  QString FInterfaceXml;
  TRemoteCommands FCommands;
  TRemoteStatus FLast;
};

// Unregisters what it registered, in the reverse order.
class TRegisteredControl final : public IRemoteControl {
 public:
  TRegisteredControl(QString name, std::unique_ptr<TBusRemoteControl> control)
      : FName(std::move(name)), FControl(std::move(control)) {}
  // FControl is destroyed only after this body returns, so it is no longer registered on the bus
  // when it goes.
  ~TRegisteredControl() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(FName);
    bus.unregisterObject(FControl->Path());
  }
  TRegisteredControl(const TRegisteredControl&) = delete;
  TRegisteredControl& operator=(const TRegisteredControl&) = delete;
  void StatusChanged() override { FControl->StatusChanged(); }

 private:
  QString FName;
  std::unique_ptr<TBusRemoteControl> FControl;
};

// The path is always derived from the name, matching the path OfferRemoteControl registers.
// QDBus::Block waits without running the event loop, for up to kCallTimeoutMs.
QDBusMessage Call(const QString& name, const QString& interface, const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(name, ObjectPath(name), interface, method);
  call.setArguments(arguments);
  call.setAutoStartService(false);  // a program that does not run is not started by a script
  return QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}

// Any answer that is not an error yields a default TRemoteReply, whatever it carries. An unknown
// service, a name with no owner or a lost bus mean no instance runs; every other error, a timeout
// included, is Failed with the bus's message.
TRemoteReply ReplyOf(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ErrorMessage) return {};
  const QString error = answer.errorName();
  const bool absent = error == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
                      error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                      error == QStringLiteral("org.freedesktop.DBus.Error.Disconnected");
  return {absent ? TRemoteReply::NoInstance : TRemoteReply::Failed, answer.errorMessage()};
}

}  // namespace

// The object is registered before the name, so the name is claimed only once calls to it can be
// answered. When the name is taken, the object is unregistered again. Each failure goes to report
// and yields nullptr.
std::unique_ptr<IRemoteControl> OfferRemoteControl(const QString& name, const QString& introspectionXml,
                                                   TRemoteCommands commands,
                                                   const std::function<void(const QString&)>& report) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    report(QStringLiteral("伏案宝: no session bus, so no control from scripts (") + bus.lastError().message() + u')');
    return nullptr;
  }
  auto control = std::make_unique<TBusRemoteControl>(name, InterfaceElements(introspectionXml), std::move(commands));
  // SingleNode: the object answers for its own path only, not for paths below it.
  if (!bus.registerVirtualObject(control->Path(), control.get(), QDBusConnection::SingleNode)) {
    report(QStringLiteral("伏案宝: the object ") + control->Path() + QStringLiteral(" is taken on the session bus"));
    return nullptr;
  }
  if (!bus.registerService(name)) {
    bus.unregisterObject(control->Path());
    report(QStringLiteral("伏案宝: the name ") + name + QStringLiteral(" is taken on the session bus: ") +
           bus.lastError().message());
    return nullptr;
  }
  return std::make_unique<TRegisteredControl>(name, std::move(control));
}

TRemoteReply CallRemote(const QString& name, const QString& method, const QVariantList& arguments) {
  // Without a session bus, no instance can be reached, and this is reported like an absent one.
  if (!QDBusConnection::sessionBus().isConnected()) return {TRemoteReply::NoInstance, QStringLiteral("no session bus")};
  return ReplyOf(Call(name, name, method, arguments));
}

std::optional<TRemoteStatus> RemoteStatus(const QString& name, TRemoteReply& reply) {
  if (!QDBusConnection::sessionBus().isConnected()) {
    reply = {TRemoteReply::NoInstance, QStringLiteral("no session bus")};
    return std::nullopt;
  }
  // Reads all properties in one GetAll for the interface named like the service, the call that
  // PropertyAnswer answers.
  const QDBusMessage answer = Call(name, kPropertiesInterface, QStringLiteral("GetAll"), {name});
  reply = ReplyOf(answer);
  if (reply.Kind != TRemoteReply::Done) return std::nullopt;
  // A successful call whose answer holds anything but one value still counts as Failed.
  if (answer.arguments().size() != 1) {
    reply = {TRemoteReply::Failed, QStringLiteral("an answer without properties")};
    return std::nullopt;
  }
  // qdbus_cast unpacks the a{sv} argument. A missing key gives an empty QVariant, so its field
  // becomes an empty string or 0.
  const auto properties = qdbus_cast<QVariantMap>(answer.arguments().front());
  return TRemoteStatus{properties.value(QStringLiteral("State")).toString(),
                       properties.value(QStringLiteral("NextRest")).toLongLong(),
                       properties.value(QStringLiteral("PausedUntil")).toLongLong()};
}

}  // namespace platform
