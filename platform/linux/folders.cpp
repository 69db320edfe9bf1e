/*
 * Gives the Linux answers for standard folders, each non-empty path ending in a slash; the system
 * and Windows folders are fixed paths.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString WithSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(u'/')) return path;
  return path + u'/';
}

}  // namespace

QString DocumentsFolder() {
  // With HOME unset, returns empty instead of Qt's fallback location.
  if (qEnvironmentVariableIsEmpty("HOME")) return {};
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString TempFolder() { return WithSlash(QDir::tempPath()); }

QString SystemFolder() { return QStringLiteral("/usr/lib/"); }

QString WindowsFolder() { return QStringLiteral("/"); }

QString ApplicationFile() {
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  // The target of /proc/self/exe is the running executable's absolute path; it is empty when the
  // link cannot be read.
  return exe.symLinkTarget();
}

}  // namespace platform
