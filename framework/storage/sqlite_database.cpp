/*
 * Wraps one SQLite connection per object behind the database interface. Each statement prepares
 * the first statement of its text, binds parameters by position and steps it, and the SQLite
 * result code is kept in a field, together with a row count, for the Get methods to read back.
 * Query results become a chain of data objects, one per row, with each column stored under its
 * name by SQLite type. A process-wide count of connections per file, keyed by canonical path, goes
 * up when an open succeeds and down in the destructor, so other code can ask whether a file is in
 * use. A failed open is reported as the error of each statement that passes through Prepare.
 */
#include "storage/sqlite_database.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <map>

#include "abi/ybc_memory_stream.h"
#include "base/parameters.h"
#include "base/text.h"
#include "data/data.h"
#include "platform/mutex.h"
#include "platform/never_destroyed.h"

namespace ybc {

using namespace Qt::StringLiterals;

namespace {

// Milliseconds SQLite keeps retrying a locked file before a statement fails as busy.
constexpr int kBusyTimeoutMs = 10000;

// The files this process has connections open on, so that a file still in use is never
// deleted or replaced under a live connection.
class OpenFiles {
 public:
  void Add(const QString& key) {
    TYBCLock lock(FMutex);
    // A count, not a set: two connections on one file need two removals before the file counts as
    // closed.
    ++FCounts[key];
  }
  void Remove(const QString& key) {
    TYBCLock lock(FMutex);
    // Removing a key that has no entry does nothing. The entry is erased at zero, so a closed file
    // leaves no entry and Count gives 0.
    if (auto it = FCounts.find(key); it != FCounts.end() && --it->second == 0) FCounts.erase(it);
  }
  int Count(const QString& key) const {
    TYBCLock lock(FMutex);
    const auto it = FCounts.find(key);
    return it == FCounts.end() ? 0 : it->second;
  }

 private:
  mutable TYBCMutex FMutex;
  std::map<QString, int> FCounts YBC_GUARDED_BY(FMutex);
};

// Never destroyed: connections closed in the library's end sequence still leave it.
OpenFiles& Files() {
  static platform::NeverDestroyed<OpenFiles> files;
  return files.Get();
}

QString FileKey(const QString& path) {
  const QFileInfo info(path);
  // canonicalFilePath resolves links and is empty for a file that is not on disk. In that case the
  // cleaned absolute path is used, so "data/../app.db" and "app.db" in the same folder give one
  // key.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// UTF-8 from SQLite; a byte sequence that is not valid UTF-8 becomes the empty text.
QString FromUtf8(const char* bytes, qsizetype length) {
  if (bytes == nullptr || length <= 0) return {};
  // The decoder is checked after the whole text, so one invalid byte anywhere discards the whole
  // text, not only the bad part.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(bytes, length));
  return decoder.hasError() ? QString() : text;
}

// Only A to Z are lowered, as SQLite's built-in lower() does without ICU. Both sides of the
// TableExists comparison therefore fold the same way, and a letter such as "Ä" is left unchanged
// on both.
QString AsciiLower(const QString& text) {
  QString lower = text;
  for (QChar& c : lower) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return lower;
}

// The caller passes 1-based positions, as SQLite expects. Text is bound as UTF-8 and blobs as raw
// bytes, both with SQLITE_TRANSIENT, so SQLite copies them before the temporary buffers are freed.
int Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
  struct Binder {
    sqlite3_stmt* Statement;
    int Index;
    int operator()(std::nullptr_t) const { return sqlite3_bind_null(Statement, Index); }
    int operator()(int64_t v) const { return sqlite3_bind_int64(Statement, Index, v); }
    int operator()(double v) const { return sqlite3_bind_double(Statement, Index, v); }
    int operator()(const QString& v) const {
      const QByteArray bytes = v.toUtf8();
      return sqlite3_bind_text64(Statement, Index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    int operator()(const QByteArray& v) const {
      return sqlite3_bind_blob64(Statement, Index, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
    }
  };
  return std::visit(Binder{statement, index}, value);
}

// One column into the row object, by its SQLite type.
void StoreColumn(IYBCData* row, sqlite3_stmt* statement, int column) {
  // A missing name pointer becomes length 0, which FromUtf8 turns into an empty name.
  const char* rawName = sqlite3_column_name(statement, column);
  const qsizetype nameLength = rawName == nullptr ? 0 : qsizetype(std::strlen(rawName));
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      Check(row->SetInt64(QBStr(FromUtf8(rawName, nameLength)), sqlite3_column_int64(statement, column)));
      break;
    case SQLITE_FLOAT:
      Check(row->SetFloat(QBStr(FromUtf8(rawName, nameLength)), sqlite3_column_double(statement, column)));
      break;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const int bytes = sqlite3_column_bytes(statement, column);
      Check(row->SetString(QBStr(FromUtf8(rawName, nameLength)), QBStr(FromUtf8(text, bytes))));
      break;
    }
    case SQLITE_BLOB: {
      // A zero-length blob may come back as a null pointer, hence the empty vector. The stream is
      // left positioned at its end.
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
      const int bytes = sqlite3_column_bytes(statement, column);
      auto stream = MakeObject<MemoryStream, IStream>(blob == nullptr ? std::vector<uint8_t>()
                                                                      : std::vector<uint8_t>(blob, blob + bytes));
      Check(stream->Seek(0, YBC_STREAM_SEEK_END, nullptr));
      Check(row->SetStream(QBStr(FromUtf8(rawName, nameLength)), stream.Get()));
      break;
    }
    default: {
      // Null: the name is read in the system's code page (the locale's character set here).
      const Variant null = Variant::Null();
      Check(row->SetVariant(QBStr(QString::fromLocal8Bit(rawName, nameLength)), &null.Get()));
      break;
    }
  }
}

}  // namespace

QString QuoteIdentifier(const QString& name) {
  QString quoted = name;
  // Doubling each quote keeps the text a single identifier: a"b becomes "a""b".
  quoted.replace(u"\""_s, u"\"\""_s);
  return u'"' + quoted + u'"';
}

TYBCSQLiteDatabase::TYBCSQLiteDatabase(const QString& path) {
  // Creating the folder chain first lets SQLITE_OPEN_CREATE make the file in a folder that does
  // not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  FLastResult = FConnection.Open(path.toUtf8().constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  FOpenResult = FLastResult;
  // FOpenResult keeps the result of the open itself, while FLastResult is then overwritten by the
  // busy-timeout call. On a failed open FOpenKey stays empty, so the destructor never lowers a
  // count it did not raise.
  if (FLastResult == SQLITE_OK) {
    FLastResult = sqlite3_busy_timeout(FConnection.Get(), kBusyTimeoutMs);
    FOpenKey = FileKey(path);
    Files().Add(FOpenKey);
  }
  FRowCount = 0;
}

TYBCSQLiteDatabase::~TYBCSQLiteDatabase() {
  if (!FOpenKey.isEmpty()) Files().Remove(FOpenKey);
}

int TYBCSQLiteDatabase::OpenConnections(const QString& path) { return Files().Count(FileKey(path)); }

// Only the primary codes 1 to 26, 100 and 101 have text. Any other value, extended codes included,
// gives the empty text.
QString TYBCSQLiteDatabase::ErrorText(int32_t code) {
  switch (code) {
    case 1:
      return u"SQL 错误或数据库句柄丢失"_s;
    case 2:
      return u"SQLite 内部逻辑错误"_s;
    case 3:
      return u"访问权限被拒绝"_s;
    case 4:
      return u"回调例程请求中止"_s;
    case 5:
      return u"数据库文件被锁定"_s;
    case 6:
      return u"数据库中的一个表被锁定"_s;
    case 7:
      return u"malloc() 失败"_s;
    case 8:
      return u"尝试写一个只读数据库"_s;
    case 9:
      return u"操作被 sqlite3_interrupt() 终止"_s;
    case 10:
      return u"发生了某种磁盘 I/O 错误"_s;
    case 11:
      return u"数据库磁盘映像格式错误"_s;
    case 12:
      return u"（内部消息）表或记录没有找到"_s;
    case 13:
      return u"数据库已满，插入失败"_s;
    case 14:
      return u"无法打开数据库文件"_s;
    case 15:
      return u"数据库锁定协议错误"_s;
    case 16:
      return u"数据库是空的"_s;
    case 17:
      return u"数据库模式改变"_s;
    case 18:
      return u"对于表中一行记录而言数据太多"_s;
    case 19:
      return u"由于约束冲突中止"_s;
    case 20:
      return u"数据类型不匹配"_s;
    case 21:
      return u"库使用不当"_s;
    case 22:
      return u"使用服务器操作系统不支持的功能"_s;
    case 23:
      return u"授权拒绝"_s;
    case 24:
      return u"辅助数据库格式错误"_s;
    case 25:
      return u"sqlite3_bind() 的第二个参数超出范围"_s;
    case 26:
      return u"打开的文件不是数据库文件"_s;
    case 100:
      return u"sqlite3_step() 有另一记录行就绪"_s;
    case 101:
      return u"sqlite3_step() 已经执行完毕"_s;
    default:
      return {};
  }
}

YBCResult TYBCSQLiteDatabase::GetLastError(int32_t* code) {
  return Guard([&] { ClearOut(code) = FLastResult; });
}

YBCResult TYBCSQLiteDatabase::GetLastErrorText(YBCBStr* text) {
  return Guard([&] {
    ClearOut(text);
    *text = ToBStr(ErrorText(FLastResult));
  });
}

YBCResult TYBCSQLiteDatabase::GetLastInsertRowID(int64_t* rowId) {
  return Guard([&] {
    ClearOut(rowId);
    // Without a handle the cleared value is reported. With one, the id is that of the connection's
    // last insert, whichever statement made it.
    if (FConnection.Get() != nullptr) *rowId = sqlite3_last_insert_rowid(FConnection.Get());
  });
}

YBCResult TYBCSQLiteDatabase::GetRowCount(int32_t* count) {
  // The count is whatever the last ExecuteBound or RunQuery set: rows changed by a statement, rows
  // stepped by a query, and zero when preparing failed.
  return Guard([&] { ClearOut(count) = FRowCount; });
}

// No parameters are bound, so any ? placeholders in the text read as NULL.
YBCResult TYBCSQLiteDatabase::Execute(YBCBStr sql, YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    *ok = YBCFromBool(ExecuteBound(FromBStr(sql), {}));
  });
}

YBCResult TYBCSQLiteDatabase::Query(YBCBStr sql, IYBCData** rows, YBCBool* ok) {
  return Guard([&] {
    ClearOut(rows);
    ClearOut(ok);
    bool succeeded = false;
    *rows = QueryBound(FromBStr(sql), {}, succeeded).Detach();
    *ok = YBCFromBool(succeeded);
  });
}

YBCResult TYBCSQLiteDatabase::TableExists(YBCBStr name, YBCBool* exists) {
  return Guard([&] {
    ClearOut(exists);
    bool ok = false;
    // Rows are only counted here, not collected. As a side effect, the stored row count and result
    // code are those of this lookup afterwards.
    RunQuery(u"select sql from sqlite_master where type = 'table' and lower(name) = ?"_s, {AsciiLower(FromBStr(name))},
             false, ok);
    *exists = YBCFromBool(ok && FRowCount > 0);
  });
}

YBCResult TYBCSQLiteDatabase::UpdateBlob(YBCBStr table, YBCBStr field, YBCBStr condition, IStream* stream,
                                         YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    // Table and field are quoted, but condition is inserted as written, so it must be a complete
    // where clause by itself.
    const QString sql = u"update "_s + QuoteIdentifier(FromBStr(table)) + u" set "_s +
                        QuoteIdentifier(FromBStr(field)) + u" = ? where "_s + FromBStr(condition);
    SQLiteStatement statement;
    // Preparing comes before the stream check, so a bad statement reports its SQLite code, and a
    // null stream throws only when the SQL prepared.
    if (!Prepare(statement, sql, {})) return;
    if (stream == nullptr) throw std::invalid_argument("no stream");
    uint64_t end = 0;
    Check(stream->Seek(0, YBC_STREAM_SEEK_END, &end));
    std::vector<uint8_t> buffer(static_cast<uint32_t>(end));  // the low 32 bits of the size
    Check(stream->Seek(0, YBC_STREAM_SEEK_SET, nullptr));
    uint32_t filled = 0;
    // The loop reads until the buffer is full or a read returns nothing. The bytes actually filled
    // are what is bound, so a short stream stores only what it gave.
    while (filled < buffer.size()) {
      uint32_t read = 0;
      Check(stream->Read(buffer.data() + filled, uint32_t(buffer.size()) - filled, &read));
      if (read == 0) break;
      filled += read;
    }
    FLastResult = sqlite3_bind_blob64(statement.Get(), 1, buffer.data(), filled, SQLITE_TRANSIENT);
    if (FLastResult != SQLITE_OK) return;
    // Only SQLITE_DONE counts as success; this method leaves the stored row count unchanged.
    FLastResult = sqlite3_step(statement.Get());
    *ok = YBCFromBool(FLastResult == SQLITE_DONE);
  });
}

bool TYBCSQLiteDatabase::Prepare(SQLiteStatement& statement, const QString& sql, const SqlParams& params) {
  // A connection that never opened keeps saying why, rather than that it was misused.
  if (FOpenResult != SQLITE_OK) {
    FLastResult = FOpenResult;
    return false;
  }
  const QByteArray text = sql.toUtf8();
  // The byte length is passed, so no terminator is needed; text after the first statement is
  // ignored.
  FLastResult = statement.Prepare(FConnection.Get(), text.constData(), int(text.size()));
  if (FLastResult != SQLITE_OK) return false;
  // A text without a statement (blank, only a comment): stepping nothing is a misuse.
  if (statement.Get() == nullptr) {
    FLastResult = SQLITE_MISUSE;
    return false;
  }
  // Extra parameters fail with SQLITE_RANGE from the bind call, while positions with no parameter
  // stay NULL.
  for (size_t i = 0; i < params.size(); ++i) {
    FLastResult = Bind(statement.Get(), int(i + 1), params[i]);
    if (FLastResult != SQLITE_OK) return false;
  }
  return true;
}

bool TYBCSQLiteDatabase::ExecuteBound(const QString& sql, const SqlParams& params) {
  // The count is reset first, so any failure leaves zero. A statement that yields a row returns
  // false, because only SQLITE_DONE counts as success.
  FRowCount = 0;
  SQLiteStatement statement;
  if (!Prepare(statement, sql, params)) return false;
  FLastResult = sqlite3_step(statement.Get());
  if (FLastResult != SQLITE_DONE) return false;
  FRowCount = sqlite3_changes(FConnection.Get());
  return true;
}

ComPtr<IYBCData> TYBCSQLiteDatabase::QueryBound(const QString& sql, const SqlParams& params, bool& ok) {
  return RunQuery(sql, params, true, ok);
}

ComPtr<IYBCData> TYBCSQLiteDatabase::RunQuery(const QString& sql, const SqlParams& params, bool collect, bool& ok) {
  ok = false;
  FRowCount = 0;
  ComPtr<IYBCData> rows;
  SQLiteStatement statement;
  if (!Prepare(statement, sql, params)) return rows;
  FLastResult = sqlite3_step(statement.Get());
  if (FLastResult != SQLITE_ROW && FLastResult != SQLITE_DONE) return rows;
  ComPtr<IYBCData> previous;
  // ok becomes true only on SQLITE_DONE. A busy or failing step returns with ok false, the partial
  // chain, and a count of the rows read so far.
  while (FLastResult != SQLITE_DONE) {
    if (FLastResult != SQLITE_ROW) return rows;  // busy or an error: the rows read so far stay
    ++FRowCount;
    if (collect) {
      // The first row becomes the head that is returned. Each later row is inserted after the
      // previous one, then taken back through GetNext, and its columns go into the object obtained
      // that way.
      ComPtr<IYBCData> row = CreateData();
      if (!rows) {
        rows = row;
      } else {
        Check(previous->InsertNext(row.Get()));
        Check(previous->GetNext(row.Out()));
      }
      // Last column first: of two columns with the same name the leftmost one's value stays.
      for (int column = sqlite3_column_count(statement.Get()) - 1; column >= 0; --column) {
        StoreColumn(row.Get(), statement.Get(), column);
      }
      previous = row;
    }
    FLastResult = sqlite3_step(statement.Get());
  }
  ok = true;
  return rows;
}

bool TYBCSQLiteDatabase::UseWriteAheadLog() {
  SQLiteStatement statement;
  const char sql[] = "PRAGMA journal_mode=WAL";
  if (statement.Prepare(FConnection.Get(), sql, int(sizeof(sql) - 1)) != SQLITE_OK || statement.Get() == nullptr) {
    return false;
  }
  if (sqlite3_step(statement.Get()) != SQLITE_ROW) return false;
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
  if (mode == nullptr || std::strcmp(mode, "wal") != 0) return false;
  // With the log, NORMAL keeps the file consistent after a crash and loses at most the last
  // commits on power loss, without waiting for the disk at every commit.
  return sqlite3_exec(FConnection.Get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace ybc
