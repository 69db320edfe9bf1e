// Install helpers (unitYBCInstall): the startup entry that starts the program at logon, as an
// XDG autostart desktop entry, and the install folder kept in the user's settings.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The startup entry's file name in the startup folder.
inline const QString kAutoRunEntryName = QStringLiteral("伏案宝.desktop");

// What the startup entry starts. An installed program (<prefix>/lib/yboffice/YBOffice with its
// launcher <prefix>/bin/yboffice) starts through the launcher, which prepares the session for
// it, and shows the desktop's icon; any other program file (a build folder) starts itself.
struct TAutoRunTarget {
  QString File;
  QString Icon;  // an icon name of the theme, or a file
};
TAutoRunTarget AutoRunTarget(const QString& programFile);

// Writes LinkFile as a desktop entry that runs Target with Arguments in Target's folder,
// with Description as its comment and Icon (Target when empty) as its icon; the folder is
// created when missing. False on any failure, also for a target that cannot be written safely.
bool CreateShortcut(const QString& linkFile, const QString& target, const QStringList& arguments,
                    const QString& description, const QString& icon = {});

// Whether the startup entry is there and in force: the desktop's own startup settings remove
// it, or keep it switched off with Hidden=true or X-GNOME-Autostart-enabled=false.
bool AutoRunEntryActive(const QString& linkFile);

// Writes a text value into group Section of the user's "澄石工作室" settings.
void WriteInstallValue(const QString& section, const QString& name, const QString& value);

}  // namespace platform
