// The windows of a rest, as the tray controller opens them for the activity and rest model:
// the reminder popup, the rest screen and the rest-now confirmation.
#pragma once

#include <cstdint>

#include "ybc_types.h"

namespace office {

// Creates the reminder popup, which frees itself when it closes; its handle.
YBCHandle CreateRemindPopup();
// Lets the popup slide in; the event loop keeps running while it moves.
void ShowRemindPopupSliding(YBCHandle popup);
// Whether the popup is still there.
bool RemindPopupExists(YBCHandle popup);
// Shows the rest screen modally for the given seconds; its modal result.
int32_t ShowRestScreen(uint16_t seconds);
// Asks whether to rest now (unless the user said never to ask again); true to rest.
bool ConfirmRestNow();
// Runs the monitor calibration guide modally; the monitor it was shown on.
uintptr_t ShowMonitorCalibration();

}  // namespace office
