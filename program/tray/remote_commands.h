// What scripts and the desktop may ask of the running program (rest now, postpone, pause,
// resume, the main window, the status), carried out the way the tray menu does.
#pragma once

#include "platform/remote_control.h"

class TYBCOfficeMainForm;

namespace office {

// The name of the program's service, its object and interface: the AppStream id.
inline constexpr char16_t kRemoteControlName[] = u"example.chengshi.YBOffice";

// The commands on the tray window, which must outlive them.
platform::TRemoteCommands RemoteCommands(TYBCOfficeMainForm& form);

}  // namespace office
