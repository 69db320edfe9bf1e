/*
 * Opens SQLite databases in write-ahead log mode, inspecting each absolute path at most once until
 * Forget is called for it. A file that fails the integrity check, and that no connection here
 * holds, is renamed aside together with its log. The report callback is then told, and a fresh
 * database is opened under the original name. RemoveDatabaseFile deletes a database with its side
 * files.
 */
#include "storage/database_opener.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace ybc {

using namespace Qt::StringLiterals;

TYBCDatabaseOpener::TYBCDatabaseOpener(NowFunction now, ReportFunction report)
    : FNow(std::move(now)), FReport(std::move(report)) {}

ComPtr<TYBCSQLiteDatabase> TYBCDatabaseOpener::Open(const QString& path) {
  const QString key = QFileInfo(path).absoluteFilePath();
  bool check = false;
  {
    TYBCLock lock(FMutex);
    // insert returns true only on the first open of a path; the lock covers the set alone.
    check = FChecked.insert(key).second;
  }
  // Only a file nobody here holds is inspected and moved.
  if (check && TYBCSQLiteDatabase::OpenConnections(path) == 0 && IsDamaged(path)) {
    const QString aside = MoveAside(path);
    if (FReport) {
      FReport(aside.isEmpty() ? u"YBCFramework: the damaged database "_s + path + u" could not be set aside"_s
                              : u"YBCFramework: the damaged database "_s + path + u" was set aside as "_s + aside +
                                    u"; a new one takes its place"_s);
    }
  }
  auto database = MakeObject<TYBCSQLiteDatabase, TYBCSQLiteDatabase>(path);
  database->UseWriteAheadLog();
  return database;
}

void TYBCDatabaseOpener::Forget(const QString& path) {
  TYBCLock lock(FMutex);
  FChecked.erase(QFileInfo(path).absoluteFilePath());
}

bool TYBCDatabaseOpener::IsDamaged(const QString& path) {
  const QFileInfo info(path);
  // A missing or empty file counts as sound; a new database is made from it.
  if (!info.isFile() || info.size() == 0) return false;
  SQLiteConnection connection;
  if (connection.Open(path.toUtf8().constData(), SQLITE_OPEN_READWRITE) != SQLITE_OK) return false;
  // Waits up to ten seconds for a lock held elsewhere before the check fails.
  sqlite3_busy_timeout(connection.Get(), 10000);
  SQLiteStatement statement;
  const char sql[] = "PRAGMA integrity_check";
  int result = statement.Prepare(connection.Get(), sql, int(sizeof(sql) - 1));
  if (result == SQLITE_OK) result = sqlite3_step(statement.Get());
  // Only a not-a-database or corruption result marks damage; busy and other errors do not.
  if (result == SQLITE_NOTADB || result == SQLITE_CORRUPT) return true;
  if (result != SQLITE_ROW) return false;
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
  return verdict == nullptr || std::strcmp(verdict, "ok") != 0;
}

QString TYBCDatabaseOpener::MoveAside(const QString& path) const {
  const QString stem = path + u".damaged-"_s + FNow().toString(u"yyyyMMdd-HHmmss"_s);
  QString target = stem;
  // The first free name wins: the timestamped stem, then "-2", "-3" and so on, also skipping names
  // whose "-wal" file exists.
  for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + u"-wal"_s); ++n) {
    target = stem + u'-' + QString::number(n);
  }
  if (!QFile::rename(path, target)) return {};
  if (QFileInfo::exists(path + u"-wal"_s)) QFile::rename(path + u"-wal"_s, target + u"-wal"_s);
  QFile::remove(path + u"-shm"_s);
  return target;
}

bool RemoveDatabaseFile(const QString& path) {
  QFile::remove(path);
  // Side files are removed only once the main file is gone, so a database that could not be
  // deleted keeps its log.
  const bool gone = !QFileInfo::exists(path);
  if (gone) {
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    QFile::remove(path + u"-journal"_s);
  }
  return gone;
}

}  // namespace ybc
