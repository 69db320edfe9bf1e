/*
 * Keeps one process-wide Xlib error handler in place while any QuietConnection lives, with their
 * displays kept in a set under a mutex. Handle drops errors from those displays and passes the
 * others on to the handler that was installed before the first connection.
 */
#include "platform/x11_quiet_connection.h"

#include <set>

#include "platform/mutex.h"

namespace platform::x11 {

namespace {

ybc::TYBCMutex gMutex;
std::set<Display*> gDisplays YBC_GUARDED_BY(gMutex);
XErrorHandler gPrevious YBC_GUARDED_BY(gMutex) = nullptr;

int Handle(Display* display, XErrorEvent* error) {
  XErrorHandler previous = nullptr;
  {
    const ybc::TYBCLock lock(gMutex);
    if (gDisplays.contains(display)) return 0;
    previous = gPrevious;
  }
  // The previous handler runs after the lock is released, so gMutex is not held during it.
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

QuietConnection::QuietConnection(Display* display) : FDisplay(display) {
  const ybc::TYBCLock lock(gMutex);
  // Installed only by the first connection, so gPrevious always holds the handler from before.
  if (gDisplays.empty()) gPrevious = XSetErrorHandler(&Handle);
  gDisplays.insert(display);
}

QuietConnection::~QuietConnection() {
  XCloseDisplay(FDisplay);
  const ybc::TYBCLock lock(gMutex);
  gDisplays.erase(FDisplay);
  // Restored only once the last connection is gone.
  if (gDisplays.empty()) XSetErrorHandler(gPrevious);
}

}  // namespace platform::x11
