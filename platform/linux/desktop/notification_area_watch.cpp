/*
 * Calls onChange whenever a notification area may have appeared or gone. On the session bus this
 * is any ownership change of the StatusNotifierWatcher name. On X it is a tray manager announcing
 * itself, or its selection window being destroyed. Either source may be missing, and the watch is
 * made when at least one is there. The callback carries no state, so the receiver has to query for
 * itself.
 */
#include <QObject>
#include <QSocketNotifier>

#include <systemd/sd-bus.h>

#include "platform/desktop_session.h"
#include "platform/linux/desktop/bus_connection.h"

#include <X11/Xlib.h>

#include "platform/x11_quiet_connection.h"

namespace platform {

namespace {

using desktop::TBusConnection;

// Matches both gaining and losing an owner of the watcher name.
constexpr const char* kWatcherRule =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.kde.StatusNotifierWatcher'";

// The X tray: its manager announces itself with a MANAGER message to the root window, and is
// gone when its selection window is destroyed.
class TXTrayWatch {
 public:
  TXTrayWatch(Display* display, std::function<void()> onChange)
      : FConnection(display),
        FDisplay(display),
        FSelection(XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)),
        FManager(XInternAtom(display, "MANAGER", False)),
        FOnChange(std::move(onChange)) {
    // Selecting structure events on the root window lets the MANAGER client messages sent there
    // arrive.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), StructureNotifyMask);
    // Called before the notifier exists, so an owner present now is watched from the start.
    FollowOwner();
    FNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(FDisplay), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
  }

 private:
  // Re-reads the owner and selects its structure events so its DestroyNotify arrives. The flush
  // sends these requests without waiting.
  void FollowOwner() {
    FOwner = XGetSelectionOwner(FDisplay, FSelection);
    if (FOwner != None) XSelectInput(FDisplay, FOwner, StructureNotifyMask);
    XFlush(FDisplay);
  }

  void ReadEvents() {
    bool changed = false;
    // Drains every queued event, because the notifier only sees bytes still in the socket. Several
    // changes found in one pass give one callback.
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      const bool announced = event.type == ClientMessage && event.xclient.message_type == FManager &&
                             Atom(event.xclient.data.l[1]) == FSelection;
      const bool gone = event.type == DestroyNotify && FOwner != None && event.xdestroywindow.window == FOwner;
      changed = changed || announced || gone;
    }
    if (!changed) return;
    FollowOwner();
    const auto onChange = FOnChange;
    onChange();
  }

  x11::QuietConnection FConnection;
  Display* FDisplay;
  Atom FSelection;
  Atom FManager;
  Window FOwner = None;
  std::function<void()> FOnChange;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

class TNotificationAreaWatch final : public Watch {
 public:
  TNotificationAreaWatch(std::unique_ptr<TBusConnection> bus, Display* display, const std::function<void()>& onChange)
      : FBus(std::move(bus)) {
    if (FBus) FBus->Match(kWatcherRule, [onChange](sd_bus_message*) { onChange(); });
    // Both sources share the same callback.
    if (display != nullptr) FTray = std::make_unique<TXTrayWatch>(display, onChange);
  }

 private:
  std::unique_ptr<TBusConnection> FBus;
  std::unique_ptr<TXTrayWatch> FTray;
};

}  // namespace

std::unique_ptr<Watch> WatchNotificationArea(const std::function<void()>& onChange) {
  auto bus = TBusConnection::Open();
  Display* display = XOpenDisplay(nullptr);
  if (!bus && display == nullptr) return nullptr;
  return std::make_unique<TNotificationAreaWatch>(std::move(bus), display, onChange);
}

}  // namespace platform
