// The user's session bus and the names of Mutter's idle monitor on it. Internal to the
// platform layer and the hook.
#pragma once

#include <memory>

struct sd_bus;

namespace platform::session_bus {

inline constexpr const char* IdleMonitorService = "org.gnome.Mutter.IdleMonitor";
inline constexpr const char* IdleMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
inline constexpr const char* IdleMonitorInterface = "org.gnome.Mutter.IdleMonitor";

struct TBusCloser {
  void operator()(sd_bus* bus) const noexcept;
};
using TBus = std::unique_ptr<sd_bus, TBusCloser>;

// The session bus (DBUS_SESSION_BUS_ADDRESS, else the user's runtime folder); every method
// call on it gives up after a second. Nil when there is none.
TBus Open();

// Whether Mutter's idle monitor is on the bus; never starts it.
bool IdleMonitorRunning(sd_bus* bus);

}  // namespace platform::session_bus
