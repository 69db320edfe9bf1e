// Bringing a top-level window of any process to the front.
#pragma once

#include <cstdint>

namespace platform {

// Restores the window when it is minimised and makes it the active window. True when it is
// the active window afterwards; false without a display or for a window that does not exist.
bool ActivateWindow(uintptr_t window);

}  // namespace platform
