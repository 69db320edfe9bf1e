// Install helpers (unitYBCInstall): the startup entry that starts the program at logon, as an
// XDG autostart desktop entry, and the install folder kept in the user's settings.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The startup entry's file name in the startup folder.
inline const QString kAutoRunEntryName = QStringLiteral("伏案宝.desktop");

// Writes LinkFile as a desktop entry that runs Target with Arguments in Target's folder,
// with Description as its comment and Target as its icon; the folder is created when
// missing. False on any failure, also for a target that cannot be written safely.
bool CreateShortcut(const QString& linkFile, const QString& target, const QStringList& arguments,
                    const QString& description);

// Writes a text value into group Section of the user's "澄石工作室" settings.
void WriteInstallValue(const QString& section, const QString& name, const QString& value);

}  // namespace platform
