// The command line that speaks to the running program: --rest-now, --pause MINUTES, --resume
// and --status.
#pragma once

#include <QStringList>
#include <optional>

namespace office {

// Carries out the first of those options in the arguments (the program's name first) and gives
// the exit status: 0 done, 1 no instance runs, 2 refused or a bad argument (said on standard
// error). nullopt when the arguments hold none of them.
std::optional<int> RunRemoteCommandLine(const QStringList& arguments);

}  // namespace office
