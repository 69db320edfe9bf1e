/*
 * Picks how user activity can be observed. Under Wayland it tries the compositor's idle protocols,
 * then Mutter's idle monitor on the session bus. Otherwise, or when neither answers, it falls back
 * to XInput 2.1 or later on an X display. Each probe opens its own short-lived connection, which a
 * unique_ptr deleter closes at the end of its scope.
 */
#include "platform/input_source.h"

#include <memory>

#include <wayland-client.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "platform/linux/input/session_bus.h"
#include "platform/linux/input/wayland_display.h"

namespace platform {

namespace {

struct TRegistryDestroyer {
  void operator()(wl_registry* registry) const noexcept { wl_registry_destroy(registry); }
};

struct TDisplayCloser {
  void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};

// What the compositor offers; nothing when it does not answer within a second.
wayland::TIdleGlobals CompositorIdleGlobals(wl_display* display) {
  wayland::TIdleGlobals globals;
  // The registry is declared after globals, so it is destroyed first; the listener's target
  // outlives it as ListenForIdleGlobals requires, and the registry also goes before the caller's
  // display disconnects.
  const std::unique_ptr<wl_registry, TRegistryDestroyer> registry(wl_display_get_registry(display));
  if (!registry) return {};
  wayland::ListenForIdleGlobals(registry.get(), &globals);
  if (!wayland::RoundTrip(display, 1000)) return {};
  return globals;
}

bool XInput2Available() {
  const std::unique_ptr<Display, TDisplayCloser> display(XOpenDisplay(nullptr));
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!display || !XQueryExtension(display.get(), "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2;
  int minor = 2;
  // The client announces 2.2 and checks the version the server reports back: 2.1 or later passes,
  // while 2.0 is refused.
  return XIQueryVersion(display.get(), &major, &minor) == Success && (major > 2 || minor >= 1);
}

}  // namespace

TInputSource DetectInputSource() {
  if (wayland::SessionRunning()) {
    if (const wayland::TDisplay display = wayland::Connect()) {
      const wayland::TIdleGlobals globals = CompositorIdleGlobals(display.get());
      // Both protocols need a seat to bind against, and ext-idle-notify wins when the compositor
      // offers both.
      if (globals.Seat != 0 && globals.ExtIdleNotifier != 0) return TInputSource::ExtIdleNotify;
      if (globals.Seat != 0 && globals.KdeIdle != 0) return TInputSource::KdeIdle;
    }
    // Also reached when the Wayland connection fails or offers neither protocol.
    const session_bus::TBus bus = session_bus::Open();
    if (bus && session_bus::IdleMonitorRunning(bus.get())) return TInputSource::MutterIdleMonitor;
  }
  // Tried under Wayland as well, when no Wayland or bus source answered.
  return XInput2Available() ? TInputSource::XInput2 : TInputSource::Nothing;
}

const char* InputSourceName(TInputSource source) {
  switch (source) {
    case TInputSource::XInput2:
      return "XInput 2";
    case TInputSource::ExtIdleNotify:
      return "ext-idle-notify-v1";
    case TInputSource::KdeIdle:
      return "org_kde_kwin_idle";
    case TInputSource::MutterIdleMonitor:
      return "org.gnome.Mutter.IdleMonitor";
    case TInputSource::Nothing:
      break;
  }
  return "none";
}

// Runs the whole detection, with its connections and timeouts, on every call.
bool InputCountsAvailable() { return DetectInputSource() == TInputSource::XInput2; }

}  // namespace platform
