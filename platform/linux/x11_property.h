// Reading window properties on an X connection of the platform layer.
#pragma once

#include <vector>

#include <X11/Xlib.h>

namespace platform::x11 {

// The 32-bit items of a window property, or nothing when it is absent, of another type or
// the window is gone.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type);

}  // namespace platform::x11
