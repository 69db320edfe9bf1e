// A client connection to the Wayland compositor, shared by the session probe and the
// activity hook. Internal to the platform layer and the hook: no Wayland header here.
#pragma once

#include <cstdint>
#include <memory>

struct wl_display;
struct wl_registry;

namespace platform::wayland {

struct TDisplayCloser {
  void operator()(wl_display* display) const noexcept;
};
using TDisplay = std::unique_ptr<wl_display, TDisplayCloser>;

// Whether this is a Wayland session: WAYLAND_DISPLAY is set.
bool SessionRunning();

// The compositor named by WAYLAND_DISPLAY; nil when it is unset or does not answer.
TDisplay Connect();

// Sends what is queued and dispatches until the compositor has answered all of it; false
// when it did not within timeoutMs or the connection broke.
bool RoundTrip(wl_display* display, int timeoutMs);

// The globals an idle watcher binds: registry names, 0 when not offered.
struct TIdleGlobals {
  uint32_t ExtIdleNotifier = 0;
  uint32_t KdeIdle = 0;
  uint32_t Seat = 0;
};

// Fills *into as the registry announces globals (after the next round trip); into must
// live as long as the registry.
void ListenForIdleGlobals(wl_registry* registry, TIdleGlobals* into);

}  // namespace platform::wayland
