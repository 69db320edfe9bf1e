// The desktop's screen saver state.
#pragma once

namespace platform {

// Whether the screen saver is running now; false without a display.
bool ScreenSaverRunning();

}  // namespace platform
