// TYBCSQLiteDatabase: one SQLite connection behind IYBCDatabase (unitYBCSQLite3).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "storage/sqlite_handles.h"

namespace ybc {

// A value bound to a statement parameter.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;

// Statements with bound parameters for the framework's own callers (configuration, log);
// not part of the binary interface. Results and codes are kept exactly as by Execute and Query.
struct IBoundStatements : IYBCInterface {
  virtual bool ExecuteBound(const QString& sql, const SqlParams& params) = 0;
  virtual ComPtr<IYBCData> QueryBound(const QString& sql, const SqlParams& params, bool& ok) = 0;
};

}  // namespace ybc

YBC_DECLARE_IID(ybc::IBoundStatements, 0xD2EA2538, 0xA064, 0x44E6, 0x93, 0x9C, 0xC5, 0x05, 0x93, 0x5F, 0xAD, 0xFE);

namespace ybc {

class TYBCSQLiteDatabase final : public TYBCInterfacedObject<IYBCDatabase, IBoundStatements> {
 public:
  // Creates the folder chain, opens or creates the file; a failed open still yields an
  // object whose operations report the failure.
  explicit TYBCSQLiteDatabase(const QString& path);
  ~TYBCSQLiteDatabase() override;

  YBCResult YBC_CALL GetLastError(int32_t* code) override;
  YBCResult YBC_CALL GetLastErrorText(YBCBStr* text) override;
  YBCResult YBC_CALL GetLastInsertRowID(int64_t* rowId) override;
  YBCResult YBC_CALL GetRowCount(int32_t* count) override;
  YBCResult YBC_CALL Execute(YBCBStr sql, YBCBool* ok) override;
  YBCResult YBC_CALL Query(YBCBStr sql, IYBCData** rows, YBCBool* ok) override;
  YBCResult YBC_CALL TableExists(YBCBStr name, YBCBool* exists) override;
  YBCResult YBC_CALL UpdateBlob(YBCBStr table, YBCBStr field, YBCBStr condition, IStream* stream, YBCBool* ok) override;

  bool ExecuteBound(const QString& sql, const SqlParams& params) override;
  ComPtr<IYBCData> QueryBound(const QString& sql, const SqlParams& params, bool& ok) override;

  // Switches the file to write-ahead logging, so that a process killed while writing leaves
  // an intact file, with synchronous=NORMAL, so that a commit does not wait for the disk (a
  // power loss may lose the last commits). The stored result code is left as it was.
  bool UseWriteAheadLog();

  // The Chinese description of an SQLite primary result code; empty for codes not described.
  static QString ErrorText(int32_t code);
  // How many connections of this process are open on the file.
  static int OpenConnections(const QString& path);

 private:
  bool Prepare(SQLiteStatement& statement, const QString& sql, const SqlParams& params);
  // Steps through the rows; with collect false only counts them.
  ComPtr<IYBCData> RunQuery(const QString& sql, const SqlParams& params, bool collect, bool& ok);

  SQLiteConnection FConnection;
  int32_t FLastResult = 0;
  int32_t FOpenResult = 0;  // what opening the file gave
  int32_t FRowCount = 0;
  QString FOpenKey;  // the file's key among this process's open connections; empty when none
};

// The name as a quoted SQL identifier ("name" with every '"' doubled), so that any text names
// exactly one table or column. SQLite's brackets have no escape for "]", so they cannot.
QString QuoteIdentifier(const QString& name);

}  // namespace ybc
