#include "platform/x11_quiet_connection.h"

#include <mutex>
#include <set>

namespace platform::x11 {

namespace {

std::mutex gMutex;
std::set<Display*> gDisplays;
XErrorHandler gPrevious = nullptr;

int Handle(Display* display, XErrorEvent* error) {
  XErrorHandler previous = nullptr;
  {
    const std::lock_guard lock(gMutex);
    if (gDisplays.contains(display)) return 0;
    previous = gPrevious;
  }
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

QuietConnection::QuietConnection(Display* display) : FDisplay(display) {
  const std::lock_guard lock(gMutex);
  if (gDisplays.empty()) gPrevious = XSetErrorHandler(&Handle);
  gDisplays.insert(display);
}

QuietConnection::~QuietConnection() {
  XCloseDisplay(FDisplay);
  const std::lock_guard lock(gMutex);
  gDisplays.erase(FDisplay);
  if (gDisplays.empty()) XSetErrorHandler(gPrevious);
}

}  // namespace platform::x11
