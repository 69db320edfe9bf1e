// Starting another program and private working folders, for the update installer.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts file with the given arguments (an argument vector, never a shell) in a session of
// its own and does not wait for it. False when the program could not be started.
bool StartProgram(const QString& file, const QStringList& arguments);

// Creates a new folder inside parent that only the current user may enter, named prefix
// followed by random characters. Returns it ending with "/", or empty on failure.
QString CreatePrivateFolder(const QString& parent, const QString& prefix);

}  // namespace platform
