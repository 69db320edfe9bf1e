// Damaged databases are moved aside for fresh ones; write-ahead logging keeps a file intact
// when the writing process is killed.
#include "storage/database_opener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace {

using ybc::TYBCDatabaseOpener;

// Runs a statement on a plain connection and gives the first column of its first row.
QString Scalar(const QString& path, const char* sql) {
  sqlite3* raw = nullptr;
  QString value;
  if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
      value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(raw);
  return value;
}

class DatabaseOpenerTest : public ::testing::Test {
 protected:
  QString Path() const { return FDir.filePath(QStringLiteral("AppData.db")); }

  // A healthy database of several pages, closed.
  void MakeDatabase() {
    auto db = ybc::MakeObject<ybc::TYBCSQLiteDatabase, ybc::TYBCSQLiteDatabase>(Path());
    ASSERT_TRUE(db->ExecuteBound(QStringLiteral("create table t (a int primary key, b text)"), {}));
    ASSERT_TRUE(db->ExecuteBound(QStringLiteral("create index tb on t (b)"), {}));
    ASSERT_TRUE(db->ExecuteBound(QStringLiteral("begin"), {}));
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(db->ExecuteBound(QStringLiteral("insert into t values (?, ?)"),
                                   {int64_t(i), QString(200, QChar(u'a' + i % 26))}));
    }
    ASSERT_TRUE(db->ExecuteBound(QStringLiteral("commit"), {}));
  }

  QByteArray Bytes() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void SetBytes(const QByteArray& bytes) const {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QTemporaryDir FDir;
  TYBCDatabaseOpener FOpener{[] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }};
};

TEST_F(DatabaseOpenerTest, DamagedFilesAreMovedAsideAndAFreshOneOpened) {
  struct Case {
    const char* Name;
    std::function<QByteArray(QByteArray)> Damage;
  };
  const Case cases[] = {
      {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }},
      {"random bytes",
       [](QByteArray b) {
         QByteArray junk(b.size(), 0);
         for (char& c : junk) c = char(QRandomGenerator::global()->bounded(256));
         return junk;
       }},
      {"damaged header", [](QByteArray b) { return b.replace(0, 16, "not a database!"); }},
      {"damaged page size", [](QByteArray b) { return b.replace(16, 2, QByteArray("\x00\x03", 2)); }},
      {"damaged first page", [](QByteArray b) { return b.replace(100, 1, QByteArray(1, '\x00')); }},
      {"damaged inner page", [](QByteArray b) { return b.replace(3 * 4096, 1, QByteArray(1, '\x01')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Path());
    for (const QString& name : QDir(FDir.path()).entryList(QDir::Files)) QFile::remove(FDir.filePath(name));
    MakeDatabase();
    const QByteArray damaged = c.Damage(Bytes());
    SetBytes(damaged);
    EXPECT_TRUE(TYBCDatabaseOpener::IsDamaged(Path()));
    TYBCDatabaseOpener opener([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    auto db = opener.Open(Path());
    EXPECT_TRUE(db->ExecuteBound(QStringLiteral("create table fresh (a int)"), {}));
    EXPECT_TRUE(db->ExecuteBound(QStringLiteral("insert into fresh values (1)"), {}));
    QFile kept(Path() + QStringLiteral(".damaged-20260102-030405"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(Scalar(Path(), "pragma integrity_check"), QStringLiteral("ok"));
  }
}

TEST_F(DatabaseOpenerTest, HealthyMissingAndEmptyFilesAreLeftAlone) {
  EXPECT_FALSE(TYBCDatabaseOpener::IsDamaged(Path()));  // missing
  SetBytes({});
  EXPECT_FALSE(TYBCDatabaseOpener::IsDamaged(Path()));  // empty: a new database
  QFile::remove(Path());
  MakeDatabase();
  EXPECT_FALSE(TYBCDatabaseOpener::IsDamaged(Path()));
  auto db = FOpener.Open(Path());
  bool ok = false;
  db->QueryBound(QStringLiteral("select count(*) from t"), {}, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("*damaged*")}, QDir::Files), QStringList());
}

TEST_F(DatabaseOpenerTest, NamesOfDamagedFilesNeverCollide) {
  for (int i = 0; i < 2; ++i) {
    SetBytes(QByteArray(4096, 'x'));
    FOpener.Forget(Path());
    FOpener.Open(Path());
  }
  EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("*damaged*")}, QDir::Files),
            (QStringList{"AppData.db.damaged-20260102-030405", "AppData.db.damaged-20260102-030405-2"}));
}

TEST_F(DatabaseOpenerTest, AFileInUseHereIsNeverMoved) {
  SetBytes(QByteArray(4096, 'x'));
  auto holder = ybc::MakeObject<ybc::TYBCSQLiteDatabase, ybc::TYBCSQLiteDatabase>(Path());
  FOpener.Open(Path());
  EXPECT_EQ(Bytes(), QByteArray(4096, 'x'));
}

TEST_F(DatabaseOpenerTest, OpenedDatabasesUseWriteAheadLoggingAndCommitWithoutWaitingForTheDisk) {
  const auto database = FOpener.Open(Path());
  EXPECT_EQ(Scalar(Path(), "pragma journal_mode"), QStringLiteral("wal"));
  bool ok = false;
  const auto rows = database->QueryBound(QStringLiteral("pragma synchronous"), {}, ok);
  ASSERT_TRUE(ok && rows);
  int64_t level = -1;
  ybc::Check(rows->GetInt64(ybc::BStr(u"synchronous"), &level));
  EXPECT_EQ(level, 1) << "NORMAL";
}

TEST_F(DatabaseOpenerTest, RemovingADatabaseTakesItsLogAlong) {
  {
    auto db = FOpener.Open(Path());
    ASSERT_TRUE(db->ExecuteBound(QStringLiteral("create table t (a int)"), {}));
    for (const char* suffix : {"-wal", "-shm"}) EXPECT_TRUE(QFile::exists(Path() + suffix)) << suffix;
  }
  QFile(Path() + QStringLiteral("-wal")).open(QIODevice::WriteOnly);  // as a crash leaves it
  EXPECT_TRUE(ybc::RemoveDatabaseFile(Path()));
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(DatabaseOpenerTest, KillingAWriterLeavesAnIntactFileEveryTime) {
  int64_t previous = 0;
  for (int round = 0; round < 30; ++round) {
    QProcess writer;
    writer.start(QStringLiteral(DATABASE_WRITER), {Path()});
    ASSERT_TRUE(writer.waitForStarted(5000));
    ASSERT_TRUE(writer.waitForReadyRead(10000)) << "round " << round;
    QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
    writer.kill();  // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(writer.waitForFinished(5000));
    ASSERT_EQ(Scalar(Path(), "pragma integrity_check"), QStringLiteral("ok")) << "round " << round;
    const int64_t last = Scalar(Path(), "select Value from YBC_CONFIG where Ident = 'last'").toLongLong();
    EXPECT_GE(last, previous) << "committed rows survive, round " << round;
    previous = last;
  }
  EXPECT_GT(previous, 30);
}

}  // namespace
