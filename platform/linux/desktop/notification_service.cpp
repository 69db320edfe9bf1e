/*
 * Shows desktop notifications through the freedesktop Notifications service. ActionInvoked signals
 * are routed to the callback of the latest notification only. Each Show passes the last id the
 * service returned as the id to replace, so one notification is updated instead of new ones
 * stacking up. Only a signal that carries the current id reaches onAction. Whether the service
 * offers action buttons is asked once, when the connection is made.
 */
#include <QByteArray>

#include <systemd/sd-bus.h>

#include "platform/desktop_session.h"
#include "platform/linux/desktop/bus_connection.h"

namespace platform {

namespace {

using desktop::TBusConnection;

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kActionRule =
    "type='signal',interface='org.freedesktop.Notifications',member='ActionInvoked',"
    "path='/org/freedesktop/Notifications'";
// The launcher entry the service may take the program's name and icon from.
constexpr const char* kDesktopEntry = "example.chengshi.YBOffice";

struct TMessageUnref {
  void operator()(sd_bus_message* message) const noexcept { sd_bus_message_unref(message); }
};
using TMessage = std::unique_ptr<sd_bus_message, TMessageUnref>;

// False on any failure; otherwise true when "actions" is among the listed capabilities.
bool ReadCapabilityActions(sd_bus* bus) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_call_method(bus, kService, kPath, kService, "GetCapabilities", nullptr, &raw, "") < 0) return false;
  // Takes ownership of the reply here, so every return below unrefs it.
  const TMessage reply(raw);
  if (sd_bus_message_enter_container(raw, 'a', "s") < 0) return false;
  const char* capability = nullptr;
  bool actions = false;
  while (sd_bus_message_read(raw, "s", &capability) > 0) actions = actions || QByteArray(capability) == "actions";
  return actions;
}

class TNotificationService final : public NotificationService {
 public:
  explicit TNotificationService(std::unique_ptr<TBusConnection> bus) : FBus(std::move(bus)) {
    FActions = ReadCapabilityActions(FBus->Get());
    FBus->Match(kActionRule, [this](sd_bus_message* message) { ActionInvoked(message); });
    FBus->DispatchSoon();
  }

  bool ActionsOffered() const override { return FActions; }

  bool Show(const QString& application, const QString& title, const QString& text, const std::vector<Action>& actions,
            std::function<void(const QString& key)> onAction) override {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(FBus->Get(), &raw, kService, kPath, kService, "Notify") < 0) return false;
    const TMessage call(raw);
    // Notify's arguments in order: application name, id to replace (0 the first time, meaning a
    // new notification), an empty icon, summary and body, then the action array of key and caption
    // pairs.
    bool built = sd_bus_message_append(raw, "susss", application.toUtf8().constData(), FId, "",
                                       title.toUtf8().constData(), text.toUtf8().constData()) >= 0 &&
                 sd_bus_message_open_container(raw, 'a', "s") >= 0;
    for (const Action& action : actions) {
      built = built && sd_bus_message_append(raw, "ss", action.Key.toUtf8().constData(),
                                             action.Caption.toUtf8().constData()) >= 0;
    }
    // The hints hold a single desktop-entry string, and an expiry of -1 leaves the timeout to the
    // server.
    built = built && sd_bus_message_close_container(raw) >= 0 &&
            sd_bus_message_append(raw, "a{sv}", 1, "desktop-entry", "s", kDesktopEntry) >= 0 &&
            sd_bus_message_append(raw, "i", -1) >= 0;
    // When building fails nothing is sent, and the previous callback and id stay.
    if (!built) return false;
    sd_bus_message* answer = nullptr;
    // A zero timeout uses the connection's default of one second.
    const bool sent = sd_bus_call(FBus->Get(), raw, 0, nullptr, &answer) >= 0;
    const TMessage reply(answer);
    FBus->DispatchSoon();
    uint32_t id = 0;
    // On failure, FId and FOnAction keep the previous notification's values.
    if (!sent || sd_bus_message_read(answer, "u", &id) < 0) return false;
    FId = id;
    FOnAction = std::move(onAction);
    return true;
  }

 private:
  void ActionInvoked(sd_bus_message* message) {
    uint32_t id = 0;
    const char* key = nullptr;
    // Ignores signals for other notifications, and any signal when no callback is set.
    if (sd_bus_message_read(message, "us", &id, &key) < 0 || id != FId || !FOnAction) return;
    // The callback may show the next notification, which replaces this one's callback.
    const auto onAction = FOnAction;
    onAction(QString::fromUtf8(key));
  }

  std::unique_ptr<TBusConnection> FBus;
  bool FActions = false;
  uint32_t FId = 0;
  std::function<void(const QString&)> FOnAction;
};

}  // namespace

// NameReachable also accepts a service that the bus would start on demand.
std::unique_ptr<NotificationService> ConnectNotificationService() {
  auto bus = TBusConnection::Open();
  if (!bus || !bus->NameReachable(kService)) return nullptr;
  return std::make_unique<TNotificationService>(std::move(bus));
}

}  // namespace platform
