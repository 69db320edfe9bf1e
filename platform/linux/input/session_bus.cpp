#include "platform/linux/input/session_bus.h"

#include <systemd/sd-bus.h>

#include <cstdint>

namespace platform::session_bus {

namespace {

// A call to a service on the bus waits at most a second (the bus counts in microseconds).
constexpr uint64_t kCallTimeoutUs = 1'000'000;

}  // namespace

void TBusCloser::operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }

TBus Open() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  TBus owned(bus);
  if (sd_bus_set_method_call_timeout(bus, kCallTimeoutUs) < 0) return nullptr;
  return owned;
}

bool IdleMonitorRunning(sd_bus* bus) {
  sd_bus_message* reply = nullptr;
  int running = 0;
  const bool answered = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "NameHasOwner", nullptr, &reply, "s", IdleMonitorService) >= 0 &&
                        sd_bus_message_read(reply, "b", &running) >= 0;
  sd_bus_message_unref(reply);
  return answered && running != 0;
}

}  // namespace platform::session_bus
