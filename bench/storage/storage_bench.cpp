// One configuration read and one write (each opens a fresh application database connection),
// one Query returning 100 rows, and one statistics flush as the activity model writes it.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "base/text.h"
#include "core/manager.h"
#include "storage/db_config.h"
#include "storage/sqlite_database.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;

// Members are built in declaration order before the body runs, so the lock and the temporary
// folder exist when the manager is given them. They are destroyed in reverse, so Config and
// Manager go before the folder is removed and before the lock they point to.
struct ConfigFixture {
  ConfigFixture() {
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &Lock;
    services.DocumentsFolder = Dir.path() + QStringLiteral("/");
    Manager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
    // RegisterApplication fills this flag, but the fixture never looks at it; registration only
    // has to succeed before a config object is made.
    YBCBool proceed = YBC_FALSE;
    ybc::Check(
        Manager->RegisterApplication(1003, BStr(u"伏案宝"), YBC_FALSE, nullptr, nullptr, YBC_FALSE, nullptr, &proceed));
    Config = ybc::MakeObject<ybc::TYBCDBConfig, IYBCConfig>(Manager);
  }
  ybc::TYBCRecursiveMutex Lock;
  QTemporaryDir Dir;
  ComPtr<IYBCManager> Manager;
  ComPtr<IYBCConfig> Config;
};

void BM_ConfigReadBool(benchmark::State& state) {
  ConfigFixture f;
  const BStr section(u"伏案宝");
  const BStr ident(u"运行全屏程序时推迟休息");
  YBCBool value = YBC_FALSE;
  // Written once before the loop, so every timed read finds a stored value instead of falling back
  // to the FALSE default.
  ybc::Check(f.Config->WriteBool(section, ident, YBC_TRUE));
  for (auto _ : state) {
    ybc::Check(f.Config->ReadBool(section, ident, YBC_FALSE, &value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ConfigReadBool);

void BM_ConfigWriteBool(benchmark::State& state) {
  ConfigFixture f;
  const BStr section(u"伏案宝");
  const BStr ident(u"运行全屏程序时推迟休息");
  bool flag = false;
  for (auto _ : state) {
    // Alternates true, false, true and so on, so each write stores a value different from the last
    // one.
    flag = !flag;
    ybc::Check(f.Config->WriteBool(section, ident, YBCFromBool(flag)));
  }
}
BENCHMARK(BM_ConfigWriteBool)->UseRealTime();

void BM_Query100Rows(benchmark::State& state) {
  QTemporaryDir dir;
  // Built as the concrete class rather than through an interface, so the setup can call
  // ExecuteBound with a list of values.
  auto db = ybc::MakeObject<ybc::TYBCSQLiteDatabase, ybc::TYBCSQLiteDatabase>(dir.filePath(QStringLiteral("q.db")));
  db->ExecuteBound(QStringLiteral("create table Statistics (StatisticalDate int, ComputerTime int, OperationTime int, "
                                  "KeyStrokes int, MouseClicks int, Rests int, Note text, Rate real)"),
                   {});
  // The 100 inserts, for dates 40909 to 41008, go into one transaction; only the Query after the
  // commit is timed.
  db->ExecuteBound(QStringLiteral("begin"), {});
  for (int64_t day = 0; day < 100; ++day) {
    db->ExecuteBound(QStringLiteral("insert into Statistics values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {40909 + day, day * 60, day * 30, day * 1000, day * 200, day % 7, QStringLiteral("day"), 0.5});
  }
  db->ExecuteBound(QStringLiteral("commit"), {});
  const BStr sql(u"select * from Statistics order by StatisticalDate");
  for (auto _ : state) {
    ComPtr<IYBCData> rows;
    YBCBool ok = YBC_FALSE;
    ybc::Check(db->Query(sql, rows.Out(), &ok));
    benchmark::DoNotOptimize(rows.Get());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_Query100Rows);

// The model's flush every 10 s: today's Statistics row is updated, and inserted only when no
// row changed, on the application database connection the model keeps. Wall time, for a
// write waits for the disk.
void BM_StatisticsFlush(benchmark::State& state) {
  ConfigFixture f;
  ComPtr<IYBCDatabase> database;
  // The same connection serves every iteration, as the model keeps one connection for its flushes.
  ybc::Check(f.Manager->OpenAppDatabase(database.Out()));
  YBCBool ok = YBC_FALSE;
  ybc::Check(database->Execute(
      BStr(u"create table Statistics (StatisticalDate int not null, ComputerTime int64 not null default 0, "
           u"OperationTime int64 not null default 0, MouseClick int not null default 0, MouseMove int not null "
           u"default 0, MouseWheel int not null default 0, KeyStroke int not null default 0, pRestInterval int not "
           u"null, pRestTime int not null, primary key (StatisticalDate))"),
      &ok));
  const BStr update(
      u"update Statistics set ComputerTime = ComputerTime + 10000, OperationTime = OperationTime + 9000, MouseClick = "
      u"MouseClick + 12, MouseMove = MouseMove + 340, MouseWheel = MouseWheel + 5, KeyStroke = KeyStroke + 120 "
      u"where StatisticalDate = 40909");
  const BStr insert(
      u"insert into Statistics (ComputerTime, OperationTime, MouseClick, MouseMove, MouseWheel, KeyStroke, "
      u"StatisticalDate, pRestInterval, pRestTime) values (10000, 9000, 12, 340, 5, 120, 40909, 60, 5)");
  // The table starts empty, so the first update changes no row and the insert adds date 40909.
  // Each later pass only updates that row, so ComputerTime is 30000 after three passes.
  for (auto _ : state) {
    int32_t rows = 0;
    ybc::Check(database->Execute(update, &ok));
    ybc::Check(database->GetRowCount(&rows));
    // A failed update also leads to the insert. The primary key on StatisticalDate allows one row
    // per date, so the insert has to wait on the update's row count.
    if (!YBCToBool(ok) || rows == 0) ybc::Check(database->Execute(insert, &ok));
  }
}
BENCHMARK(BM_StatisticsFlush)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
