#include "storage/sqlite_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "core/text.h"
#include "ybc_memory_stream.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::QBStr;
using ybc::TYBCSQLiteDatabase;

class SQLiteDatabaseTest : public ::testing::Test {
 protected:
  ComPtr<IYBCDatabase> Open(const QString& name = QStringLiteral("test.db")) {
    return ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(FDir.filePath(name));
  }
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
    YBCBool exists = YBC_TRUE;
    EXPECT_EQ(db->TableExists(QBStr(name), &exists), YBC_S_OK);
    return YBCToBool(exists);
  }

  QTemporaryDir FDir;
};

TEST_F(SQLiteDatabaseTest, OpenCreatesTheFolderChainAndReportsNoError) {
  const QString path = FDir.filePath(QStringLiteral("a/b/c/x.db"));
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
  EXPECT_EQ(LastError(db), SQLITE_CANTOPEN);
  EXPECT_EQ(LastErrorText(db), QStringLiteral("无法打开数据库文件"));
  EXPECT_FALSE(Exec(db, QStringLiteral("create table t (a int)")));
  EXPECT_NE(LastError(db), 0);
  EXPECT_FALSE(TableExists(db, QStringLiteral("t")));
}

TEST_F(SQLiteDatabaseTest, ExecuteReportsDoneAndTheChangedRows) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int, b text)")));
  EXPECT_EQ(LastError(db), SQLITE_DONE);
  EXPECT_EQ(LastErrorText(db), QStringLiteral("sqlite3_step() 已经执行完毕"));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into t values (1, 'x'), (2, 'y'), (3, 'z')")));
  EXPECT_EQ(RowCount(db), 3);
  int64_t rowId = 0;
  ASSERT_EQ(db->GetLastInsertRowID(&rowId), YBC_S_OK);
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
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int); create table u (a int)")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("t")));
  EXPECT_FALSE(TableExists(db, QStringLiteral("u")));
}

TEST_F(SQLiteDatabaseTest, ErrorTextsCoverEveryDescribedCodeAndNothingElse) {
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
  ASSERT_TRUE(Exec(db, QString::fromUtf16(u"create table 表Ä (a int)")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("YBC_CONFIG")));
  EXPECT_TRUE(TableExists(db, QStringLiteral("ybc_Config")));
  EXPECT_FALSE(TableExists(db, QStringLiteral("YBC_CONFIG2")));
  EXPECT_FALSE(TableExists(db, QStringLiteral("V_CONFIG")));  // a view is no table
  EXPECT_TRUE(TableExists(db, QString::fromUtf16(u"表Ä")));
  EXPECT_FALSE(TableExists(db, QString::fromUtf16(u"表ä")));  // only ASCII letters fold
  // A name that looks like SQL is only a value.
  EXPECT_FALSE(TableExists(db, QStringLiteral("x' or '1'='1")));
}

TEST_F(SQLiteDatabaseTest, UpdateBlobStoresTheWholeStreamFromItsStart) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table \"odd]\"\"name\" (\"da]ta\" blob, id int)")));
  ASSERT_TRUE(Exec(db, QStringLiteral("insert into \"odd]\"\"name\" values (null, 1), (null, 2)")));
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>(std::vector<uint8_t>{0, 1, 2, 0xFF, 0});
  ASSERT_EQ(stream->Seek(3, YBC_STREAM_SEEK_SET, nullptr), YBC_S_OK);  // the position does not matter
  YBCBool ok = YBC_FALSE;
  ASSERT_EQ(db->UpdateBlob(QBStr(QStringLiteral("odd]\"name")), QBStr(QStringLiteral("da]ta")),
                           QBStr(QStringLiteral("id = 2")), stream.Get(), &ok),
            YBC_S_OK);
  EXPECT_TRUE(YBCToBool(ok));
  EXPECT_EQ(LastError(db), SQLITE_DONE);

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(FDir.filePath(QStringLiteral("test.db")).toUtf8().constData(), &raw), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "select hex(\"da]ta\") from \"odd]\"\"name\" order by id", -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_TEXT);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "");  // null stays
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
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
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>();
  YBCBool ok = YBC_TRUE;
  ASSERT_EQ(db->UpdateBlob(QBStr(QStringLiteral("t")), QBStr(QStringLiteral("nope")), QBStr(QStringLiteral("1")),
                           stream.Get(), &ok),
            YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  EXPECT_EQ(RowCount(db), 2);
}

TEST_F(SQLiteDatabaseTest, ALockedDatabaseIsWaitedFor) {
  auto db = Open();
  ASSERT_TRUE(Exec(db, QStringLiteral("create table t (a int)")));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(FDir.filePath(QStringLiteral("test.db")).toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive; insert into t values (1)", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  });
  // Without the busy time-out this would fail at once with code 5.
  EXPECT_TRUE(Exec(db, QStringLiteral("insert into t values (2)")));
  release.join();
  sqlite3_close(other);
}

TEST_F(SQLiteDatabaseTest, OperationsClearOutParametersAndRejectMissingOnes) {
  auto db = Open();
  EXPECT_EQ(db->Execute(QBStr(QStringLiteral("select 1")), nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(db->GetLastError(nullptr), YBC_E_UNEXPECTED);
  YBCBStr text = YBCSysAllocString(u"stale");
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
    auto b = ybc::MakeObject<TYBCSQLiteDatabase, IYBCDatabase>(FDir.path() + QStringLiteral("/./counted.db"));
    EXPECT_EQ(TYBCSQLiteDatabase::OpenConnections(path), 2);
  }
  EXPECT_EQ(TYBCSQLiteDatabase::OpenConnections(path), 0);
}

TEST(QuoteIdentifier, DoublesDoubleQuotes) {
  EXPECT_EQ(ybc::QuoteIdentifier(QStringLiteral("plain")), QStringLiteral("\"plain\""));
  EXPECT_EQ(ybc::QuoteIdentifier(QStringLiteral("a\"b]")), QStringLiteral("\"a\"\"b]\""));
  EXPECT_EQ(ybc::QuoteIdentifier(QString()), QStringLiteral("\"\""));
}

}  // namespace
