/*
 * Watches for top-level windows being mapped on the X display, and reads the current desktop's
 * work area from the root window's EWMH properties. WatchWindowsMapped opens a private display
 * connection and hands it to WindowsMappedWatch. That class asks for substructure events on the
 * root and lets a Qt socket notifier drive ReadEvents. The callback fires at most once per batch
 * of events that holds a MapNotify. DesktopWorkArea opens a connection of its own and picks the
 * current desktop's four cardinals out of _NET_WORKAREA.
 */
#include "platform/desktop_windows.h"

#include <QObject>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/linux/x11_property.h"
#include "platform/x11_quiet_connection.h"

namespace platform {

namespace {

using x11::QuietConnection;
using x11::ReadProperty;

class WindowsMappedWatch final : public Watch {
 public:
  WindowsMappedWatch(std::function<void()> onMapped, Display* display)
      : FOnMapped(std::move(onMapped)), FConnection(display), FDisplay(display) {
    // Substructure events on the root report changes to its children, so MapNotify arrives for
    // each top-level window or window-manager frame being shown.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    // Without the flush, the selection request stays in Xlib's output buffer and the server sends
    // nothing until something else flushes.
    XFlush(FDisplay);
    FNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(FDisplay), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
  }
  WindowsMappedWatch(const WindowsMappedWatch&) = delete;
  WindowsMappedWatch& operator=(const WindowsMappedWatch&) = delete;

 private:
  // Every queued event is read before the loop waits on the socket again; one call for all
  // the windows that came up together.
  void ReadEvents() {
    bool mapped = false;
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      // Other substructure events (unmaps, moves, reparenting) are still taken off the queue so
      // that it drains, but they never trigger the callback.
      mapped = mapped || event.type == MapNotify;
    }
    if (!mapped) return;
    // The callback may end the watch: it runs last, on a copy.
    const auto onMapped = FOnMapped;
    onMapped();
  }

  std::function<void()> FOnMapped;
  QuietConnection FConnection;
  Display* FDisplay;
  // Declared last, so it is destroyed first: the notifier stops before the connection and display
  // members go.
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

std::optional<QRect> DesktopWorkArea() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  const QuietConnection connection(display);
  const Window root = DefaultRootWindow(display);
  const auto desktops = ReadProperty(display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL);
  const auto areas = ReadProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL);
  // Four numbers per desktop: x, y, width, height.
  const size_t desktop = desktops.empty() ? 0 : size_t(desktops[0]);
  const size_t at = (desktop + 1) * 4 <= areas.size() ? desktop * 4 : 0;
  // Rejects a missing or short property, including one with fewer than four numbers.
  if (areas.size() < at + 4) return std::nullopt;
  const QRect area{int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3])};
  // A zero or negative width or height counts as no work area.
  if (area.isEmpty()) return std::nullopt;
  return area;
}

std::unique_ptr<Watch> WatchWindowsMapped(std::function<void()> onMapped) {
  Display* display = XOpenDisplay(nullptr);
  // Nullptr when no X display can be opened, so callers must handle having no watch.
  if (display == nullptr) return nullptr;
  return std::make_unique<WindowsMappedWatch>(std::move(onMapped), display);
}

}  // namespace platform
