/*
 * Writes freedesktop desktop entries for shortcuts, checks whether an autostart entry is enabled,
 * and stores install values through QSettings. CreateShortcut refuses relative targets and any
 * text with a line break. It builds the Exec line by quoting each argument, escapes backslashes
 * once more for the entry's value layer, and writes through QSaveFile. AutoRunEntryActive scans
 * only the main group, within fixed limits, for the keys that disable an entry. AutoRunTarget uses
 * an installed launcher in place of the program when the program's folder layout matches.
 */
#include "platform/install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace platform {

namespace {

// A value of a desktop entry: backslashes are escaped, line breaks are not allowed.
QString EntryValue(const QString& text) {
  QString value = text;
  // Example: the argument a"b becomes "a\"b" in Exec, and this doubling turns it into "a\\"b" in
  // the file, which readers unescape back in the same two steps.
  value.replace(u'\\', QStringLiteral("\\\\"));
  return value;
}

// One argument of the Exec key: quoted when it holds a reserved character, with the
// characters that stay special inside quotes escaped, and "%" doubled (field codes).
QString ExecArgument(const QString& argument) {
  static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
  // An empty argument is quoted, so it stays in Exec as "".
  bool quote = argument.isEmpty();
  for (const QChar c : argument) quote = quote || reserved.contains(c);
  QString text;
  for (const QChar c : argument) {
    if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) text += u'\\';
    text += c;
    // Doubled even outside quotes: 50% becomes 50%%, so it is not read as a field code.
    if (c == u'%') text += u'%';
  }
  return quote ? u'"' + text + u'"' : text;
}

bool HasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

}  // namespace

TAutoRunTarget AutoRunTarget(const QString& programFile) {
  const QString folder = QFileInfo(programFile).absolutePath();
  // When the program sits in a lib subfolder of that name, the launcher of the same name two
  // levels up under bin is used, but only if it is an executable file.
  if (folder.endsWith(QStringLiteral("/lib/yboffice"))) {
    const QFileInfo launcher(QDir::cleanPath(folder + QStringLiteral("/../../bin/yboffice")));
    if (launcher.isFile() && launcher.isExecutable()) {
      return {launcher.absoluteFilePath(), QStringLiteral("example.chengshi.YBOffice")};
    }
  }
  // Otherwise the program file serves as both the command and the identifier.
  return {programFile, programFile};
}

bool CreateShortcut(const QString& linkFile, const QString& target, const QStringList& arguments,
                    const QString& description, const QString& icon) {
  // Exec and Path need an absolute target, because the entry may run from any working folder.
  if (target.isEmpty() || QDir::isRelativePath(target)) return false;
  QStringList texts = arguments;
  texts << linkFile << target << description << icon;
  for (const QString& text : texts) {
    if (HasLineBreak(text)) return false;
  }
  QString exec = ExecArgument(target);
  for (const QString& argument : arguments) exec += u' ' + ExecArgument(argument);

  const QFileInfo link(linkFile);
  // mkpath succeeds when the folders already exist, so an existing folder is not an error.
  if (!QDir().mkpath(link.absolutePath())) return false;
  QSaveFile file(linkFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QString entry =
      QStringLiteral(
          "[Desktop Entry]\n"
          "Type=Application\n"
          "Name=%1\n"
          "Comment=%2\n"
          "Exec=%3\n"
          "Path=%4\n"
          "Icon=%5\n"
          "Terminal=false\n")
          .arg(EntryValue(link.completeBaseName()), EntryValue(description), EntryValue(exec),
               EntryValue(QFileInfo(target).absolutePath()), EntryValue(icon.isEmpty() ? target : icon));
  file.write(entry.toUtf8());
  // QSaveFile replaces the old file only if every write succeeded; on failure commit returns false
  // and the previous entry stays.
  return file.commit();
}

bool AutoRunEntryActive(const QString& linkFile) {
  QFile file(linkFile);
  // A missing or unreadable file counts as inactive; a readable entry with neither disabling key
  // counts as active.
  if (!QFileInfo(linkFile).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  bool inMainGroup = false;
  // An entry is a few lines; a huge file is not read whole.
  for (int lines = 0; lines < 1000 && !file.atEnd(); ++lines) {
    // A line longer than the read limit comes in pieces, and each piece counts toward the 1000.
    const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
    // Keys under any other group, such as action groups, are ignored until [Desktop Entry] appears
    // again.
    if (line.startsWith(u'[')) {
      inMainGroup = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    // Only the exact lowercase values disable an entry; True or 0 do not.
    if (key == QStringLiteral("Hidden") && value == QStringLiteral("true")) return false;
    if (key == QStringLiteral("X-GNOME-Autostart-enabled") && value == QStringLiteral("false")) return false;
  }
  return true;
}

void WriteInstallValue(const QString& section, const QString& name, const QString& value) {
  // Stored per user in the platform's native settings format under a fixed organization name; sync
  // writes the value out before returning.
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("澄石工作室"));
  settings.beginGroup(section);
  settings.setValue(name, value);
  settings.endGroup();
  settings.sync();
}

}  // namespace platform
