#include "skin/desktop_area.h"

#include <QScreen>

#include "platform/desktop_windows.h"

QRect WorkAreaOf(const QScreen* screen) {
  if (screen == nullptr) return {};
  const QRect available = screen->availableGeometry();
  const auto desktop = platform::DesktopWorkArea();
  if (!desktop) return available;
  const QRect narrowed = available & *desktop;
  // A work area that leaves nothing of this monitor belongs to another layout: not trusted.
  return narrowed.isEmpty() ? available : narrowed;
}
