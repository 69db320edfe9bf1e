/*
 * Tests the SQLite-backed database object: opening, statement execution and its status codes,
 * error texts, table lookup, blob updates, lock waiting, connection counting, query result chains
 * and bound parameters. Each fixture test opens its own file in a temporary folder. Each call
 * records a status code and a row count that GetLastError, GetLastErrorText and GetRowCount then
 * report, so tests run a statement first and inspect those afterwards. Query results come back as
 * a chain of data objects, one per row, walked with GetNext until it yields null. Some tests open
 * the same file with raw sqlite3 calls to check stored bytes or to hold a lock.
 */
#include "storage/sqlite_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "abi/ybc_memory_stream.h"
#include "base/text.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::QBStr;
using ybc::TYBCSQLiteDatabase;

class SQLiteDatabaseTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, so files never carry over between tests.
  ComPtr<IYBCDatabase> Open(const QString& name = QStringLiteral("test.db")) {
    return ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(FDir.filePath(name));
  }
  // The call itself must return S_OK; the returned value is the ok flag, which is false whenever
  // the statement failed.
  static bool Exec(const ComPtr<IYBCDatabase>& db, const QString& sql) {
    YBCBool ok = YBC_FALSE;
    EXPECT_EQ(db->Execute(QBStr(sql), &ok), YBC_S_OK);
    return YBCToBool(ok);
  }
  static int32_t LastError(const ComPtr<IYBCDatabase>& db) {
    int32_t code = -1;
    EXPECT_EQ(db->GetLastError(&code), YBC_S_OK);
    return code;
  }
  static QString LastErrorText(const ComPtr<IYBCDatabase>& db) {
    BStr text;
    EXPECT_EQ(db->GetLastErrorText(text.Out()), YBC_S_OK);
    return ybc::FromBStr(text);
  }
  static int32_t RowCount(const ComPtr<IYBCDatabase>& db) {
    int32_t count = -1;
    EXPECT_EQ(db->GetRowCount(&count), YBC_S_OK);
    return count;
  }
  static bool TableExists(const ComPtr<IYBCDatabase>& db, const QString& name) {
    // Starts true so that a call which leaves the flag untouched would show up as a wrong answer.
    YBCBool exists = YBC_TRUE;
    EXPECT_EQ(db->TableExists(QBStr(name), &exists), YBC_S_OK);
    return YBCToBool(exists);
  }

  QTemporaryDir FDir;
};

TEST_F(SQLiteDatabaseTest, OpenCreatesTheFolderChainAndReportsNoError) {
  const QString path = FDir.filePath(QStringLiteral("a/b/c/x.db"));
  // The missing folders a, b and c are created on open. A fresh connection reports code 0, an
  // empty text and no changed rows.
  auto db = ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(path);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(LastError(db), 0);
  EXPECT_EQ(LastErrorText(db), QString());
  EXPECT_EQ(RowCount(db), 0);
}

TEST_F(SQLiteDatabaseTest, AFileThatCannotBeOpenedStillYieldsAnObjectThatReportsFailure) {
  // A folder where the file should be: SQLite cannot open it.
  QDir(FDir.path()).mkpath(QStringLiteral("folder.db"));
  auto db = Open(QStringLiteral("folder.db"));
  // Construction does not fail; the open error stays recorded as the last code, with its fixed
  // text.
  EXPECT_EQ(LastError(db), SQLITE_CANTOPEN);
  EXPECT_EQ(LastErrorText(db), QStringLiteral("无法打开数据库文件"));
  EXPECT_FALSE(Exec(db, QStringLiteral("create table t (a int)")));
  EXPECT_EQ(LastError(db), SQLITE_CANTOPEN) << "every call keeps saying why, not that it was misused";
  // With no open connection, TableExists answers false and does not fail.
  EXPECT_FALSE(TableExists(db, QStringLiteral("t")));
  EXPECT_EQ(LastErrorText(db), QStringLiteral("无法打开数据库文件"));
}

TEST_F(SQLiteDatabaseTest, ExecuteReportsDoneAndTheChangedRows) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int, b text)")));
  // A successful Execute leaves SQLITE_DONE (101) as the last code, not 0, along with its fixed
  // text.
  EXPECT_EQ(LastError(db), SQLITE_DONE);
  EXPECT_EQ(LastErrorText(db), QStringLiteral("sqlite3_step() 已经执行完毕"));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (1, 'x'), (2, 'y'), (3, 'z')")));
  // RowCount is the number of rows the statement changed: three inserted here, then two updated
  // for a = 2 and a = 3.
  EXPECT_EQ(RowCount(db), 3);
  int64_t rowId = 0;
  ASSERT_EQ(db->GetLastInsertRowID(&rowId), YBC_S_OK);
  // The last insert row id is that of the final row of the multi-row insert.
  EXPECT_EQ(rowId, 3);
  ASSERT_TRUE(Exec(db, QStringLiteral("update t set b = 'w' where a >= 2")));
  EXPECT_EQ(RowCount(db), 2);
  // An update that matches no row is still a success.
  ASSERT_TRUE(Exec(db, QStringLiteral("update t set b = 'v' where a = 99")));
  EXPECT_EQ(RowCount(db), 0);
}

TEST_F(SQLiteDatabaseTest, ExecuteFailuresKeepTheirCodesAndTexts) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int primary key)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (1)")));
  struct Case {
    const char* Sql;
    int32_t Code;
    const char16_t* Text;
  };
  // Each case keeps SQLite's code and the fixed text for it, and resets RowCount to 0, although
  // the earlier insert had changed one row.
  const Case cases[] = {
      {"select a from t", SQLITE_ROW, u"sqlite3_step() 有另一记录行就绪"},  // a row is no success for Execute
      {"insert into t values (1)", SQLITE_CONSTRAINT, u"由于约束冲突中止"},
      {"selec nothing", SQLITE_ERROR, u"SQL 错误或数据库句柄丢失"},
      {"insert into missing values (1)", SQLITE_ERROR, u"SQL 错误或数据库句柄丢失"},
      {"   ", SQLITE_MISUSE, u"库使用不当"},  // no statement at all
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Exec(db, QString::fromUtf8(c.Sql))) << c.Sql;
    EXPECT_EQ(LastError(db), c.Code) << c.Sql;
    EXPECT_EQ(LastErrorText(db), QString::fromUtf16(c.Text)) << c.Sql;
    EXPECT_EQ(RowCount(db), 0) << c.Sql;
  }
}

TEST_F(SQLiteDatabaseTest, OnlyTheFirstStatementOfATextRuns) {
  auto db = Open();
  // Execute reports success while only t is created, so callers must send one statement per call.
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int); create table u (a int)")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("t")));
  EXPECT_FALSE(TableExists(db, QStringLiteral("u")));
}

TEST_F(SQLiteDatabaseTest, ErrorTextsCoverEveryDescribedCodeAndNothingElse) {
  // Codes 1 to 26, 100 and 101 each have a fixed text; any other code, such as 0, negatives or
  // 1555, gives an empty string.
  const std::pair<int32_t, const char16_t*> described[] = {
      {1, u"SQL 错误或数据库句柄丢失"},
      {2, u"SQLite 内部逻辑错误"},
      {3, u"访问权限被拒绝"},
      {4, u"回调例程请求中止"},
      {5, u"数据库文件被锁定"},
      {6, u"数据库中的一个表被锁定"},
      {7, u"malloc() 失败"},
      {8, u"尝试写一个只读数据库"},
      {9, u"操作被 sqlite3_interrupt() 终止"},
      {10, u"发生了某种磁盘 I/O 错误"},
      {11, u"数据库磁盘映像格式错误"},
      {12, u"（内部消息）表或记录没有找到"},
      {13, u"数据库已满，插入失败"},
      {14, u"无法打开数据库文件"},
      {15, u"数据库锁定协议错误"},
      {16, u"数据库是空的"},
      {17, u"数据库模式改变"},
      {18, u"对于表中一行记录而言数据太多"},
      {19, u"由于约束冲突中止"},
      {20, u"数据类型不匹配"},
      {21, u"库使用不当"},
      {22, u"使用服务器操作系统不支持的功能"},
      {23, u"授权拒绝"},
      {24, u"辅助数据库格式错误"},
      {25, u"sqlite3_bind() 的第二个参数超出范围"},
      {26, u"打开的文件不是数据库文件"},
      {100, u"sqlite3_step() 有另一记录行就绪"},
      {101, u"sqlite3_step() 已经执行完毕"},
  };
  for (const auto& [code, text] : described) EXPECT_EQ(TYBCSQLiteDatabase::ErrorText(code), QString::fromUtf16(text));
  for (int32_t code : {0, 27, 28, 99, 102, -1, 1555}) EXPECT_TRUE(TYBCSQLiteDatabase::ErrorText(code).isEmpty());
}

TEST_F(SQLiteDatabaseTest, TableExistsIgnoresAsciiCaseOnly) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table YBC_CONFIG (a int)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("create view V_CONFIG as select a from YBC_CONFIG")));
  // The name mixes a CJK character with a non-ASCII capital letter, to check case folding outside
  // ASCII.
  ASSERT_TRUE(Exec(db, QString::fromUtf16(u"create table 表Ä (a int)")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("YBC_CONFIG")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("ybc_Config")));
  // Apart from ASCII case, the match is exact, so a longer name does not match.
  EXPECT_FALSE(TableExists(db, QStringLiteral("YBC_CONFIG2")));
  EXPECT_FALSE(TableExists(db, QStringLiteral("V_CONFIG")));  // a view is no table
  EXPECT_TRUE(TableExists(db, QString::fromUtf16(u"表Ä")));
  EXPECT_FALSE(TableExists(db, QString::fromUtf16(u"表ä")));  // only ASCII letters fold
  // A name that looks like SQL is only a value.
  EXPECT_FALSE(TableExists(db, QStringLiteral("x' or '1'='1")));
}

TEST_F(SQLiteDatabaseTest, UpdateBlobStoresTheWholeStreamFromItsStart) {
  auto db = Open();
  // The table is named odd]"name and the column da]ta, so UpdateBlob must quote both names
  // correctly to reach them.
  ASSERT_TRUE(Exec(db, QStringLiteral("create table \"odd]\"\"name\" (\"da]ta\" blob, id int)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into \"odd]\"\"name\" values (null, 1), (null, 2)")));
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>(std::vector<uint8_t>{0, 1, 2, 0xFF, 0});
  ASSERT_EQ(stream->Seek(3, YBC_STREAM_SEEK_SET, nullptr), YBC_S_OK);  // the position does not matter
  YBCBool ok = YBC_FALSE;
  // The where clause is passed as raw text, and id = 2 selects only the second row.
  ASSERT_EQ(db->UpdateBlob(QBStr(QStringLiteral("odd]\"name")), QBStr(QStringLiteral("da]ta")),
                           QBStr(QStringLiteral("id = 2")), stream.Get(), &ok),
            YBC_S_OK);
  EXPECT_TRUE(YBCToBool(ok));
  EXPECT_EQ(LastError(db), SQLITE_DONE);

  sqlite3* raw = nullptr;
  // A separate raw connection reads the file to check what was actually stored.
  ASSERT_EQ(sqlite3_open(FDir.filePath(QStringLiteral("test.db")).toUtf8().constData(), &raw), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "select hex(\"da]ta\") from \"odd]\"\"name\" order by id", -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // hex() of a null gives empty text, so the first row's column is still null.
  EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_TEXT);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "");  // null stays
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // All five bytes, the zero bytes included, are stored, read from position 0 despite the earlier
  // seek to 3.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "000102FF00");
  sqlite3_finalize(statement);
  sqlite3_close(raw);
}

TEST_F(SQLiteDatabaseTest, UpdateBlobNamesCannotEscapeTheirQuotes) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (b blob)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (null)")));
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>(std::vector<uint8_t>{1});
  YBCBool ok = YBC_TRUE;
  // The whole name, quote and extra SQL included, is quoted as one identifier. It names no
  // existing table, so the update fails and t is kept.
  ASSERT_EQ(db->UpdateBlob(QBStr(QStringLiteral("t\" set b = 1; drop table t; --")), QBStr(QStringLiteral("b")),
                           QBStr(QStringLiteral("1")), stream.Get(), &ok),
            YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  EXPECT_EQ(LastError(db), SQLITE_ERROR);  // no such table
  EXPECT_TRUE(TableExists(db, QStringLiteral("t")));
}

TEST_F(SQLiteDatabaseTest, UpdateBlobFailsOnAMissingColumnWithoutTouchingTheRowCount) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (b blob)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (null), (null)")));
  // The stream is empty; the update fails on the unknown column nope.
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>();
  YBCBool ok = YBC_TRUE;
  ASSERT_EQ(db->UpdateBlob(QBStr(QStringLiteral("t")), QBStr(QStringLiteral("nope")), QBStr(QStringLiteral("1")),
                           stream.Get(), &ok),
            YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  // RowCount still shows the 2 rows of the previous insert, so a failed UpdateBlob leaves it
  // unchanged, unlike a failed Execute.
  EXPECT_EQ(RowCount(db), 2);
}

TEST_F(SQLiteDatabaseTest, ALockedDatabaseIsWaitedFor) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int)")));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(FDir.filePath(QStringLiteral("test.db")).toUtf8().constData(), &other), SQLITE_OK);
  // The second connection holds an exclusive lock with an uncommitted insert until the thread
  // commits after 300 ms.
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive; insert into t values (1)", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  });
  // Without the busy time-out this would fail at once with code 5.
  EXPECT_TRUE(Exec(db, QStringLiteral("insert into t values (2)")));
  // Joined before closing other, because the thread still uses that connection.
  release.join();
  sqlite3_close(other);
}

TEST_F(SQLiteDatabaseTest, OperationsClearOutParametersAndRejectMissingOnes) {
  auto db = Open();
  // A null out pointer is rejected with YBC_E_UNEXPECTED.
  EXPECT_EQ(db->Execute(QBStr(QStringLiteral("select 1")), nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(db->GetLastError(nullptr), YBC_E_UNEXPECTED);
  YBCBStr text = YBCSysAllocString(u"stale");
  // The stale pointer is kept in held and freed by the test once the call has replaced text.
  YBCBStr held = text;
  ASSERT_EQ(db->GetLastErrorText(&text), YBC_S_OK);
  EXPECT_EQ(text, nullptr);  // code 0: empty text
  YBCSysFreeString(held);
}

TEST_F(SQLiteDatabaseTest, ConnectionsAreCountedPerFile) {
  const QString path = FDir.filePath(QStringLiteral("counted.db"));
  EXPECT_EQ(TYBCSQLiteDatabase::OpenConnections(path), 0);
  {
    auto a = ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(path);
    // The same file spelled with /./ still counts toward path, giving 2.
    auto b = ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(FDir.path() + QStringLiteral("/./counted.db"));
    EXPECT_EQ(TYBCSQLiteDatabase::OpenConnections(path), 2);
  }
  // Releasing both objects at the end of the block brings the count back to 0.
  EXPECT_EQ(TYBCSQLiteDatabase::OpenConnections(path), 0);
}

// Returns the row after row, or null at the end of the chain; the call itself must succeed.
ComPtr<IYBCData> Next(const ComPtr<IYBCData>& row) {
  ComPtr<IYBCData> next;
  EXPECT_EQ(row->GetNext(next.Out()), YBC_S_OK);
  return next;
}

// Names come in the order the data object stores them, which for query rows is reverse select
// order.
QStringList NamesOf(const ComPtr<IYBCData>& row) {
  int32_t count = 0;
  EXPECT_EQ(row->GetCount(&count), YBC_S_OK);
  QStringList names;
  for (int32_t i = 0; i < count; ++i) {
    BStr name;
    EXPECT_EQ(row->GetName(i, name.Out()), YBC_S_OK);
    names << ybc::FromBStr(name);
  }
  return names;
}

TEST_F(SQLiteDatabaseTest, QueryChainsOneDataObjectPerRowInOrder) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int, b text)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (1, 'x'), (2, 'y'), (3, 'z')")));
  ComPtr<IYBCData> rows;
  YBCBool ok = YBC_FALSE;
  ASSERT_EQ(db->Query(QBStr(QStringLiteral("select a, b from t order by a")), rows.Out(), &ok), YBC_S_OK);
  EXPECT_TRUE(YBCToBool(ok));
  // For a query, RowCount is the number of rows read, and the last code is DONE once every row has
  // been stepped.
  EXPECT_EQ(RowCount(db), 3);
  EXPECT_EQ(LastError(db), SQLITE_DONE);
  ComPtr<IYBCData> row = rows;
  for (int64_t expected = 1; expected <= 3; ++expected) {
    ASSERT_TRUE(row) << expected;
    int64_t a = 0;
    ASSERT_EQ(row->GetInt64(QBStr(QStringLiteral("a")), &a), YBC_S_OK);
    EXPECT_EQ(a, expected);
    YBCBool hasNext = YBC_FALSE;
    ASSERT_EQ(row->HasNext(&hasNext), YBC_S_OK);
    // HasNext is true for every row but the last.
    EXPECT_EQ(YBCToBool(hasNext), expected < 3);
    row = Next(row);
  }
  EXPECT_FALSE(row);
}

TEST_F(SQLiteDatabaseTest, QueryStoresEveryColumnTypeInReverseColumnOrder) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QString::fromUtf16(u"create table t (i int, f real, s text, b blob, n text, 名 text)")));
  ASSERT_TRUE(Exec(db, QString::fromUtf16(u"insert into t values (5000000000, 2.5, '伏案宝', x'00FF10', null, '值')")));
  ComPtr<IYBCData> rows;
  YBCBool ok = YBC_FALSE;
  ASSERT_EQ(db->Query(QBStr(QString::fromUtf16(u"select i, f, s, b, n, 名 from t")), rows.Out(), &ok), YBC_S_OK);
  ASSERT_TRUE(YBCToBool(ok));
  ASSERT_TRUE(rows);
  // The select order i, f, s, b, n, 名 comes back reversed.
  EXPECT_EQ(NamesOf(rows), (QStringList{QString::fromUtf16(u"名"), "n", "b", "s", "f", "i"}));

  // Integer, real, text and blob columns map to their own value types, and a null becomes a
  // variant; the non-ASCII name 名 is looked up like any other.
  const std::pair<const char16_t*, int32_t> types[] = {{u"i", YBC_VALUE_INT64},   {u"f", YBC_VALUE_FLOAT},
                                                       {u"s", YBC_VALUE_STRING},  {u"b", YBC_VALUE_STREAM},
                                                       {u"n", YBC_VALUE_VARIANT}, {u"名", YBC_VALUE_STRING}};
  for (const auto& [name, type] : types) {
    int32_t actual = 0;
    ASSERT_EQ(rows->GetValueType(BStr(name), &actual), YBC_S_OK);
    EXPECT_EQ(actual, type) << QString::fromUtf16(name).toStdString();
  }
  int64_t i = 0;
  ASSERT_EQ(rows->GetInt64(BStr(u"i"), &i), YBC_S_OK);
  EXPECT_EQ(i, 5000000000);
  double f = 0;
  ASSERT_EQ(rows->GetFloat(BStr(u"f"), &f), YBC_S_OK);
  EXPECT_EQ(f, 2.5);
  BStr s;
  ASSERT_EQ(rows->GetString(BStr(u"s"), s.Out()), YBC_S_OK);
  EXPECT_EQ(s.View(), u"伏案宝");
  ybc::Variant n;
  ASSERT_EQ(rows->GetVariant(BStr(u"n"), n.Out()), YBC_S_OK);
  // The null reads back as a variant of type YBC_VT_NULL.
  EXPECT_EQ(n.Type(), YBC_VT_NULL);

  ComPtr<IStream> blob;
  ASSERT_EQ(rows->GetStream(BStr(u"b"), blob.Out()), YBC_S_OK);
  ASSERT_TRUE(blob);
  uint64_t position = 99;
  // The blob stream is left after its last byte, so a reader must seek to 0 before reading.
  ASSERT_EQ(blob->Seek(0, YBC_STREAM_SEEK_CUR, &position), YBC_S_OK);
  EXPECT_EQ(position, 3u);  // left at its end
  ASSERT_EQ(blob->Seek(0, YBC_STREAM_SEEK_SET, nullptr), YBC_S_OK);
  uint8_t bytes[4] = {};
  uint32_t read = 0;
  // A four-byte buffer receives only the three stored bytes.
  ASSERT_EQ(blob->Read(bytes, sizeof(bytes), &read), YBC_S_OK);
  ASSERT_EQ(read, 3u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x10);
}

TEST_F(SQLiteDatabaseTest, QueryKeepsTheLeftmostOfTwoSameNamedColumnsAndEmptiesInvalidUtf8) {
  auto db = Open();
  ComPtr<IYBCData> rows;
  YBCBool ok = YBC_FALSE;
  // v and V count as one name. Lookup by v gives the leftmost value, 1.
  ASSERT_EQ(db->Query(QBStr(QStringLiteral("select 1 as v, 2 as V, cast(x'C328' as text) as bad")), rows.Out(), &ok),
            YBC_S_OK);
  ASSERT_TRUE(YBCToBool(ok) && rows);
  int64_t v = 0;
  ASSERT_EQ(rows->GetInt64(BStr(u"v"), &v), YBC_S_OK);
  EXPECT_EQ(v, 1);
  BStr bad(u"stale");
  // The bad column holds invalid UTF-8 and reads back as an empty string, which replaces the stale
  // value.
  ASSERT_EQ(rows->GetString(BStr(u"bad"), bad.Out()), YBC_S_OK);
  EXPECT_TRUE(bad.Empty());
}

TEST_F(SQLiteDatabaseTest, QueryWithoutRowsSucceedsWithNilAndFailuresSayWhy) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int)")));
  struct Case {
    const char* Sql;
    bool Ok;
    int32_t Code;
  };
  // No case yields a row, so rows stays null. ok tells a statement that ran to DONE from one that
  // failed, either in prepare or, for abs of the smallest 64-bit integer, while stepping. RowCount
  // is 0 even after the insert.
  const Case cases[] = {
      {"select a from t", true, SQLITE_DONE},
      {"insert into t values (1)", true, SQLITE_DONE},  // a statement without rows is a query too
      {"select a from missing", false, SQLITE_ERROR},
      {"select abs(-9223372036854775808)", false, SQLITE_ERROR},  // fails while stepping
  };
  for (const Case& c : cases) {
    ComPtr<IYBCData> rows;
    YBCBool ok = YBC_FALSE;
    ASSERT_EQ(db->Query(QBStr(QString::fromUtf8(c.Sql)), rows.Out(), &ok), YBC_S_OK) << c.Sql;
    EXPECT_EQ(YBCToBool(ok), c.Ok) << c.Sql;
    EXPECT_FALSE(rows) << c.Sql;
    EXPECT_EQ(LastError(db), c.Code) << c.Sql;
    EXPECT_EQ(RowCount(db), 0) << c.Sql;
  }
}

TEST_F(SQLiteDatabaseTest, QueryThatFailsMidwayKeepsTheRowsReadSoFar) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (1), (2), (-9223372036854775808)")));
  ComPtr<IYBCData> rows;
  YBCBool ok = YBC_TRUE;
  // abs fails on the third row after two rows were read. ok is false, yet the two rows come back
  // as a chain of two and RowCount is 2.
  ASSERT_EQ(db->Query(QBStr(QStringLiteral("select abs(a) as a from t order by rowid")), rows.Out(), &ok), YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  EXPECT_EQ(LastError(db), SQLITE_ERROR);
  EXPECT_EQ(RowCount(db), 2);
  ASSERT_TRUE(rows);
  ASSERT_TRUE(Next(rows));
  EXPECT_FALSE(Next(Next(rows)));
}

TEST_F(SQLiteDatabaseTest, BoundParametersAreValuesNeverSql) {
  // Made as the concrete class so that ExecuteBound and QueryBound are called directly.
  auto db = ybc::MakeObject<TYBCSQLiteDatabase, TYBCSQLiteDatabase>(FDir.filePath(QStringLiteral("bound.db")));
  ASSERT_TRUE(db->ExecuteBound(QStringLiteral("create table t (k text, v)"), {}));
  const QString tricky = QStringLiteral("it's \"quoted\"'); drop table t; --");
  // The tricky text is bound as a value, so it is stored whole and the table survives. int64,
  // null, double and QByteArray bind as integer, null, real and blob.
  ASSERT_TRUE(db->ExecuteBound(QStringLiteral("insert into t values (?, ?)"), {tricky, int64_t(7)}));
  ASSERT_TRUE(db->ExecuteBound(QStringLiteral("insert into t values (?, ?)"), {QStringLiteral("n"), nullptr}));
  ASSERT_TRUE(db->ExecuteBound(QStringLiteral("insert into t values (?, ?)"), {QStringLiteral("d"), 0.25}));
  ASSERT_TRUE(
      db->ExecuteBound(QStringLiteral("insert into t values (?, ?)"), {QStringLiteral("b"), QByteArray("\0\1", 2)}));
  bool ok = false;
  auto rows = db->QueryBound(QStringLiteral("select v, typeof(v) as t from t where k = ?"), {tricky}, ok);
  ASSERT_TRUE(ok && rows);
  int64_t v = 0;
  ASSERT_EQ(rows->GetInt64(BStr(u"v"), &v), YBC_S_OK);
  EXPECT_EQ(v, 7);
  for (const auto& [key, type] : {std::pair{"n", u"null"}, {"d", u"real"}, {"b", u"blob"}}) {
    rows = db->QueryBound(QStringLiteral("select typeof(v) as t from t where k = ?"), {QString::fromUtf8(key)}, ok);
    ASSERT_TRUE(ok && rows) << key;
    BStr actual;
    ASSERT_EQ(rows->GetString(BStr(u"t"), actual.Out()), YBC_S_OK);
    EXPECT_EQ(actual.View(), type) << key;
  }
  // A parameter beyond the statement's is a range error.
  EXPECT_FALSE(db->ExecuteBound(QStringLiteral("select 1"), {int64_t(1)}));
  // The failed bind leaves SQLITE_RANGE as the last code.
  int32_t code = 0;
  ASSERT_EQ(db->GetLastError(&code), YBC_S_OK);
  EXPECT_EQ(code, SQLITE_RANGE);
}

// QuoteIdentifier wraps a name in double quotes and doubles each inner double quote. A ] is left
// as it is, and an empty name gives just the two quotes.
TEST(QuoteIdentifier, DoublesDoubleQuotes) {
  EXPECT_EQ(ybc::QuoteIdentifier(QStringLiteral("plain")), QStringLiteral("\"plain\""));
  EXPECT_EQ(ybc::QuoteIdentifier(QStringLiteral("a\"b]")), QStringLiteral("\"a\"\"b]\""));
  EXPECT_EQ(ybc::QuoteIdentifier(QString()), QStringLiteral("\"\""));
}

}  // namespace
