// What the desktop tells about its windows beyond what Qt shows: the work area its window
// manager leaves free of panels, and windows of other programs coming up.
#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "platform/session_watch.h"

namespace platform {

// The work area of the current desktop in root coordinates (_NET_WORKAREA): the part no
// panel or task bar covers. Nothing without an X display or a window manager that tells it.
// Opens and closes a connection of its own: a few milliseconds.
std::optional<QRect> DesktopWorkArea();

// onMapped runs whenever a top-level window comes up on the X display: a managed window (its
// frame), a menu or a notification bubble. nullptr without a display.
std::unique_ptr<Watch> WatchWindowsMapped(std::function<void()> onMapped);

}  // namespace platform
