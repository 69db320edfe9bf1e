/*
 * Reports whether going idle is inhibited, through the GNOME session manager, the freedesktop
 * PowerManagement inhibit service, or both. Only the services that have an owner when the watch is
 * made are used. Each source keeps its own flag, and Set combines the flags with OR. onChange runs
 * only when that combined value changes from the last one reported, which starts at false. GNOME's
 * signal only triggers a fresh IsInhibited query, while the PowerManagement signal carries the new
 * value itself.
 */
#include <systemd/sd-bus.h>

#include "platform/desktop_session.h"
#include "platform/linux/desktop/bus_connection.h"

namespace platform {

namespace {

using desktop::TBusConnection;

constexpr const char* kGnomeService = "org.gnome.SessionManager";
constexpr const char* kGnomePath = "/org/gnome/SessionManager";
// The session manager's inhibitor flag for going idle.
constexpr uint32_t kGnomeIdleFlag = 8;
// arg0 limits the match to property changes on the session manager's own interface.
constexpr const char* kGnomeRule =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "path='/org/gnome/SessionManager',arg0='org.gnome.SessionManager'";

constexpr const char* kPowerService = "org.freedesktop.PowerManagement";
constexpr const char* kPowerPath = "/org/freedesktop/PowerManagement/Inhibit";
constexpr const char* kPowerInterface = "org.freedesktop.PowerManagement.Inhibit";
constexpr const char* kPowerRule =
    "type='signal',interface='org.freedesktop.PowerManagement.Inhibit',member='HasInhibitChanged',"
    "path='/org/freedesktop/PowerManagement/Inhibit'";

// A blocking call that expects a boolean reply. An empty types string sends no argument; otherwise
// argument is sent with that signature. Any failure reads as false.
bool CallForBool(sd_bus* bus, const char* service, const char* path, const char* interface, const char* method,
                 const char* types, uint32_t argument) {
  sd_bus_message* reply = nullptr;
  int value = 0;
  const bool answered =
      (types[0] == '\0'
           ? sd_bus_call_method(bus, service, path, interface, method, nullptr, &reply, "")
           : sd_bus_call_method(bus, service, path, interface, method, nullptr, &reply, types, argument)) >= 0 &&
      sd_bus_message_read(reply, "b", &value) >= 0;
  sd_bus_message_unref(reply);
  return answered && value != 0;
}

class TIdleInhibitWatch final : public Watch {
 public:
  TIdleInhibitWatch(std::unique_ptr<TBusConnection> bus, bool gnome, bool power, std::function<void(bool)> onChange)
      : FBus(std::move(bus)), FOnChange(std::move(onChange)) {
    if (gnome) {
      FBus->Match(kGnomeRule, [this](sd_bus_message*) { ReadGnome(); });
      ReadGnome();
    }
    if (power) {
      // The signal's first argument is the new boolean.
      FBus->Match(kPowerRule, [this](sd_bus_message* message) {
        int value = 0;
        if (sd_bus_message_read(message, "b", &value) >= 0) Set(FPower, value != 0);
      });
      Set(FPower, CallForBool(FBus->Get(), kPowerService, kPowerPath, kPowerInterface, "HasInhibit", "", 0));
    }
    // The blocking calls above may have pulled signals into the queue, so they are dispatched from
    // the event loop.
    FBus->DispatchSoon();
  }

 private:
  // The property change tells only that the inhibitors changed; the flag is asked for.
  void ReadGnome() {
    Set(FGnome, CallForBool(FBus->Get(), kGnomeService, kGnomePath, kGnomeService, "IsInhibited", "u", kGnomeIdleFlag));
    FBus->DispatchSoon();
  }

  void Set(bool& part, bool value) {
    // Example: GNOME true, power false, reported false gives inhibited true and onChange(true). If
    // power then turns true, the combined value stays true and onChange is not called.
    part = value;
    const bool inhibited = FGnome || FPower;
    if (inhibited == FReported) return;
    FReported = inhibited;
    // The callback may end the watch: it runs last, on a copy.
    const auto onChange = FOnChange;
    onChange(inhibited);
  }

  std::unique_ptr<TBusConnection> FBus;
  std::function<void(bool)> FOnChange;
  bool FGnome = false;
  bool FPower = false;
  bool FReported = false;
};

}  // namespace

// Gives nil without a bus, or when neither service has an owner at this moment; a service that
// appears later is not watched.
std::unique_ptr<Watch> WatchIdleInhibited(std::function<void(bool)> onChange) {
  auto bus = TBusConnection::Open();
  if (!bus) return nullptr;
  const bool gnome = bus->NameHasOwner(kGnomeService);
  const bool power = bus->NameHasOwner(kPowerService);
  if (!gnome && !power) return nullptr;
  return std::make_unique<TIdleInhibitWatch>(std::move(bus), gnome, power, std::move(onChange));
}

}  // namespace platform
