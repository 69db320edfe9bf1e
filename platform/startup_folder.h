// Where programs that start at logon are named.
#pragma once

#include <QString>

namespace platform {

// The user's autostart folder with a trailing "/", empty when the user's configuration
// folder is unknown. The folder may not exist yet.
QString StartupFolder();

}  // namespace platform
