/*
 * Wayland client helpers. They check WAYLAND_DISPLAY, connect, and run a round trip with a
 * deadline by sending wl_display.sync and dispatching until its done callback sets a flag. Reading
 * follows the prepare_read/read_events pattern, so every prepared read ends in either a read or a
 * cancel. The registry listener writes the names of idle-related globals into a TIdleGlobals and
 * clears them when the compositor removes them.
 */
#include "platform/linux/input/wayland_display.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include <wayland-client.h>

namespace platform::wayland {

void TDisplayCloser::operator()(wl_display* display) const noexcept { wl_display_disconnect(display); }

bool SessionRunning() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0';
}

// With WAYLAND_DISPLAY unset or empty, returns nullptr without trying to connect.
TDisplay Connect() { return SessionRunning() ? TDisplay(wl_display_connect(std::getenv("WAYLAND_DISPLAY"))) : nullptr; }

namespace {

void SyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener SyncListener{SyncDone};

struct TCallbackDestroyer {
  void operator()(wl_callback* callback) const noexcept { wl_callback_destroy(callback); }
};

// Reads and dispatches what arrives within the remaining time; false on timeout or error.
bool DispatchOnce(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  // prepare_read refuses while events are already queued; those are dispatched first, and that can
  // already complete the sync.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  // A few small requests always fit the socket buffer.
  wl_display_flush(display);
  // Rounded down to whole milliseconds; anything at or below zero skips poll, and the result is
  // treated as a timeout.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd in{wl_display_get_fd(display), POLLIN, 0};
  const int ready = left.count() > 0 ? poll(&in, 1, int(left.count())) : 0;
  if (ready <= 0) {
    wl_display_cancel_read(display);
    // A timeout returns false, but an interrupted poll returns true, so RoundTrip loops and
    // measures the remaining time again.
    return ready < 0 && errno == EINTR;
  }
  if (wl_display_read_events(display) < 0) return false;
  return wl_display_dispatch_pending(display) >= 0;
}

void Global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<TIdleGlobals*>(data);
  const std::string_view offered(interface);
  // The first seat is the user's; a compositor with several seats is rare on a desktop.
  if (offered == "ext_idle_notifier_v1") globals->ExtIdleNotifier = name;
  if (offered == "org_kde_kwin_idle") globals->KdeIdle = name;
  if (offered == "wl_seat" && globals->Seat == 0) globals->Seat = name;
}

void GlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* globals = static_cast<TIdleGlobals*>(data);
  // Clearing a removed seat lets the next announced wl_seat be taken.
  for (uint32_t* known : {&globals->ExtIdleNotifier, &globals->KdeIdle, &globals->Seat})
    if (*known == name) *known = 0;
}

const wl_registry_listener RegistryListener{Global, GlobalRemove};

}  // namespace

bool RoundTrip(wl_display* display, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool done = false;
  // The callback is destroyed on every return, timeouts included, so its listener's pointer to
  // done never outlives this frame.
  const std::unique_ptr<wl_callback, TCallbackDestroyer> sync(wl_display_sync(display));
  if (!sync || wl_callback_add_listener(sync.get(), &SyncListener, &done) != 0) return false;
  while (!done) {
    if (!DispatchOnce(display, deadline)) return false;
  }
  // A protocol error can be set on the display even after the sync has completed.
  return wl_display_get_error(display) == 0;
}

void ListenForIdleGlobals(wl_registry* registry, TIdleGlobals* into) {
  wl_registry_add_listener(registry, &RegistryListener, into);
}

}  // namespace platform::wayland
