// A Wayland compositor that offers a seat and the idle protocols named on its command line
// (ext, kde) and nothing else. Its user is driven through the control socket: "input" is
// keyboard or mouse activity; after each notification's timeout without it, the notification
// goes idle. Usage: ybc_fake_compositor <socket name> <control fd> [ext] [kde]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <wayland-server.h>

#include "ext-idle-notify-v1-server-protocol.h"
#include "kde-idle-server-protocol.h"

namespace {

// One record per idle notification a client asks for, through either the ext or the kde protocol.
// Idle tells whether the idle event was sent since the last activity, so resumed goes out only
// after idle. Timer is a one-shot event-loop timer armed for Timeout ms. The record belongs to its
// resource and is freed in NotificationGone.
struct TNotification {
  wl_resource* Resource = nullptr;
  bool Kde = false;
  uint32_t Timeout = 0;
  bool Idle = false;
  wl_event_source* Timer = nullptr;
};

// Every live notification, so control-socket input can reach all of them; entries are added in
// AddNotification and removed only in NotificationGone.
std::vector<TNotification*> Notifications;
wl_display* Display = nullptr;

// An event-loop timer fires once per arming, so after sending idle the notification stays quiet
// until Activity arms the timer again.
int TimerFired(void* data) {
  auto* notification = static_cast<TNotification*>(data);
  notification->Idle = true;
  if (notification->Kde)
    org_kde_kwin_idle_timeout_send_idle(notification->Resource);
  else
    ext_idle_notification_v1_send_idled(notification->Resource);
  return 0;
}

// Resumed is sent only to a notification that went idle. The timer then starts again from its full
// timeout, so with a timeout of 3000 the idle event comes 3000 ms after this activity. A timeout
// of 0 disarms the timer, so such a notification never goes idle.
void Activity(TNotification* notification) {
  if (notification->Idle) {
    if (notification->Kde)
      org_kde_kwin_idle_timeout_send_resumed(notification->Resource);
    else
      ext_idle_notification_v1_send_resumed(notification->Resource);
  }
  notification->Idle = false;
  wl_event_source_timer_update(notification->Timer, int(notification->Timeout));
}

// Runs as the resource destructor, on the client's destroy request or on its disconnect. The entry
// leaves the list and its timer is removed before the record is freed, so neither control input
// nor the timer can reach freed memory.
void NotificationGone(wl_resource* resource) {
  auto* notification = static_cast<TNotification*>(wl_resource_get_user_data(resource));
  std::erase(Notifications, notification);
  wl_event_source_remove(notification->Timer);
  delete notification;
}

// Serves the destroy request of both the notifier and the notification interfaces; for
// notifications, destroying the resource runs NotificationGone.
void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// The new resource takes its parent's version. Its timer is armed at once, so the notification
// goes idle after its timeout even when no input ever comes.
void AddNotification(wl_client* client, wl_resource* parent, uint32_t id, uint32_t timeout, bool kde,
                     const wl_interface* interface, const void* implementation) {
  wl_resource* resource = wl_resource_create(client, interface, wl_resource_get_version(parent), id);
  auto* notification = new TNotification{resource, kde, timeout};
  notification->Timer = wl_event_loop_add_timer(wl_display_get_event_loop(Display), TimerFired, notification);
  wl_resource_set_implementation(resource, implementation, notification, NotificationGone);
  Notifications.push_back(notification);
  wl_event_source_timer_update(notification->Timer, int(timeout));
}

const struct ext_idle_notification_v1_interface ExtNotificationImpl { DestroyResource };

void ExtGetNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout, wl_resource*) {
  AddNotification(client, notifier, id, timeout, false, &ext_idle_notification_v1_interface, &ExtNotificationImpl);
}
// get_idle_notification ignores its seat argument; all notifications share one user.
const struct ext_idle_notifier_v1_interface ExtNotifierImpl { DestroyResource, ExtGetNotification };

// The KDE protocol lets a client report activity itself; this resets only that one notification,
// not the others.
void KdeSimulateActivity(wl_client*, wl_resource* resource) {
  Activity(static_cast<TNotification*>(wl_resource_get_user_data(resource)));
}
const struct org_kde_kwin_idle_timeout_interface KdeTimeoutImpl { DestroyResource, KdeSimulateActivity };

// The seat comes before the timeout here, the reverse of the ext request.
void KdeGetTimeout(wl_client* client, wl_resource* idle, uint32_t id, wl_resource*, uint32_t timeout) {
  AddNotification(client, idle, id, timeout, true, &org_kde_kwin_idle_timeout_interface, &KdeTimeoutImpl);
}
const struct org_kde_kwin_idle_interface KdeIdleImpl { KdeGetTimeout };

// A seat without devices: the idle protocols only name it. (The implementation structs share
// their names with the interface descriptions, hence "struct".)
void NoDevice(wl_client*, wl_resource*, uint32_t) {}
// get_pointer, get_keyboard and get_touch all do nothing.
const struct wl_seat_interface SeatImpl { NoDevice, NoDevice, NoDevice };

// Passed as the global's data, so one BindGlobal serves every global.
struct TGlobal {
  const wl_interface* Interface;
  const void* Implementation;
};
const TGlobal Seat{&wl_seat_interface, &SeatImpl};
const TGlobal ExtNotifier{&ext_idle_notifier_v1_interface, &ExtNotifierImpl};
const TGlobal KdeIdle{&org_kde_kwin_idle_interface, &KdeIdleImpl};

void BindGlobal(wl_client* client, void* data, uint32_t version, uint32_t id) {
  const auto* global = static_cast<const TGlobal*>(data);
  // No user data and no destructor are set: these globals keep no state per client.
  wl_resource* resource = wl_resource_create(client, global->Interface, int(version), id);
  wl_resource_set_implementation(resource, global->Implementation, nullptr, nullptr);
}

void Offer(const TGlobal& global) {
  // Every global is advertised at version 1; the const_cast is needed only because the global data
  // is a plain void pointer.
  wl_global_create(Display, global.Interface, 1, const_cast<TGlobal*>(&global), BindGlobal);
}

// A read of 0 bytes (the test closed its end) or an error stops wl_display_run. A chunk that
// contains "input" counts as a single activity for every notification, even when it holds that
// word more than once.
int ControlReadable(int fd, uint32_t, void*) {
  char buffer[256];
  const ssize_t count = read(fd, buffer, sizeof(buffer));
  if (count <= 0) {
    wl_display_terminate(Display);
    return 0;
  }
  if (std::string_view(buffer, size_t(count)).find("input") != std::string_view::npos) {
    for (TNotification* notification : Notifications) Activity(notification);
    wl_display_flush_clients(Display);
  }
  return 0;
}

// SIGTERM, as ChildProcess's destructor sends, ends the run, so main's cleanup still happens.
int Terminate(int, void*) {
  wl_display_terminate(Display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int control = std::atoi(argv[2]);
  Display = wl_display_create();
  // The socket name is argv[1] and the control descriptor argv[2]. The seat is always offered;
  // naming ext or kde twice offers that global twice.
  if (Display == nullptr || wl_display_add_socket(Display, argv[1]) != 0) return 1;
  Offer(Seat);
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "ext") == 0) Offer(ExtNotifier);
    if (std::strcmp(argv[i], "kde") == 0) Offer(KdeIdle);
  }
  wl_event_loop* loop = wl_display_get_event_loop(Display);
  wl_event_source* controlSource = wl_event_loop_add_fd(loop, control, WL_EVENT_READABLE, ControlReadable, nullptr);
  wl_event_source* termSource = wl_event_loop_add_signal(loop, SIGTERM, Terminate, nullptr);
  // "ready" goes out only once the socket and every global exist, so the test can connect as soon
  // as it reads it.
  if (write(control, "ready\n", 6) != 6) return 1;
  wl_display_run(Display);
  // The event loop frees only the sources removed from it.
  wl_event_source_remove(termSource);
  wl_event_source_remove(controlSource);
  // Clients are destroyed while the event loop still exists, so NotificationGone can still remove
  // their timers.
  wl_display_destroy_clients(Display);
  wl_display_destroy(Display);
  return 0;
}
