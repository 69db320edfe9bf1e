/*
 * Reads and writes configuration text in the YBC_CONFIG table, preferring the application database
 * and using the master database when no application connection can be had. In the master table
 * rows are also scoped by the manager's application ID. A read that finds no row writes the
 * default back before returning it, so the setting has a row after its first read. A write is an
 * update, followed by an insert only when the row count reports that the update changed no row.
 */
#include "storage/db_config.h"

#include <optional>
#include <stdexcept>

#include "base/text.h"
#include "storage/sqlite_database.h"

namespace ybc {

using namespace Qt::StringLiterals;

namespace {

// The ident comes first in the stored key: section "Main" with ident "Width" gives "Width.Main".
QString StoredKey(const QString& section, const QString& ident) { return ident + u'.' + section; }

// The first value of the first row as text, when the select found a row.
std::optional<QString> FirstValue(const ComPtr<IYBCDatabase>& database, const ComPtr<IYBCData>& rows, bool ok) {
  // The count is the database's own record of the select that was just run. A failed select or one
  // that reached no row yields nullopt, and only the first column of the first row is read.
  int32_t count = 0;
  Check(database->GetRowCount(&count));
  if (!ok || count <= 0 || !rows) return std::nullopt;
  BStr value;
  Check(rows->GetStringAt(0, value.Out()));
  return FromBStr(value);
}

}  // namespace

TYBCDBConfig::TYBCDBConfig(ComPtr<IYBCManager> manager, const QLocale& locale)
    : TYBCCustomConfig(locale), FManager(std::move(manager)) {}

// A new connection is asked for on each call. When the manager gives none, it is asked to reset
// the application database, and a nil result from that too is handed back so the callers fall back
// on the master database.
ComPtr<IYBCDatabase> TYBCDBConfig::AppDatabase() {
  ComPtr<IYBCDatabase> database;
  Check(FManager->OpenAppDatabase(database.Out()));
  if (!database) Check(FManager->ResetAppDatabase(database.Out()));
  return database;
}

ComPtr<IYBCDatabase> TYBCDBConfig::MasterDatabase() {
  // Attach adopts the reference that GetMasterDatabase returns; a nil result throws here, so no
  // master operation runs without a connection.
  auto database = ComPtr<IYBCDatabase>::Attach(FManager->GetMasterDatabase());
  if (!database) throw std::runtime_error("no master database");
  return database;
}

QString TYBCDBConfig::ReadValue(const QString& section, const QString& ident, const QString& def) {
  const ComPtr<IYBCDatabase> database = AppDatabase();
  // Without an application database the whole read, default write-back included, goes to the
  // master table for this application.
  if (!database) return ReadMasterValue(section, ident, def);
  bool ok = false;
  const auto rows = database.Query<IBoundStatements>()->QueryBound(u"select Value from YBC_CONFIG where Ident = ?"_s,
                                                                   {StoredKey(section, ident)}, ok);
  if (const auto value = FirstValue(database, rows, ok)) return *value;
  // A missing value, or a select that failed, stores the default and returns it, so the next read
  // finds a row.
  WriteValue(section, ident, def);
  return def;
}

void TYBCDBConfig::WriteValue(const QString& section, const QString& ident, const QString& value) {
  const ComPtr<IYBCDatabase> database = AppDatabase();
  if (!database) return WriteMasterValue(section, ident, value);
  const auto statements = database.Query<IBoundStatements>();
  const QString key = StoredKey(section, ident);
  // GetRowCount then gives the rows this update changed. Zero means no row had this key, so the
  // insert adds one. A failed update also leaves the count at zero and so leads to the insert.
  statements->ExecuteBound(u"update YBC_CONFIG set Value = ? where Ident = ?"_s, {value, key});
  int32_t changed = 0;
  Check(database->GetRowCount(&changed));
  if (changed == 0) statements->ExecuteBound(u"insert into YBC_CONFIG (Ident, Value) values (?, ?)"_s, {key, value});
}

QString TYBCDBConfig::ReadMasterValue(const QString& section, const QString& ident, const QString& def) {
  // Master rows carry the manager's application ID, so applications sharing the master database
  // keep separate values under the same key.
  const ComPtr<IYBCDatabase> database = MasterDatabase();
  bool ok = false;
  const auto rows =
      database.Query<IBoundStatements>()->QueryBound(u"select Value from YBC_CONFIG where AppID = ? and Ident = ?"_s,
                                                     {int64_t(FManager->GetAppID()), StoredKey(section, ident)}, ok);
  if (const auto value = FirstValue(database, rows, ok)) return *value;
  WriteMasterValue(section, ident, def);
  return def;
}

void TYBCDBConfig::WriteMasterValue(const QString& section, const QString& ident, const QString& value) {
  const ComPtr<IYBCDatabase> database = MasterDatabase();
  const auto statements = database.Query<IBoundStatements>();
  const QString key = StoredKey(section, ident);
  statements->ExecuteBound(u"update YBC_CONFIG set Value = ? where AppID = ? and Ident = ?"_s,
                           {value, int64_t(FManager->GetAppID()), key});
  int32_t changed = 0;
  Check(database->GetRowCount(&changed));
  // As in WriteValue, zero changed rows means this application has no row for the key yet.
  if (changed == 0) {
    statements->ExecuteBound(u"insert into YBC_CONFIG (AppID, Ident, Value) values (?, ?, ?)"_s,
                             {int64_t(FManager->GetAppID()), key, value});
  }
}

}  // namespace ybc
