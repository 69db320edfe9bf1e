// Opens the framework's own databases (master and application): write-ahead logging, and a
// file found damaged on its first open in this process is moved aside for a fresh one, and
// that is said.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <set>

#include "platform/mutex.h"
#include "storage/sqlite_database.h"

namespace ybc {

class TYBCDatabaseOpener {
 public:
  using NowFunction = std::function<QDateTime()>;
  // Gets one line about each damaged file set aside.
  using ReportFunction = std::function<void(const QString& line)>;
  explicit TYBCDatabaseOpener(NowFunction now = &QDateTime::currentDateTime, ReportFunction report = {});

  ComPtr<TYBCSQLiteDatabase> Open(const QString& path);
  // The file was deleted or replaced: check it again on its next open.
  void Forget(const QString& path);

  // True when SQLite reads the file as no database or finds it failing its integrity check.
  // A missing, empty, locked or unreadable file is not called damaged.
  static bool IsDamaged(const QString& path);
  // Renames the file (and its write-ahead log) to path + ".damaged-<time>" and drops its
  // shared-memory index; returns the new name, or empty when the file could not be moved.
  QString MoveAside(const QString& path) const;

 private:
  NowFunction FNow;
  ReportFunction FReport;
  TYBCMutex FMutex;
  std::set<QString> FChecked YBC_GUARDED_BY(FMutex);
};

// Deletes the database file with its write-ahead log and shared-memory index; a log left
// behind would be replayed into the next file created under that name.
bool RemoveDatabaseFile(const QString& path);

}  // namespace ybc
