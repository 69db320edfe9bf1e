// An X connection whose errors are ignored, closed with the object. Xlib reports errors to one
// process-wide handler, which by default ends the process; windows may vanish at any moment
// while they are looked at, so errors on these connections are ignored, and those of other
// connections go to the handler that was there before.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class QuietConnection {
 public:
  explicit QuietConnection(Display* display);
  QuietConnection(const QuietConnection&) = delete;
  QuietConnection& operator=(const QuietConnection&) = delete;
  // Closing reports errors still on their way, so the connection stays quiet until it is shut.
  ~QuietConnection();

  Display* Get() const { return FDisplay; }

 private:
  Display* FDisplay;
};

}  // namespace platform::x11
