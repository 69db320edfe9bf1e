// The model's tables, plan, settings and startup entry.
#include <QDir>
#include <QFile>
#include <optional>

#include "core/report_logic.h"
#include "forwarding_manager.h"
#include "office_db_fixture.h"
#include "platform/install.h"

namespace office::test {
namespace {

using ybc::ComPtr;
using ybc::test::TForwardingManager;

// Wraps the inner manager in a TForwardingManager whose Record, OpenAnswer and ResetAnswer fields
// a test sets before handing it to Make.
ComPtr<TForwardingManager> Forwarding(ComPtr<IYBCManager> inner) {
  return ComPtr<TForwardingManager>(new TForwardingManager(std::move(inner)));
}

// The Profile row's defaults must match a default-constructed TYBCRestPlan. No Statistics row
// exists until something is written.
TEST_F(OfficeDBTest, FirstStartCreatesTheTablesWithTheDefaultPlan) {
  Make();
  const auto profile = Direct().Rows("select * from Profile");
  ASSERT_EQ(profile.size(), 1u);
  const std::map<std::string, int64_t> defaults = {{"CSRate", 5},         {"DERate", 5},   {"MHRate", 5},
                                                   {"RestInterval", 60},  {"RestTime", 5}, {"NaturalRestEnabled", 1},
                                                   {"NaturalRestTime", 3}};
  EXPECT_EQ(profile.front(), defaults);
  EXPECT_EQ(Days(), 0u);
  EXPECT_EQ(Model->Plan(), TYBCRestPlan{});
  EXPECT_FALSE(Model->TestDone());
  EXPECT_TRUE(Model->DeferOnFullScreen());
}

// Compares every statement, character for character and in order, so any change to spacing or
// column order in the model's SQL shows up here.
TEST_F(OfficeDBTest, StatementsAreRunWithTheirExactTexts) {
  auto manager = Forwarding(Manager);
  manager->Record = true;
  // The model is built over the recording wrapper so that every statement it runs passes through
  // the recorder.
  Make(ComPtr<IYBCManager>(manager.Get()));
  // The first flush finds no row for the day, so its update is followed by an insert. The second
  // flush's update alone is enough.
  Flush();
  Flush();
  Model->AddExercise();
  // Each step of 1 on Clock.Value moves to the next day, as the dates 40910 to 40912 in the
  // expected texts show. Each write there is a new day's first, so it is an update followed by an
  // insert.
  Clock.Value += 1;
  Model->AddRest(true, 1234);
  Clock.Value += 1;
  Model->AddRest(false, 5678);
  Clock.Value += 1;
  Model->AddExercise();
  ComPtr<IYBCData> row;
  // The filter text is placed after where in the select, as the last expected statement shows.
  Model->QueryStatistics(QStringLiteral("StatisticalDate = 40909"), row);
  // The Profile is made as create, then update, then insert. An insert of a day names only the
  // changed columns, plus the date and the plan's interval and length taken from the current plan,
  // 60 and 5.
  const std::vector<std::string> expected = {
      "create table Profile (CSRate int not null, DERate int not null, MHRate int not null, RestInterval int not "
      "null, RestTime int not null, NaturalRestEnabled int not null, NaturalRestTime int not null)",
      "update Profile set CSRate = 5, DERate = 5, MHRate = 5, RestInterval = 60, RestTime = 5, NaturalRestEnabled = "
      "1, NaturalRestTime = 3",
      "insert into Profile (CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime) "
      "values (5, 5, 5, 60, 5, 1, 3)",
      "create table Statistics (StatisticalDate int not null, ComputerTime int64 not null default 0, OperationTime "
      "int64 not null default 0, MouseClick int not null default 0, MouseMove int not null default 0, MouseWheel int "
      "not null default 0, KeyStroke int not null default 0, RestNatural int not null default 0, RestSoftware int "
      "not null default 0, RestTime int64 not null default 0, Exercise int not null default 0, pRestInterval int "
      "not null, pRestTime int not null, primary key (StatisticalDate))",
      // The database takes writes: a returning user's data is not only readable.
      "update Profile set CSRate = CSRate where 0",
      "select CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime from Profile",
      "update Statistics set ComputerTime = ComputerTime + 10000, OperationTime = OperationTime + 10000, MouseClick "
      "= MouseClick + 0, MouseMove = MouseMove + 0, MouseWheel = MouseWheel + 0, KeyStroke = KeyStroke + 0 where "
      "StatisticalDate = 40909",
      "insert into Statistics (ComputerTime, OperationTime, MouseClick, MouseMove, MouseWheel, KeyStroke, "
      "StatisticalDate, pRestInterval, pRestTime) values (10000, 10000, 0, 0, 0, 0, 40909, 60, 5)",
      "update Statistics set ComputerTime = ComputerTime + 10000, OperationTime = OperationTime + 10000, MouseClick "
      "= MouseClick + 0, MouseMove = MouseMove + 0, MouseWheel = MouseWheel + 0, KeyStroke = KeyStroke + 0 where "
      "StatisticalDate = 40909",
      "update Statistics set Exercise = Exercise + 1 where StatisticalDate = 40909",
      "update Statistics set RestNatural = RestNatural + 1, RestTime = RestTime + 1234 where StatisticalDate = 40910",
      "insert into Statistics ( RestNatural, RestTime, StatisticalDate, pRestInterval, pRestTime) values (1, 1234, "
      "40910, 60, 5)",
      "update Statistics set RestSoftware = RestSoftware + 1, RestTime = RestTime + 5678 where StatisticalDate = "
      "40911",
      "insert into Statistics ( RestSoftware, RestTime, StatisticalDate, pRestInterval, pRestTime) values (1, 5678, "
      "40911, 60, 5)",
      "update Statistics set Exercise = Exercise + 1 where StatisticalDate = 40912",
      "insert into Statistics ( Exercise, StatisticalDate, pRestInterval, pRestTime) values (1, 40912, 60, 5)",
      "select total(ComputerTime) as ComputerTime, total(OperationTime) as OperationTime, total(MouseClick) as "
      "MouseClick, total(MouseMove) as MouseMove, total(MouseWheel) as MouseWheel, total(KeyStroke) as KeyStroke, "
      "total(RestNatural) as RestNatural, total(RestSoftware) as RestSoftware, total(RestTime) as RestTime, "
      "total(Exercise) as Exercise, avg(pRestInterval) as pRestInterval, total(pRestTime) as pRestTime, "
      "count(StatisticalDate) as Dates from Statistics where StatisticalDate = 40909",
  };
  // Guards the dereference on the next line. A missing recorder stops the test here instead of
  // crashing it.
  ASSERT_TRUE(manager->Recorder);
  EXPECT_EQ(manager->Recorder->Statements, expected);
}

// Each case changes what opening and resetting the database answer. A null answer keeps the
// working reset, as the case names show, and a database comes only from a call that gives one.
TEST_F(OfficeDBTest, ObtainingTheDatabase) {
  const auto none = [](IYBCDatabase** database) {
    *database = nullptr;
    // A success code with no database in hand has to be treated the same as a failure code.
    return YBC_S_OK;
  };
  const auto failing = [](IYBCDatabase** database) {
    *database = nullptr;
    return YBC_E_UNEXPECTED;
  };
  struct TCase {
    const char* Name;
    std::function<YBCResult(IYBCDatabase**)> Open, Reset;
    bool Works;
  };
  const TCase cases[] = {
      {"open gives none, reset works", none, nullptr, true},
      {"open fails, reset works", failing, nullptr, true},
      {"neither gives one", none, none, false},
      {"both fail", failing, failing, false},
  };
  for (const auto& c : cases) {
    auto manager = Forwarding(Manager);
    manager->OpenAnswer = c.Open;
    manager->ResetAnswer = c.Reset;
    if (c.Works) {
      // A working case leaves exactly one Profile row. Model.reset then clears the model so that
      // the next case starts over.
      EXPECT_NO_THROW(Make(ComPtr<IYBCManager>(manager.Get()))) << c.Name;
      EXPECT_EQ(Direct().Rows("select * from Profile").size(), 1u) << c.Name;
      Model.reset();
      continue;
    }
    try {
      Make(ComPtr<IYBCManager>(manager.Get()));
      // Reached only if Make returned, that is, when neither answer gave a database and no error
      // was raised.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const TYBCOfficeDBError& error) {
      // Only TYBCOfficeDBError is caught, so any other exception type fails the whole test and not
      // just this case.
      EXPECT_EQ(error.Text(), QStringLiteral("系统异常，无法访问数据库！")) << c.Name;
    }
  }
}

TEST_F(OfficeDBTest, SavedPlanIsLoadedAtTheNextStart) {
  Make();
  TYBCRestPlan plan{45, 95, 70, 50, 10, false, 7};
  Model->SetPlan(plan);
  // Saving with true marks the health test done and stores its date in the configuration as a
  // float.
  Model->SaveProfile(true);
  EXPECT_TRUE(Model->TestDone());
  double tested = 0;
  ybc::Check(Config->ReadFloat(ybc::BStr(u"伏案宝"), ybc::BStr(u"健康测试"), 0, &tested));
  // A whole day number equal to kFirstDay, with no fractional part for the time of day.
  EXPECT_EQ(tested, double(kFirstDay)) << "today's date, no time of day";
  Model.reset();

  Make();
  EXPECT_EQ(Model->Plan(), plan);
  EXPECT_TRUE(Model->TestDone());
  // Saving again updates the single Profile row instead of adding a second one.
  EXPECT_EQ(Direct().Rows("select * from Profile").size(), 1u) << "one row, updated";
}

TEST_F(OfficeDBTest, AnEmptyProfileIsReplacedByTheDefaultPlan) {
  Make();
  Model->SetPlan({1, 2, 3, 4, 5, false, 6});
  // Saving with false leaves the health test not done.
  Model->SaveProfile(false);
  EXPECT_FALSE(Model->TestDone());
  Model.reset();
  // The row is deleted outside the model, so the next start finds an empty Profile table.
  Direct().Execute("delete from Profile");
  Make();
  EXPECT_EQ(Model->Plan(), TYBCRestPlan{});
  // The defaults are also written back to the table, not only held in memory.
  EXPECT_EQ(Direct().Rows("select RestInterval from Profile").at(0).at("RestInterval"), 60) << "written back";
}

// Each Flush adds 10000 ms to ComputerTime on the current day, and an empty filter sums over all
// days.
TEST_F(OfficeDBTest, QueryStatisticsAggregatesDays) {
  Make();
  Flush();
  Model->AddRest(true, 60000);
  // Moves two days on, so the second flush makes a second row and Dates becomes 2.
  Clock.Value += 2;
  Flush();
  Model->AddExercise();

  ComPtr<IYBCData> row;
  ASSERT_TRUE(Model->QueryStatistics(QString(), row));
  ASSERT_TRUE(row);
  const auto read = [&row](const char16_t* name) {
    int64_t value = 0;
    ybc::Check(row->GetInt64(ybc::BStr(name), &value));
    return value;
  };
  EXPECT_EQ(read(u"Dates"), 2);
  EXPECT_EQ(read(u"ComputerTime"), 20000);
  EXPECT_EQ(read(u"RestNatural"), 1);
  EXPECT_EQ(read(u"RestTime"), 60000);
  EXPECT_EQ(read(u"Exercise"), 1);
  // pRestInterval is an average, not a total, so two days at 60 still give 60.
  EXPECT_EQ(read(u"pRestInterval"), 60);

  // Takes the counts in the order KeyStroke, MouseClick, MouseMove and MouseWheel, as the totals
  // read below show. They are added at the next flush on the second day, which brings ComputerTime
  // to 30000.
  Hook.Counts = {5, 6, 7, 8, 0};
  Flush();
  ASSERT_TRUE(Model->QueryStatistics(QString(), row));
  const TStatisticsTotals totals = ReadStatisticsTotals(row.Get());
  EXPECT_EQ(totals.ComputerTime, 30000);
  EXPECT_EQ(totals.OperationTime, 30000);
  EXPECT_EQ(totals.KeyStroke, 5);
  EXPECT_EQ(totals.MouseClick, 6);
  // MouseMove and MouseWheel come back as doubles.
  EXPECT_EQ(totals.MouseMove, 7.0);
  EXPECT_EQ(totals.MouseWheel, 8.0);
  EXPECT_EQ(totals.RestNatural, 1);
  EXPECT_EQ(totals.RestSoftware, 0);
  EXPECT_EQ(totals.RestTime, 60000);
  EXPECT_EQ(totals.Exercise, 1);
  EXPECT_EQ(totals.Dates, 2);

  // No row matches this range. total() gives 0 rather than null over no rows, and count gives 0,
  // so every read is 0.
  ASSERT_TRUE(Model->QueryStatistics(QStringLiteral("StatisticalDate between 1 and 2"), row));
  for (const char16_t* name : {u"Dates", u"ComputerTime", u"KeyStroke", u"RestTime", u"Exercise"}) {
    EXPECT_EQ(read(name), 0);
  }
}

TEST_F(OfficeDBTest, DailyStatisticsGiveTheDaysOfARangeOldestFirst) {
  Make();
  // Rows are inserted out of order, and one of them, 40920, lies outside the queried range.
  Direct().Execute(
      "insert into Statistics (StatisticalDate, ComputerTime, OperationTime, MouseClick, MouseMove, MouseWheel, "
      "KeyStroke, RestNatural, RestSoftware, RestTime, Exercise, pRestInterval, pRestTime) values "
      "(40912, 3600000, 1800000, 11, 12, 13, 14, 1, 2, 600000, 3, 45, 10), "
      "(40910, 7200000, 5400000, 21, 22, 23, 24, 0, 1, 300000, 0, 60, 5), "
      "(40920, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 60, 5)");
  EXPECT_EQ(Model->Now(), Clock.Value);

  ComPtr<IYBCData> rows;
  ASSERT_TRUE(Model->QueryDailyStatistics(40909, 40915, rows));
  const std::vector<TDailyStatistics> days = ReadDailyStatistics(rows.Get());
  ASSERT_EQ(days.size(), 2u) << "the day outside the range is not read";
  // Oldest first: 40910 comes back before 40912 although it was inserted after it.
  EXPECT_EQ(days[0].Day, 40910);
  EXPECT_EQ(days[0].Totals.ComputerTime, 7200000);
  EXPECT_EQ(days[0].Totals.OperationTime, 5400000);
  EXPECT_EQ(days[0].Totals.MouseWheel, 23.0);
  EXPECT_EQ(days[0].Totals.RestSoftware, 1);
  EXPECT_EQ(days[0].Totals.Dates, 1);
  EXPECT_EQ(days[1].Day, 40912);
  EXPECT_EQ(days[1].Totals.KeyStroke, 14);
  EXPECT_EQ(days[1].Totals.MouseMove, 12.0);
  EXPECT_EQ(days[1].Totals.RestNatural, 1);
  EXPECT_EQ(days[1].Totals.RestTime, 600000);
  EXPECT_EQ(days[1].Totals.Exercise, 3);
  // RestInterval and RestLength are read from the pRestInterval and pRestTime columns, 45 and 10.
  EXPECT_EQ(days[1].RestInterval, 45);
  EXPECT_EQ(days[1].RestLength, 10);

  ASSERT_TRUE(Model->QueryDailyStatistics(40930, 40940, rows));
  // A range with no rows still succeeds but gives no data object.
  EXPECT_FALSE(rows) << "no day has a row";
  Direct().Execute("drop table Statistics");
  // A query the database cannot run, here because the table is missing, returns false instead.
  EXPECT_FALSE(Model->QueryDailyStatistics(40909, 40915, rows));
}

TEST_F(OfficeDBTest, FirstWriteOfADayMakesTheRowWithDefaults) {
  Make();
  Model->AddExercise();
  const auto day = Day(kFirstDay);
  EXPECT_EQ(day.at("Exercise"), 1);
  // The new row takes the plan's interval, and the columns not written start at 0.
  EXPECT_EQ(day.at("pRestInterval"), 60);
  for (const char* zero : {"ComputerTime", "OperationTime", "KeyStroke", "RestNatural", "RestSoftware", "RestTime"}) {
    EXPECT_EQ(day.at(zero), 0) << zero;
  }
}

TEST_F(OfficeDBTest, DeferralSettingsAreStored) {
  struct TCase {
    const char16_t* Ident;
    // Member-function pointers let one loop run the same steps on both settings.
    bool (TYBCOfficeDB::*Get)() const;
    void (TYBCOfficeDB::*Set)(bool);
  };
  const TCase cases[] = {
      {u"运行全屏程序时推迟休息", &TYBCOfficeDB::DeferOnFullScreen, &TYBCOfficeDB::SetDeferOnFullScreen},
      {u"通话时推迟休息", &TYBCOfficeDB::DeferOnCall, &TYBCOfficeDB::SetDeferOnCall},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf16(c.Ident);
    // Reads with a default of false, so a true result can come only from a value actually stored.
    const auto stored = [&c] {
      YBCBool value = YBC_FALSE;
      ybc::Check(Config->ReadBool(ybc::BStr(u"伏案宝"), ybc::BStr(c.Ident), YBC_FALSE, &value));
      return YBCToBool(value);
    };
    Make();
    EXPECT_TRUE((*Model.*c.Get)()) << name.toStdString();
    // Reading the setting for the first time writes its default of true into the configuration.
    EXPECT_TRUE(stored()) << name.toStdString() << ": the default is stored when first read";
    (*Model.*c.Set)(false);
    EXPECT_FALSE((*Model.*c.Get)()) << name.toStdString();
    EXPECT_FALSE(stored()) << name.toStdString();
    Model.reset();
    Make();
    // The false value survives a restart because it is read back from the configuration.
    EXPECT_FALSE((*Model.*c.Get)()) << name.toStdString();
    (*Model.*c.Set)(true);
    EXPECT_TRUE(stored()) << name.toStdString();
    Model.reset();
  }
}

TEST_F(OfficeDBTest, AutoRunKeepsTheStartupEntryInStep) {
  Make();
  const QString entry = FStartupFolder + QStringLiteral("伏案宝.desktop");
  // Reading the setting is enough to write the entry when it is on by default.
  EXPECT_TRUE(Model->GetAutoRun()) << "on by default";
  ASSERT_TRUE(QFile::exists(entry));
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Exec is quoted because the program path contains a space, while Path and Icon are written
  // unquoted.
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("[Desktop Entry]\n"
                                                              "Type=Application\n"
                                                              "Name=伏案宝\n"
                                                              "Comment=澄石工作室 伏案宝\n"
                                                              "Exec=\"/opt/伏案 宝/YBOffice\"\n"
                                                              "Path=/opt/伏案 宝\n"
                                                              "Icon=/opt/伏案 宝/YBOffice\n"
                                                              "Terminal=false\n"));
  file.close();

  Model->SetAutoRun(false);
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_FALSE(Model->GetAutoRun());
  // Reading the setting after turning it off does not bring the file back.
  EXPECT_FALSE(QFile::exists(entry));
  Model->SetAutoRun(true);
  EXPECT_TRUE(QFile::exists(entry));
}

// The desktop's own startup settings remove the entry, or keep it and switch it off: the
// setting follows, rather than the entry coming back whenever the menu opens.
TEST_F(OfficeDBTest, AStartupEntryRemovedOutsideTurnsTheSettingOff) {
  const QString entry = FStartupFolder + QStringLiteral("伏案宝.desktop");
  const auto stored = [] {
    YBCBool value = YBC_TRUE;
    // Reads with a default of true, so a false result means false was actually stored.
    ybc::Check(Config->ReadBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"启动 Windows 时自动运行"), YBC_TRUE, &value));
    return YBCToBool(value);
  };
  struct TCase {
    const char* Name;
    std::function<void()> SwitchOff;
  };
  const TCase cases[] = {
      {"removed", [&] { QFile::remove(entry); }},
      {"hidden",
       [&] {
         QFile file(entry);
         // An ASSERT inside this lambda ends only the lambda, but the failure is still recorded
         // against the test.
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("Hidden=true\n");
       }},
      {"disabled for GNOME",
       [&] {
         QFile file(entry);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("X-GNOME-Autostart-enabled=false\n");
       }},
  };
  Make();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an entry that is in force, so no case depends on the one before it.
    Model->SetAutoRun(true);
    ASSERT_TRUE(Model->GetAutoRun());
    ASSERT_TRUE(platform::AutoRunEntryActive(entry));
    c.SwitchOff();
    // Read with the entry gone or switched off, the setting itself turns off and is stored as off.
    EXPECT_FALSE(Model->GetAutoRun());
    EXPECT_FALSE(stored());
    EXPECT_FALSE(Model->GetAutoRun()) << "and stays off";
    EXPECT_FALSE(platform::AutoRunEntryActive(entry)) << "no entry in force comes back";
  }
  // Switched on from the menu again, the entry is written anew and in force.
  Model->SetAutoRun(true);
  EXPECT_TRUE(platform::AutoRunEntryActive(entry));
  EXPECT_TRUE(Model->GetAutoRun());
}

TEST_F(OfficeDBTest, AnExistingStartupEntryIsNotRewritten) {
  QDir().mkpath(FStartupFolder);
  const QString entry = FStartupFolder + QStringLiteral("伏案宝.desktop");
  {
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nExec=/old/place/YBOffice\n");
  }
  // The entry already exists, so the model leaves it as it is even though its Exec points
  // elsewhere.
  Make();
  EXPECT_TRUE(Model->GetAutoRun());
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file must be byte for byte the one written before Make.
  EXPECT_EQ(file.readAll(), QByteArray("[Desktop Entry]\nExec=/old/place/YBOffice\n"));
}

// An installed layout below a folder of the test: <root>/usr/lib/yboffice/YBOffice and, when
// asked, the launcher <root>/usr/bin/yboffice with the given permissions. Gives the program file.
QString InstalledLayout(const QString& root, std::optional<QFile::Permissions> launcher) {
  QDir().mkpath(root + QStringLiteral("/usr/lib/yboffice"));
  QDir().mkpath(root + QStringLiteral("/usr/bin"));
  if (launcher) {
    QFile file(root + QStringLiteral("/usr/bin/yboffice"));
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.setPermissions(*launcher);
  }
  return root + QStringLiteral("/usr/lib/yboffice/YBOffice");
}

TEST_F(OfficeDBTest, AnInstalledProgramStartsAtLogonThroughItsLauncher) {
  // The root contains a space and a non-ASCII character, which tests the quoting of Exec.
  const QString root = qEnvironmentVariable("TMPDIR") + QStringLiteral("/installed 根");
  TYBCOfficeDBContext context = Context();
  context.ProgramFile = InstalledLayout(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Constructed directly so that the context's ProgramFile is the installed program under root.
  Model = std::make_unique<TYBCOfficeDB>(context);
  EXPECT_TRUE(Model->GetAutoRun());
  QFile file(FStartupFolder + QStringLiteral("伏案宝.desktop"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"") + root + QStringLiteral("/usr/bin/yboffice\"")))
      << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Path=") + root + QStringLiteral("/usr/bin")));
  // Through the launcher, the icon is given by name instead of by file path.
  EXPECT_TRUE(lines.contains(QStringLiteral("Icon=example.chengshi.YBOffice")));
}

TEST(Install, OnlyAnInstalledProgramWithItsLauncherStartsThroughIt) {
  const QString base = qEnvironmentVariable("TMPDIR") + QStringLiteral("/layouts/");
  const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  struct TCase {
    const char* What;
    QString ProgramFile;
    bool ThroughLauncher;
  };
  // A launcher beside a program that is not in <prefix>/lib/yboffice belongs to something else.
  QDir().mkpath(base + QStringLiteral("build/bin"));
  QDir().mkpath(base + QStringLiteral("opt/yboffice"));
  // A stray executable at base/bin/yboffice is exactly where ../../../bin/yboffice leads from both
  // base/build/bin/YBOffice and base/opt/yboffice/YBOffice. Only the folder layout can therefore
  // refuse it.
  QFile stray(base + QStringLiteral("bin/yboffice"));
  QDir().mkpath(base + QStringLiteral("bin"));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.setPermissions(executable);
  const TCase cases[] = {
      {"installed", InstalledLayout(base + QStringLiteral("a"), executable), true},
      {"launcher not executable", InstalledLayout(base + QStringLiteral("b"), QFile::ReadOwner | QFile::WriteOwner),
       false},
      {"no launcher", InstalledLayout(base + QStringLiteral("c"), std::nullopt), false},
      {"build folder", base + QStringLiteral("build/bin/YBOffice"), false},
      {"another folder named yboffice", base + QStringLiteral("opt/yboffice/YBOffice"), false},
  };
  for (const auto& c : cases) {
    const platform::TAutoRunTarget target = platform::AutoRunTarget(c.ProgramFile);
    if (c.ThroughLauncher) {
      // For <root>/usr/lib/yboffice/YBOffice, going up three levels gives <root>, so the launcher
      // is <root>/usr/bin/yboffice.
      EXPECT_EQ(target.File, QDir::cleanPath(c.ProgramFile + QStringLiteral("/../../../bin/yboffice"))) << c.What;
      EXPECT_EQ(target.Icon, QStringLiteral("example.chengshi.YBOffice")) << c.What;
    } else {
      // When there is no usable launcher, both the file and the icon fall back to the program file
      // itself.
      EXPECT_EQ(target.File, c.ProgramFile) << c.What;
      EXPECT_EQ(target.Icon, c.ProgramFile) << c.What;
    }
  }
}

TEST_F(OfficeDBTest, NoStartupFolderMeansNoEntry) {
  TYBCOfficeDBContext context = Context();
  // An empty startup folder turns off writing the entry, but the setting still reads as on.
  context.StartupFolder.clear();
  Model = std::make_unique<TYBCOfficeDB>(context);
  EXPECT_TRUE(Model->GetAutoRun());
  // The check uses a relative name, so the entry must not end up in the working folder instead.
  EXPECT_FALSE(QFile::exists(QStringLiteral("伏案宝.desktop")));
}

}  // namespace
}  // namespace office::test
