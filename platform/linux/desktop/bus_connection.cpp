/*
 * Wraps an sd-bus user connection so that its traffic is read from the Qt event loop. A socket
 * notifier on the bus descriptor calls Dispatch, which drains every queued message and so runs the
 * callbacks that Match registered. Each match keeps its callback in a heap TMatch whose address
 * sd-bus holds as userdata, so FMatches owns them for the connection's life. NameHasOwner and
 * NameReachable are blocking calls to the bus daemon, bounded by the call timeout that Open sets.
 */
#include "platform/linux/desktop/bus_connection.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <vector>

#include <systemd/sd-bus.h>

namespace platform::desktop {

namespace {

// One second, given in microseconds because that is the unit sd_bus_set_method_call_timeout takes.
constexpr uint64_t kCallTimeoutUs = 1'000'000;

}  // namespace

struct TBusConnection::TMatch {
  std::function<void(sd_bus_message*)> OnSignal;
  sd_bus_slot* Slot = nullptr;
  // Unreffing the slot removes the match from the bus, so no later signal reaches a freed TMatch.
  ~TMatch() { sd_bus_slot_unref(Slot); }
  // The trampoline sd-bus calls with the TMatch as userdata.
  static int Run(sd_bus_message* message, void* data, sd_bus_error*) {
    static_cast<TMatch*>(data)->OnSignal(message);
    return 0;
  }
};

std::unique_ptr<TBusConnection> TBusConnection::Open() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  if (sd_bus_set_method_call_timeout(bus, kCallTimeoutUs) < 0) {
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  return std::unique_ptr<TBusConnection>(new TBusConnection(bus));
}

TBusConnection::TBusConnection(sd_bus* bus) : FBus(bus) {
  FNotifier = std::make_unique<QSocketNotifier>(sd_bus_get_fd(bus), QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Dispatch(); });
}

// The notifier goes first so no Dispatch runs during teardown; the matches go before the bus
// because their slots belong to it.
TBusConnection::~TBusConnection() {
  FNotifier.reset();
  FMatches.clear();
  sd_bus_flush_close_unref(FBus);
}

bool TBusConnection::Match(const char* rule, std::function<void(sd_bus_message*)> onSignal) {
  auto match = std::make_unique<TMatch>();
  match->OnSignal = std::move(onSignal);
  // On failure the unique_ptr frees the TMatch, and nothing is kept.
  if (sd_bus_add_match(FBus, &match->Slot, rule, &TMatch::Run, match.get()) < 0) return false;
  FMatches.push_back(std::move(match));
  return true;
}

bool TBusConnection::NameHasOwner(const char* name) const {
  sd_bus_message* reply = nullptr;
  int owned = 0;
  // A failed call or an unreadable reply counts as not owned.
  const bool answered = sd_bus_call_method(FBus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s", name) >= 0 &&
                        sd_bus_message_read(reply, "b", &owned) >= 0;
  sd_bus_message_unref(reply);
  return answered && owned != 0;
}

bool TBusConnection::NameReachable(const char* name) const {
  if (NameHasOwner(name)) return true;
  sd_bus_message* reply = nullptr;
  bool listed = false;
  // Reads the listed names one at a time until one equals name or the array ends; any failure
  // gives false.
  if (sd_bus_call_method(FBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ListActivatableNames", nullptr, &reply, "") >= 0 &&
      sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
    const char* activatable = nullptr;
    while (!listed && sd_bus_message_read(reply, "s", &activatable) > 0) listed = std::strcmp(activatable, name) == 0;
  }
  sd_bus_message_unref(reply);
  return listed;
}

void TBusConnection::Dispatch() {
  // A callback may end this connection's owner's interest, never the connection itself.
  while (sd_bus_process(FBus, nullptr) > 0) {
  }
  // Sends whatever the callbacks queued for writing, since the notifier only watches for reading.
  sd_bus_flush(FBus);
}

void TBusConnection::DispatchSoon() {
  // The notifier is the context object, so the queued call is dropped if the connection is
  // destroyed first.
  QTimer::singleShot(0, FNotifier.get(), [this] { Dispatch(); });
}

}  // namespace platform::desktop
