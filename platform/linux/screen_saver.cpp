/*
 * Asks the X server, through its screen saver extension, whether the saver is on at this moment,
 * opening and closing a display connection for each question.
 */
#include "platform/screen_saver.h"

#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

struct TDisplayCloser {
  void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};

struct TXFree {
  void operator()(void* data) const noexcept { XFree(data); }
};

}  // namespace

// No display, no extension or no info all answer false, so a missing X server counts as no screen
// saver.
bool ScreenSaverRunning() {
  const std::unique_ptr<Display, TDisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return false;
  int eventBase = 0;
  int errorBase = 0;
  if (!XScreenSaverQueryExtension(display.get(), &eventBase, &errorBase)) return false;
  const std::unique_ptr<XScreenSaverInfo, TXFree> info(XScreenSaverAllocInfo());
  if (!info || !XScreenSaverQueryInfo(display.get(), DefaultRootWindow(display.get()), info.get())) return false;
  return info->state == ScreenSaverOn;
}

}  // namespace platform
