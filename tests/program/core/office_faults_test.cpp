// The model where things go wrong around it: a database it cannot use, statistics it cannot
// write at the end, errors in its timer, a rest held back past its time, the machine asleep,
// a stored plan out of its ranges.
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "core_application.h"
#include "forwarding_manager.h"
#include "office_db_fixture.h"

namespace office::test {
namespace {

using ybc::ComPtr;
using ybc::test::TForwardingManager;

// A database that refuses every statement beginning with one of the given words, as a file
// that takes no writes (update, insert, create) or a full disk at a first start (create) does.
class TRefusingDatabase final : public TYBCInterfacedObject<IYBCDatabase> {
 public:
  // Keeps the real database and the refused words. Each word is matched case-sensitively at the
  // very start of the SQL text.
  TRefusingDatabase(ComPtr<IYBCDatabase> inner, std::initializer_list<const char*> refused)
      : FInner(std::move(inner)), FRefused(refused) {}

  YBCResult YBC_CALL GetLastError(int32_t* code) override { return FInner->GetLastError(code); }
  // While the last Execute was refused, the error text is the read-only message rather than the
  // inner database's own.
  YBCResult YBC_CALL GetLastErrorText(YBCBStr* text) override {
    if (!FRefusedLast) return FInner->GetLastErrorText(text);
    *text = ybc::BStr(u"尝试写一个只读数据库").Detach();
    return YBC_S_OK;
  }
  YBCResult YBC_CALL GetLastInsertRowID(int64_t* rowId) override { return FInner->GetLastInsertRowID(rowId); }
  YBCResult YBC_CALL GetRowCount(int32_t* count) override {
    // A refused statement changed no rows.
    if (!FRefusedLast) return FInner->GetRowCount(count);
    *count = 0;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL Execute(YBCBStr sql, YBCBool* ok) override {
    const std::string text = ybc::Utf16ToUtf8(YBCStrView(sql));
    // Each Execute clears the flag first, so the fake error and the zero row count apply only to
    // the statement just refused.
    FRefusedLast = false;
    for (const char* word : FRefused) FRefusedLast = FRefusedLast || text.rfind(word, 0) == 0;
    if (!FRefusedLast) return FInner->Execute(sql, ok);
    *ok = YBC_FALSE;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL Query(YBCBStr sql, IYBCData** rows, YBCBool* ok) override {
    // Queries and table checks are never refused. They clear the flag so that a later error
    // request reaches the inner database.
    FRefusedLast = false;
    return FInner->Query(sql, rows, ok);
  }
  YBCResult YBC_CALL TableExists(YBCBStr name, YBCBool* exists) override {
    FRefusedLast = false;
    return FInner->TableExists(name, exists);
  }
  YBCResult YBC_CALL UpdateBlob(YBCBStr table, YBCBStr field, YBCBStr condition, IStream* stream,
                                YBCBool* ok) override {
    return FInner->UpdateBlob(table, field, condition, stream, ok);
  }

 private:
  ComPtr<IYBCDatabase> FInner;
  std::vector<const char*> FRefused;
  bool FRefusedLast = false;
};

// The error the model is made with, empty when it was made.
QString ConstructionError(const std::function<void()>& make) {
  // Only TYBCOfficeDBError is caught here. Any other exception leaves the function and fails the
  // test.
  try {
    make();
  } catch (const TYBCOfficeDBError& error) {
    return error.Text();
  }
  return {};
}

TEST_F(OfficeDBTest, ADatabaseThatCannotBeUsedIsAnErrorThatSaysWhy) {
  // The returning user's data, unreachable: no first-start plan is put over it.
  Make();
  // Saving the profile first leaves the file holding a returning user's tables.
  Model->SaveProfile(true);
  Model.reset();
  struct TCase {
    const char* Name;
    std::initializer_list<const char*> Refused;
    bool FreshFile;
  };
  const TCase cases[] = {
      {"takes no writes", {"update", "insert", "create"}, false},
      {"full disk on a first start", {"create"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fresh-file case drops both tables so the model must create them, and the refused create
    // then fails.
    if (c.FreshFile) Direct().Execute("drop table Profile; drop table Statistics;");
    // The forwarding manager hands out the real database, wrapped, together with the real open
    // status, so only the refused statements fail.
    auto manager = ComPtr<TForwardingManager>(new TForwardingManager(Manager));
    manager->OpenAnswer = [&](IYBCDatabase** database) {
      ComPtr<IYBCDatabase> inner;
      const YBCResult status = Manager->OpenAppDatabase(inner.Out());
      *database = ComPtr<IYBCDatabase>(new TRefusingDatabase(inner, c.Refused)).Detach();
      return status;
    };
    // The error must name the database path and carry the refusal text.
    const QString error = ConstructionError([&] { Make(ComPtr<IYBCManager>(manager.Get())); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("系统异常，无法访问数据库！"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(DatabasePath))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("尝试写一个只读数据库"))) << error.toStdString();
  }
}

TEST_F(OfficeDBTest, ADirectoryInPlaceOfTheDatabaseIsAnErrorThatSaysWhy) {
  const QString path = QString::fromStdString(DatabasePath);
  // Removing the file and its WAL and shared-memory files, then making a directory at the same
  // path, makes SQLite fail to open it.
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
  ASSERT_TRUE(QDir().mkpath(path));
  const QString error = ConstructionError([&] { Make(); });
  // The directory is removed before the checks, so a failed expectation does not leave it behind
  // for later tests.
  QDir(path).removeRecursively();
  EXPECT_TRUE(error.startsWith(QStringLiteral("系统异常，无法访问数据库！"))) << error.toStdString();
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("无法打开数据库文件"))) << "SQLite's reason: " << error.toStdString();
  EXPECT_FALSE(error.contains(u'\n')) << "one line";
}

TEST_F(OfficeDBTest, StatisticsLeftUnwrittenAtTheEndAreReported) {
  Make();
  Flush();
  Direct().Execute(
      "create trigger NoUpdate before update on Statistics begin select raise(abort, 'disk full'); end;"
      "create trigger NoInsert before insert on Statistics begin select raise(abort, 'disk full'); end;");
  // This flush stays unwritten in memory, and AddRest adds to what is held.
  Flush();
  Model->AddRest(false, 5000);
  EXPECT_TRUE(Reports.isEmpty()) << "kept for the next flush, nothing lost yet";
  // Destroying the model makes one last attempt to write. Its failure is reported once, with the
  // amounts left unwritten.
  Model.reset();
  ASSERT_EQ(Reports.size(), 1) << Reports.join(u'|').toStdString();
  EXPECT_TRUE(Reports.first().contains(QStringLiteral("could not be written"))) << Reports.first().toStdString();
  EXPECT_TRUE(Reports.first().contains(QStringLiteral("computer time 10 s"))) << "the second flush's";
  EXPECT_TRUE(Reports.first().contains(QStringLiteral("rests and exercises 1"))) << Reports.first().toStdString();
  Direct().Execute("drop trigger NoUpdate; drop trigger NoInsert;");

  Reports.clear();
  // A new model on the unblocked database writes its flush, so it has nothing to report at exit.
  Make();
  Flush();
  Model.reset();
  EXPECT_TRUE(Reports.isEmpty()) << "nothing to say when all was written";
}

TEST_F(OfficeDBTest, AnErrorInTheTimerIsReportedOncePerDistinctText) {
  Make();
  int ticks = 0;
  QObject::connect(&Model->Timer(), &QTimer::timeout, [&ticks] { ++ticks; });
  Calls.Failure = "the sound server went away";
  // With a rest due, each tick asks the call detector, which throws. Three ticks still give a
  // single report for the same text.
  Ticks.Advance(61 * kMinute);  // a rest is due: every tick asks for a call
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return ticks >= 3; }));
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports.first().contains(QStringLiteral("the sound server went away")));
  Calls.Failure = "the camera scan failed";
  const int seen = ticks;
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return ticks >= seen + 3; }));
  ASSERT_EQ(Reports.size(), 2) << "a new text is said once too";
  EXPECT_TRUE(Reports.last().contains(QStringLiteral("the camera scan failed")));
}

TEST_F(OfficeDBTest, PostponingARestHeldBackPastItsTimeMovesItThatFarFromNow) {
  Make();
  Model->SetFullScreen(true);  // a full-screen program holds the rest back
  // Ninety minutes in full screen leave the rest 30 minutes overdue.
  Run(90 * kMinute, 10000);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  ASSERT_TRUE(Model->Postpone(600));
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 600) << "not a time already past";
  Model->SetFullScreen(false);
  Run(600 * 1000 - 500);
  EXPECT_EQ(Windows.PopupsCreated, 0) << "no popup within a second of postponing";
  Run(500);
  EXPECT_EQ(Windows.PopupsCreated, 1);
}

TEST_F(OfficeDBTest, PostponingClosesThePopup) {
  Make();
  Run(60 * kMinute, 10000);
  ASSERT_EQ(Windows.PopupsCreated, 1);
  const YBCHandle popup = Windows.Popup;
  // Postponing by a full interval while the popup is up closes that popup.
  ASSERT_TRUE(Model->Postpone(uint16_t(Model->RestInterval() * 60)));
  EXPECT_EQ(Windows.ClosedPopups, std::vector<YBCHandle>{popup});
  Run(7500);
  // The postponement counts from the due time at the popup. After 7.5 s more, 3592.5 s remain,
  // which rounds to 3593.
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 60 * 60 - 7) << "an interval after the due time";
}

TEST_F(OfficeDBTest, ASleepingMachineIsNoComputerTimeButANaturalRest) {
  Make();
  Run(20 * kMinute, 10000);
  Run(5000);  // half-way to the next flush
  Hook.Away();
  Model->PrepareForSleep(true);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 20 * kMinute + 5000) << "written before the machine sleeps";
  // An hour asleep: the tick counter jumps, as CLOCK_BOOTTIME does. A key wakes the machine.
  Ticks.Advance(60 * kMinute);
  Clock.Value += 60 * kMinute / kMillisecondsPerDay;
  Windows.ScheduleChanges.clear();
  Hook.Back();
  // On waking, the hour since the last input counts as a natural rest, being longer than the idle
  // threshold. The stretch restarts from the return.
  Model->PrepareForSleep(false);
  EXPECT_FALSE(Windows.ScheduleChanges.empty()) << "the hint and the page's time are renewed";
  EXPECT_EQ(std::count(Windows.ScheduleChanges.begin(), Windows.ScheduleChanges.end(), true), 0) << "no balloon";
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1) << "the time asleep was time away";
  EXPECT_EQ(Day(kFirstDay)["RestTime"], 60 * kMinute) << "from the last input to the return";
  EXPECT_EQ(SecondsBetween(Clock.Value, Model->NextRestTime()), 60 * 60) << "a new stretch from the return";
  Run(5000);
  EXPECT_EQ(Windows.PopupsCreated, 0);
  EXPECT_EQ(Day(kFirstDay)["ComputerTime"], 20 * kMinute + 10000) << "the hour asleep is no computer time";

  // A nap shorter than a natural rest is only a pause in the stretch.
  Run(10 * kMinute, 10000);
  Hook.Away();
  Model->PrepareForSleep(true);
  Ticks.Advance(kMinute);
  Hook.Back();
  Model->PrepareForSleep(false);
  Flush();
  EXPECT_EQ(Day(kFirstDay)["RestNatural"], 1);
  EXPECT_FALSE(Model->NaturalResting());
}

TEST_F(OfficeDBTest, AStoredPlanOutOfItsRangesIsBroughtIntoThem) {
  Make();
  Model.reset();
  struct TCase {
    const char* Values;
    TYBCRestPlan Plan;
  };
  // Each string holds the seven Profile columns in the order TYBCRestPlan takes them. Low values
  // are raised (0 to 1, 0 to 2), high and negative ones are clamped (500 to 100, -3 to 0, 1000 to
  // 120), and valid ones stay.
  const TCase cases[] = {
      {"5, 5, 5, 0, 0, 1, 0", {5, 5, 5, 1, 1, true, 2}},
      {"500, -3, 5, 1000, 99, 0, 99", {100, 0, 5, 120, 20, false, 30}},
      {"30, 55, 10, 45, 10, 1, 5", {30, 55, 10, 45, 10, true, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Values);
    // The row is written directly into the table before each making, so it is the model's loading
    // that mends it.
    Direct().Execute(std::string("delete from Profile; insert into Profile values (") + c.Values + ")");
    Make();
    EXPECT_EQ(Model->Plan(), c.Plan);
    Model.reset();
    const auto stored = Direct().Rows("select * from Profile");
    ASSERT_EQ(stored.size(), 1u);
    // After the model is gone, the stored row holds the mended values as well.
    EXPECT_EQ(stored.front().at("RestInterval"), c.Plan.RestInterval) << "mended in the profile too";
    EXPECT_EQ(stored.front().at("NaturalRestTime"), c.Plan.NaturalRestTime);
  }
}

}  // namespace
}  // namespace office::test
