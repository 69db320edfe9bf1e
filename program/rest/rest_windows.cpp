#include "rest_windows.h"

#include "office_windows.h"

// First cut: the rest windows are not built yet; a rest ends at once.
namespace office {

YBCHandle CreateRemindPopup() { return 0; }
void ShowRemindPopupSliding(YBCHandle) {}
bool RemindPopupExists(YBCHandle) { return false; }
int32_t ShowRestScreen(uint16_t) { return kRestStoppedByUser; }
bool ConfirmRestNow() { return true; }
uintptr_t ShowMonitorCalibration() { return 0; }

}  // namespace office
