/*
 * Tests the debugger's log output against a real manager whose master database sits in a temporary
 * folder. The fixture creates YBC_LOG in the master database before building the manager and the
 * debugger over it, and Rows reads that table back in insertion order. WriteLog rows carry the
 * application id current at the time of the write. Debug and trace output stores nothing, and a
 * missing log table still yields success.
 */
#include "storage/debugger.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/text.h"
#include "core/manager.h"
#include "storage/sqlite_database.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::QBStr;

class DebuggerTest : public ::testing::Test {
 protected:
  DebuggerTest() {
    FMaster = ybc::MakeObject<ybc::TYBCSQLiteDatabase, IYBCDatabase>(FDir.filePath(QStringLiteral("Master.db")));
    YBCBool ok = YBC_FALSE;
    // SQLite does not enforce the varchar(255) length, so longer text fits in LogText.
    FMaster->Execute(
        BStr(u"create table YBC_LOG (AppID int not null,LogTime datetime not null,LogText varchar(255) not null)"),
        &ok);
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &FLock;
    services.DocumentsFolder = FDir.path() + QStringLiteral("/");
    services.MasterDatabase = [this] { return FMaster; };
    FManager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
    FLog = ybc::MakeObject<ybc::TYBCDebugger, IYBCDebugger>(FManager);
  }

  struct Row {
    int64_t AppID;
    QString LogTime, LogText;
  };
  std::vector<Row> Rows() {
    bool ok = false;
    std::vector<Row> rows;
    // Ordered by rowid, which follows insertion order here, so rows[0] is the first WriteLog.
    auto row = FMaster.Query<ybc::IBoundStatements>()->QueryBound(
        QStringLiteral("select AppID, LogTime, LogText from YBC_LOG order by rowid"), {}, ok);
    EXPECT_TRUE(ok);
    while (row) {
      Row r{};
      BStr time, text;
      ybc::Check(row->GetInt64(BStr(u"AppID"), &r.AppID));
      ybc::Check(row->GetString(BStr(u"LogTime"), time.Out()));
      ybc::Check(row->GetString(BStr(u"LogText"), text.Out()));
      r.LogTime = ybc::FromBStr(time);
      r.LogText = ybc::FromBStr(text);
      rows.push_back(r);
      ComPtr<IYBCData> next;
      ybc::Check(row->GetNext(next.Out()));
      row = next;
    }
    return rows;
  }

  ybc::TYBCRecursiveMutex FLock;
  QTemporaryDir FDir;
  ComPtr<IYBCDatabase> FMaster;
  ComPtr<IYBCManager> FManager;
  ComPtr<IYBCDebugger> FLog;
};

TEST_F(DebuggerTest, WriteLogAppendsTheTextUnchangedUnderTheApplicationId) {
  // Quotes, a statement terminator, a comment marker and 300 extra characters check that the text
  // is stored as given and not cut at 255.
  const QString tricky = QStringLiteral("say \"hi\" it's'); drop table YBC_LOG; --") + QString(300, u'x');
  ASSERT_EQ(FLog->WriteLog(QBStr(tricky)), YBC_S_OK);
  YBCBool proceed = YBC_FALSE;
  // Registering between the two writes moves the application id from -1 to 1003.
  ASSERT_EQ(FManager->RegisterApplication(1003, BStr(u"a"), YBC_FALSE, nullptr, nullptr, YBC_FALSE, nullptr, &proceed),
            YBC_S_OK);
  ASSERT_EQ(FLog->WriteLog(BStr(u"二")), YBC_S_OK);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].AppID, -1);
  EXPECT_EQ(rows[0].LogText, tricky) << "longer than 255 characters, kept whole";
  EXPECT_EQ(rows[1].AppID, 1003);
  EXPECT_EQ(rows[1].LogText, QString::fromUtf16(u"二"));
  // LogTime is text of the form YYYY-MM-DD HH:MM:SS, with no fraction and no zone.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                  .match(rows[1].LogTime)
                  .hasMatch())
      << rows[1].LogTime.toStdString();
}

TEST_F(DebuggerTest, DebugAndTraceOutputsAreDiscarded) {
  EXPECT_EQ(FLog->WriteDebug(BStr(u"d")), YBC_S_OK);
  EXPECT_EQ(FLog->WriteTrace(BStr(u"t")), YBC_S_OK);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(DebuggerTest, AnUnwritableLogLosesTheRowSilently) {
  YBCBool ok = YBC_FALSE;
  ASSERT_EQ(FMaster->Execute(BStr(u"drop table YBC_LOG"), &ok), YBC_S_OK);
  ASSERT_EQ(ok, YBC_TRUE);  // otherwise the write below would simply succeed
  // The row is lost, but the caller still gets success.
  EXPECT_EQ(FLog->WriteLog(BStr(u"lost")), YBC_S_OK);
}

}  // namespace
