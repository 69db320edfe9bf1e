/*
 * Follows the user's idle state through the compositor's idle protocol on a Wayland connection of
 * its own. Start connects, collects the registry's globals in a round trip, binds the seat and the
 * requested protocol, and asks for one notification with an IdleNoticeMs timeout. That
 * notification's listener calls Idled and Resumed on FState. A second round trip follows, and then
 * Run starts on its own thread, reading and dispatching events until the wake pipe fires or the
 * connection fails. LastInputTick reads FState with the current tick, and the destructor wakes and
 * joins the thread.
 */
#include "hook/wayland_idle_watcher.h"

#include <poll.h>

#include <cstdio>

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"
#include "platform/linux/input/wayland_display.h"
#include "platform/tick_source.h"

namespace ybc::hook {

namespace {

// A deleter bound to one protocol function, so each proxy in TConnection is ended by the call its
// protocol defines.
template <auto Destroy>
struct TDestroy {
  template <class T>
  void operator()(T* proxy) const noexcept {
    Destroy(proxy);
  }
};
template <class T, auto Destroy>
using TProxy = std::unique_ptr<T, TDestroy<Destroy>>;

// Ticks for FState, both when it is set and when LastInputTick reads it.
uint32_t Now() { return platform::SystemTicks().Now(); }

}  // namespace

// The watcher's proxies, destroyed before the connection they live on.
struct TWaylandIdleWatcher::TConnection {
  // Declared first, so it is destroyed last, after every proxy below.
  platform::wayland::TDisplay Display;
  platform::wayland::TIdleGlobals Globals;
  TProxy<wl_registry, wl_registry_destroy> Registry;
  TProxy<wl_seat, wl_seat_destroy> Seat;
  TProxy<ext_idle_notifier_v1, ext_idle_notifier_v1_destroy> ExtNotifier;
  TProxy<ext_idle_notification_v1, ext_idle_notification_v1_destroy> ExtNotification;
  TProxy<org_kde_kwin_idle, org_kde_kwin_idle_destroy> KdeIdle;
  // The KDE timeout object is ended with its release request, not with destroy.
  TProxy<org_kde_kwin_idle_timeout, org_kde_kwin_idle_timeout_release> KdeTimeout;
};

namespace {

// Both protocols' idle and resumed events take only (data, proxy), so one generic pair serves both
// listeners; data is the watcher's FState. An idle event means IdleNoticeMs of idleness have
// passed.
void Idled(void* data, auto*) { static_cast<TIdleState*>(data)->Idled(Now(), IdleNoticeMs); }
void Resumed(void* data, auto*) { static_cast<TIdleState*>(data)->Resumed(); }

const ext_idle_notification_v1_listener ExtListener{Idled, Resumed};
const org_kde_kwin_idle_timeout_listener KdeListener{Idled, Resumed};

template <class T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface) {
  // A name of 0 means the global was not announced and gives null, which Start treats as failure;
  // every global is bound at version 1.
  return name != 0 ? static_cast<T*>(wl_registry_bind(registry, name, interface, 1)) : nullptr;
}

}  // namespace

// Each early return drops the connection's unique_ptr, which releases whatever proxies were
// already made.
std::unique_ptr<TWaylandIdleWatcher> TWaylandIdleWatcher::Start(platform::TInputSource protocol) {
  auto connection = std::make_unique<TConnection>();
  connection->Display = platform::wayland::Connect();
  wl_display* display = connection->Display.get();
  if (display == nullptr) return nullptr;
  connection->Registry.reset(wl_display_get_registry(display));
  if (!connection->Registry) return nullptr;
  platform::wayland::ListenForIdleGlobals(connection->Registry.get(), &connection->Globals);
  // The round trip waits until the registry's global announcements have been stored in Globals, so
  // their names can be bound below.
  if (!platform::wayland::RoundTrip(display, 1000)) return nullptr;

  wl_registry* registry = connection->Registry.get();
  const auto& globals = connection->Globals;
  connection->Seat.reset(Bind<wl_seat>(registry, globals.Seat, &wl_seat_interface));
  if (!connection->Seat) return nullptr;
  // Only the requested protocol is bound; any other source makes Start fail.
  if (protocol == platform::TInputSource::ExtIdleNotify) {
    connection->ExtNotifier.reset(
        Bind<ext_idle_notifier_v1>(registry, globals.ExtIdleNotifier, &ext_idle_notifier_v1_interface));
    if (!connection->ExtNotifier) return nullptr;
  } else if (protocol == platform::TInputSource::KdeIdle) {
    connection->KdeIdle.reset(Bind<org_kde_kwin_idle>(registry, globals.KdeIdle, &org_kde_kwin_idle_interface));
    if (!connection->KdeIdle) return nullptr;
  } else {
    return nullptr;
  }
  // The connection moves into the watcher before listeners are added, so the FState address they
  // receive belongs to an object that outlives its proxies.
  std::unique_ptr<TWaylandIdleWatcher> watcher(new TWaylandIdleWatcher(std::move(connection)));
  if (!watcher->FWake.Valid()) return nullptr;
  TConnection& c = *watcher->FConnection;
  if (c.ExtNotifier) {
    c.ExtNotification.reset(
        ext_idle_notifier_v1_get_idle_notification(c.ExtNotifier.get(), IdleNoticeMs, c.Seat.get()));
    if (!c.ExtNotification) return nullptr;
    ext_idle_notification_v1_add_listener(c.ExtNotification.get(), &ExtListener, &watcher->FState);
  } else {
    c.KdeTimeout.reset(org_kde_kwin_idle_get_idle_timeout(c.KdeIdle.get(), c.Seat.get(), IdleNoticeMs));
    if (!c.KdeTimeout) return nullptr;
    org_kde_kwin_idle_timeout_add_listener(c.KdeTimeout.get(), &KdeListener, &watcher->FState);
  }
  // Sends the notification request and fails Start if the compositor does not answer; events
  // arriving meanwhile are dispatched here, before Run exists.
  if (!platform::wayland::RoundTrip(display, 1000)) return nullptr;
  // Started last, so Run is the only thread that reads from the display from this point on.
  watcher->FThread = std::thread(&TWaylandIdleWatcher::Run, watcher.get());
  return watcher;
}

TWaylandIdleWatcher::TWaylandIdleWatcher(std::unique_ptr<TConnection> connection)
    : FConnection(std::move(connection)) {}

TWaylandIdleWatcher::~TWaylandIdleWatcher() {
  if (FThread.joinable()) {
    FWake.Wake();
    FThread.join();
  }
}

uint32_t TWaylandIdleWatcher::LastInputTick() const { return FState.LastInputTick(Now()); }

// Uses Wayland's prepared-read cycle: prepare_read fails while events are queued, so those are
// dispatched first. Each successful prepare ends in either read_events or cancel_read before the
// next one.
void TWaylandIdleWatcher::Run() {
  wl_display* display = FConnection->Display.get();
  for (;;) {
    bool failed = false;
    while (!failed && wl_display_prepare_read(display) != 0) failed = wl_display_dispatch_pending(display) < 0;
    if (failed) break;
    // Sends requests queued during dispatch before the thread blocks.
    wl_display_flush(display);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {FWake.ReadEnd(), POLLIN, 0}};
    // No timeout: only compositor events or the wake pipe end the wait.
    const int ready = poll(fds, 2, -1);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
      if (wl_display_read_events(display) < 0) break;
    } else {
      // Nothing to read, so the prepared read is cancelled.
      wl_display_cancel_read(display);
    }
    if (fds[1].revents != 0) return;  // stopping
    // A hang-up or error on the display, or a failed dispatch, means the compositor is gone.
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0 || wl_display_dispatch_pending(display) < 0) break;
  }
  // Without the compositor nothing tells idle time any more: the user counts as present.
  FState.Resumed();
  std::fputs("YBOfficeHook: lost the connection to the Wayland compositor; the user counts as present\n", stderr);
}

}  // namespace ybc::hook
