// What a desktop session offers beyond windows, on its session bus and its compositor: the
// notification service, the notification area's presence, and the signs that the user is
// watching or presenting something (a full-screen window, a program keeping the screen awake).
// Every callback runs on the creating thread's Qt event loop.
#pragma once

#include <sys/types.h>

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/session_watch.h"

namespace platform {

// The desktop's notification service (org.freedesktop.Notifications).
class NotificationService {
 public:
  // One choice offered on a notification: its key and the caption the user sees.
  struct Action {
    QString Key;
    QString Caption;
  };
  // The key of a click on the notification itself.
  static constexpr const char* kDefaultAction = "default";

  virtual ~NotificationService() = default;
  // Whether the service shows choices on its notifications (its "actions" capability).
  virtual bool ActionsOffered() const = 0;
  // Shows a notification in place of the one this object showed before; onAction(key) runs
  // when the user picks an action or clicks it (kDefaultAction). False when the service did
  // not take it.
  virtual bool Show(const QString& application, const QString& title, const QString& text,
                    const std::vector<Action>& actions, std::function<void(const QString& key)> onAction) = 0;
};

// The service on the session bus; nullptr when no program offers it there now.
std::unique_ptr<NotificationService> ConnectNotificationService();

// onChange() runs when a notification area may have come or gone: a StatusNotifierItem host
// (org.kde.StatusNotifierWatcher) on the session bus, or an X tray (the owner of
// _NET_SYSTEM_TRAY_S0). nullptr when the session has neither a bus nor an X display.
std::unique_ptr<Watch> WatchNotificationArea(const std::function<void()>& onChange);

// onChange(inhibited) runs when programs start or stop keeping the session from going idle
// (a video player, a presentation): org.gnome.SessionManager's idle inhibitors, or
// org.freedesktop.PowerManagement.Inhibit; once from the constructor when some already do.
// Inhibitors this process holds count too (the rest screen holds one while it is up).
// nullptr when the session bus offers neither.
std::unique_ptr<Watch> WatchIdleInhibited(std::function<void(bool)> onChange);

// onChange(fullScreen) as WatchFullScreen does it, from a Wayland compositor that tells
// other clients the state of every window (zwlr_foreign_toplevel_management_v1: sway and
// other wlroots desktops). Windows whose application id is ownApplicationId do not count.
// nullptr outside such a session.
std::unique_ptr<Watch> WatchWaylandFullScreen(const QString& ownApplicationId, std::function<void(bool)> onChange);

// The same from KWin, through a script loaded into it that calls back on the session bus.
// nullptr when KWin is not on the session bus or refuses the script.
std::unique_ptr<Watch> WatchKwinFullScreen(const QString& ownApplicationId, std::function<void(bool)> onChange);

// While it lives on sway ($SWAYSOCK set), whenever the focus goes to another window or
// workspace, sway is told to focus the window of process pid whose title begins with
// titlePrefix again: a workspace switch or another window cannot take the rest screen out of
// sight. sway's own key bindings still run; this only brings the window back. nullptr
// elsewhere.
std::unique_ptr<Watch> HoldSwayFocus(pid_t pid, const QString& titlePrefix);

// Several watches of one yes-or-no state reported as one: onChange(any) runs when the "or"
// of the parts changes. Each part is made with the callback to use.
std::unique_ptr<Watch> WatchAny(
    const std::vector<std::function<std::unique_ptr<Watch>(std::function<void(bool)>)>>& parts,
    std::function<void(bool)> onChange);

}  // namespace platform
