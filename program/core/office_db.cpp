#include "core/office_db.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <initializer_list>

#include "core/qt_text.h"
#include "platform/folders.h"
#include "platform/install.h"
#include "platform/screen_saver.h"
#include "platform/startup_folder.h"

namespace {

using office::FromBStr;
using office::ToBStr;

constexpr uint32_t kNegativeSpan = 0x7FFFFFFF;
constexpr int kFlushEvery = 20;  // timer ticks: every 10 seconds

const char16_t* const kSection = u"伏案宝";
const char16_t* const kDeferOnFullScreen = u"运行全屏程序时推迟休息";
const char16_t* const kDeferOnCall = u"通话时推迟休息";
// The stored ident keeps the original caption; the menu says "登录时自动运行".
const char16_t* const kAutoRun = u"启动 Windows 时自动运行";
// Set once the program wrote a startup entry: an entry missing afterwards was removed by the
// user, whose choice the setting then follows.
const char16_t* const kAutoRunWritten = u"自动运行项已创建";
const char16_t* const kHealthTest = u"健康测试";

const QString kCreateProfile = QStringLiteral(
    "create table Profile (CSRate int not null, DERate int not null, MHRate int not null, RestInterval int not "
    "null, RestTime int not null, NaturalRestEnabled int not null, NaturalRestTime int not null)");
const QString kCreateStatistics = QStringLiteral(
    "create table Statistics (StatisticalDate int not null, ComputerTime int64 not null default 0, OperationTime "
    "int64 not null default 0, MouseClick int not null default 0, MouseMove int not null default 0, MouseWheel int "
    "not null default 0, KeyStroke int not null default 0, RestNatural int not null default 0, RestSoftware int "
    "not null default 0, RestTime int64 not null default 0, Exercise int not null default 0, pRestInterval int not "
    "null, pRestTime int not null, primary key (StatisticalDate))");
// A write that changes nothing, yet needs a database that takes writes.
const QString kWriteProbe = QStringLiteral("update Profile set CSRate = CSRate where 0");
const QString kSelectProfile = QStringLiteral(
    "select CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime from Profile");
const QString kUpdateProfile = QStringLiteral(
    "update Profile set CSRate = %d, DERate = %d, MHRate = %d, RestInterval = %d, RestTime = %d, NaturalRestEnabled "
    "= %d, NaturalRestTime = %d");
const QString kInsertProfile = QStringLiteral(
    "insert into Profile (CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime) "
    "values (%d, %d, %d, %d, %d, %d, %d)");
const QString kUpdateFlush = QStringLiteral(
    "update Statistics set ComputerTime = ComputerTime + %d, OperationTime = OperationTime + %d, MouseClick = "
    "MouseClick + %d, MouseMove = MouseMove + %d, MouseWheel = MouseWheel + %d, KeyStroke = KeyStroke + %d where "
    "StatisticalDate = %d");
const QString kInsertFlush = QStringLiteral(
    "insert into Statistics (ComputerTime, OperationTime, MouseClick, MouseMove, MouseWheel, KeyStroke, "
    "StatisticalDate, pRestInterval, pRestTime) values (%d, %d, %d, %d, %d, %d, %d, %d, %d)");
const QString kUpdateNaturalRest = QStringLiteral(
    "update Statistics set RestNatural = RestNatural + 1, RestTime = RestTime + %d where StatisticalDate = %d");
const QString kInsertNaturalRest = QStringLiteral(
    "insert into Statistics ( RestNatural, RestTime, StatisticalDate, pRestInterval, pRestTime) values (1, %d, %d, "
    "%d, %d)");
const QString kUpdateSoftwareRest = QStringLiteral(
    "update Statistics set RestSoftware = RestSoftware + 1, RestTime = RestTime + %d where StatisticalDate = %d");
const QString kInsertSoftwareRest = QStringLiteral(
    "insert into Statistics ( RestSoftware, RestTime, StatisticalDate, pRestInterval, pRestTime) values (1, %d, %d, "
    "%d, %d)");
const QString kUpdateDayPlan =
    QStringLiteral("update Statistics set pRestInterval = %d, pRestTime = %d where StatisticalDate = %d");
const QString kUpdateExercise =
    QStringLiteral("update Statistics set Exercise = Exercise + 1 where StatisticalDate = %d");
const QString kInsertExercise = QStringLiteral(
    "insert into Statistics ( Exercise, StatisticalDate, pRestInterval, pRestTime) values (1, %d, %d, %d)");
const QString kQueryStatistics = QStringLiteral(
    "select total(ComputerTime) as ComputerTime, total(OperationTime) as OperationTime, total(MouseClick) as "
    "MouseClick, total(MouseMove) as MouseMove, total(MouseWheel) as MouseWheel, total(KeyStroke) as KeyStroke, "
    "total(RestNatural) as RestNatural, total(RestSoftware) as RestSoftware, total(RestTime) as RestTime, "
    "total(Exercise) as Exercise, avg(pRestInterval) as pRestInterval, total(pRestTime) as pRestTime, "
    "count(StatisticalDate) as Dates from Statistics");
const QString kQueryDailyStatistics = QStringLiteral(
    "select StatisticalDate, ComputerTime, OperationTime, MouseClick, MouseMove, MouseWheel, KeyStroke, RestNatural, "
    "RestSoftware, RestTime, Exercise, pRestInterval, pRestTime from Statistics where StatisticalDate between %d and "
    "%d order by StatisticalDate");

// Puts the decimal numbers into the %d places of a statement, in order.
QString FormatSql(const QString& text, std::initializer_list<int64_t> values) {
  QString sql;
  sql.reserve(text.size() + qsizetype(values.size()) * 8);
  auto value = values.begin();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'd' && value != values.end()) {
      sql += QString::number(*value++);
      ++i;
    } else {
      sql += text[i];
    }
  }
  return sql;
}

uint32_t Span(uint32_t start, uint32_t end) { return platform::TickDiff(start, end); }

bool Negative(uint32_t span) { return span > kNegativeSpan; }

}  // namespace

TYBCOfficeDBContext ProgramOfficeDBContext(ybc::ComPtr<IYBCManager> manager, ybc::ComPtr<IYBCConfig> config,
                                           office::IOfficeWindows& windows,
                                           std::function<void(const QString& line)> report) {
  static office::THookLibrary hook;
  static const office::TSystemDayClock clock;
  TYBCOfficeDBContext context;
  context.Manager = std::move(manager);
  context.Config = std::move(config);
  context.Ticks = &platform::SystemTicks();
  context.Hook = &hook;
  context.Clock = &clock;
  context.Windows = &windows;
  context.ScreenSaverRunning = platform::ScreenSaverRunning;
  context.Calls = &platform::SystemCallDetector();
  context.StartupFolder = platform::StartupFolder();
  context.ProgramFile = platform::ApplicationFile();
  context.Report = std::move(report);
  return context;
}

TYBCOfficeDB::TYBCOfficeDB(TYBCOfficeDBContext context, QObject* parent)
    : QObject(parent), FContext(std::move(context)) {
  if (!FContext.Manager || !FContext.Config || FContext.Ticks == nullptr || FContext.Hook == nullptr ||
      FContext.Clock == nullptr || FContext.Windows == nullptr || !FContext.ScheduleChanged ||
      !FContext.ScreenSaverRunning || FContext.Calls == nullptr) {
    throw std::invalid_argument("the activity and rest model needs every service of its context");
  }
  FSoftwareResting = false;
  FScreenSaverFullScreen = false;
  FDatabase = ObtainDatabase();
  CreateTables();
  EnsureDatabaseUsable();
  LoadProfile();
  const uint32_t now = FContext.Ticks->Now();
  FRestDueBase = now;
  FWorkStartTick = now;
  FLastFlushTick = now;
  FLastOperationTick = now;
  FLastInputTick = now;
  FRemindWindow = 0;
  FDeferOnFullScreen = ReadBool(kDeferOnFullScreen, true);
  FDeferOnCall = ReadBool(kDeferOnCall, true);
  FNaturalResting = false;
  FRestStartTick = 0;
  FTickCounter = 0;
  FTimer = std::make_unique<QTimer>();
  FTimer->setInterval(500);
  connect(FTimer.get(), &QTimer::timeout, this, [this] {
    // Nothing may leave the event loop's call; an error costs this tick only, and is said once.
    try {
      TimerTick();
    } catch (const std::exception& error) {
      ReportOnce(QStringLiteral("伏案宝: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
      ReportOnce(QStringLiteral("伏案宝: an unknown error in the schedule's timer"));
    }
  });
  FTimer->start();
}

TYBCOfficeDB::~TYBCOfficeDB() {
  FTimer.reset();
  // Never throw from a destructor: what is not written is said.
  try {
    FlushStatistics(true);
    ReportUnwritten();
  } catch (const std::exception& error) {
    ReportOnce(QStringLiteral("伏案宝: the last statistics could not be written: ") +
               QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ReportOnce(QStringLiteral("伏案宝: the last statistics could not be written"));
  }
}

void TYBCOfficeDB::ReportOnce(const QString& line) {
  if (!FReported.insert(line).second || !FContext.Report) return;
  try {
    FContext.Report(line);
  } catch (...) {
    // Saying it failed as well; nothing else is left to tell.
  }
}

void TYBCOfficeDB::ReportUnwritten() {
  int64_t computerTime = 0;
  for (const auto& [day, increments] : FPendingFlushes) computerTime += increments.ComputerTime;
  if (FPendingFlushes.empty() && FPendingWrites.empty()) return;
  ReportOnce(QStringLiteral("伏案宝: statistics that could not be written are lost (computer time %1 s, rests and "
                            "exercises %2): %3")
                 .arg(computerTime / 1000)
                 .arg(FPendingWrites.size())
                 .arg(DatabaseErrorText()));
}

QString TYBCOfficeDB::DatabaseErrorText() const {
  ybc::BStr text;
  if (!FDatabase || !YBCSucceeded(FDatabase->GetLastErrorText(text.Out()))) return {};
  return FromBStr(text);
}

void TYBCOfficeDB::EnsureDatabaseUsable() {
  const auto tableExists = [this](const char16_t* name) {
    YBCBool exists = YBC_FALSE;
    ybc::Check(FDatabase->TableExists(ybc::BStr(name), &exists));
    return YBCToBool(exists);
  };
  // A missing table is made once more, for the reason it cannot be.
  const bool usable = (tableExists(u"Profile") || Execute(kCreateProfile).Ok) &&
                      (tableExists(u"Statistics") || Execute(kCreateStatistics).Ok) && Execute(kWriteProbe).Ok;
  if (usable) return;
  const QString failure = DatabaseErrorText();
  ybc::BStr folder;
  const QString path = YBCSucceeded(FContext.Manager->GetDataFolder(folder.Out()))
                           ? FromBStr(folder) + QStringLiteral("AppData.db")
                           : QStringLiteral("AppData.db");
  throw TYBCOfficeDBError(QStringLiteral("系统异常，无法访问数据库！(%1: %2)").arg(path, failure));
}

ybc::ComPtr<IYBCDatabase> TYBCOfficeDB::ObtainDatabase() const {
  ybc::ComPtr<IYBCDatabase> database;
  // A failing call counts as no database, like an empty answer.
  if (YBCSucceeded(FContext.Manager->OpenAppDatabase(database.Out())) && database) return database;
  if (YBCSucceeded(FContext.Manager->ResetAppDatabase(database.Out())) && database) return database;
  throw TYBCOfficeDBError(QStringLiteral("系统异常，无法访问数据库！"));
}

void TYBCOfficeDB::TimerTick() {
  FTickCounter = (FTickCounter + 1) % kFlushEvery;
  if (FTickCounter == 0) FlushStatistics(false);
  const bool held = FScreenSaverFullScreen || (FDeferOnFullScreen && FFullScreen) || FSoftwareResting ||
                    FNaturalResting || RemindWindowExists();
  const bool due = !held && SecondsUntilRest() <= 0;
  // Only a due rest asks whether a call is going on, so nothing is polled while working.
  const bool waitsForCall = due && FDeferOnCall && FContext.Calls->CallActive();
  SetRestWaitsForCall(waitsForCall);
  if (due && !waitsForCall) StartRest(false);
}

void TYBCOfficeDB::SetRestWaitsForCall(bool waits) {
  if (waits == FRestWaitsForCall) return;
  FRestWaitsForCall = waits;
  FContext.ScheduleChanged();
}

int64_t TYBCOfficeDB::SecondsUntilRest() const {
  const uint32_t now = FContext.Ticks->Now();
  const int64_t interval = int64_t(FRestInterval) * 60;
  const uint32_t elapsed = Span(FRestDueBase, now);
  // A postponement can put the base ahead of now.
  if (Negative(elapsed)) return interval + int64_t(Span(now, FRestDueBase) / 1000);
  return interval - int64_t(elapsed / 1000);
}

double TYBCOfficeDB::NextRestTime() const { return office::AddSeconds(FContext.Clock->Now(), SecondsUntilRest()); }

uint32_t TYBCOfficeDB::WorkSeconds() const { return Span(FWorkStartTick, FContext.Ticks->Now()) / 1000; }

bool TYBCOfficeDB::CanPostpone() const { return Span(FRestDueBase, FContext.Ticks->Now()) < kNegativeSpan; }

bool TYBCOfficeDB::Postpone(uint16_t seconds) {
  if (!CanPostpone()) return false;
  const uint32_t by = uint32_t(seconds) * 1000;
  FRestDueBase += by;
  // A rest held back past its time (a full-screen program, a call) would fall due at once.
  const uint32_t earliest = FContext.Ticks->Now() + by - uint32_t(FRestInterval) * 60 * 1000;
  if (Negative(Span(earliest, FRestDueBase))) FRestDueBase = earliest;
  if (RemindWindowExists()) FContext.Windows->CloseRemindPopup(FRemindWindow);
  return true;
}

void TYBCOfficeDB::FlushStatistics(bool final) {
  const TYBCHookInfo hook = FContext.Hook->GetHookInfo();
  uint32_t operation = 0;
  if (!FSoftwareResting) {
    operation = Span(FLastOperationTick, hook.LastInputTick);
    if (Negative(operation)) operation = 0;
  }
  const uint32_t now = FContext.Ticks->Now();
  const uint32_t computer = Span(FLastFlushTick, now);
  FLastInputTick = hook.LastInputTick;

  RetryPendingWrites();
  // Added to what today still carries; what earlier days carry goes to their own rows.
  TFlushIncrements& increments = FPendingFlushes[Today()];
  increments.ComputerTime += computer;
  increments.OperationTime += operation;
  increments.MouseClick += hook.MouseClick;
  increments.MouseMove += hook.MouseMove;
  increments.MouseWheel += hook.MouseWheel;
  increments.KeyStroke += hook.KeyStroke;
  for (auto pending = FPendingFlushes.begin(); pending != FPendingFlushes.end();)
    pending = WriteFlush(pending->first, pending->second) ? FPendingFlushes.erase(pending) : std::next(pending);

  FLastFlushTick = now;
  FLastOperationTick = now;

  if (FSoftwareResting) {
    if (FContext.Windows->ModalWindowUp()) return;
    // No input since the rest screen closed: the user has not come back yet.
    if (!final && !Negative(Span(hook.LastInputTick, FWorkStartTick))) return;
    const uint32_t end = final ? now : hook.LastInputTick;
    AddRest(false, Span(FRestStartTick, end));
    FRestDueBase = end;
    FWorkStartTick = end;
    FSoftwareResting = false;
    FContext.ScheduleChanged();
    return;
  }
  if (FNaturalRestEnabled) {
    const uint32_t threshold = uint32_t(FNaturalRestTime) * 60 * 1000;
    if (Span(hook.LastInputTick, now) >= threshold && Span(FWorkStartTick, now) >= threshold) {
      if (!FNaturalResting && !(FDeferOnFullScreen && FFullScreen)) {
        FNaturalResting = true;
        // The rest began at the last input, but not before the work stretch began.
        FRestStartTick = Negative(Span(FWorkStartTick, hook.LastInputTick)) ? FWorkStartTick : hook.LastInputTick;
      }
      if (!final) return;  // the user is still away
    }
  }
  // A rest in progress ends even when detection was switched off meanwhile.
  if (FNaturalResting) {
    const uint32_t end = final ? now : hook.LastInputTick;
    AddRest(true, Span(FRestStartTick, end));
    FLastNaturalRest =
        TNaturalRest{office::AddSeconds(Now(), -int64_t(Span(end, now) / 1000)), int64_t(Span(FRestStartTick, end))};
    FRestDueBase = end;
    FWorkStartTick = end;
    FNaturalResting = false;
    if (!final) FContext.ScheduleChanged();
  }
}

void TYBCOfficeDB::StartRest(bool immediate) {
  if (FSoftwareResting || FNaturalResting) FlushStatistics(true);
  if (FDeferOnFullScreen && FFullScreen && RemindWindowExists()) return;
  if (!immediate) {
    if (!RemindWindowExists()) {
      FRemindWindow = FContext.Windows->CreateRemindPopup();
      FContext.Windows->ShowRemindPopupSliding(FRemindWindow);
    }
    return;
  }
  int32_t result = office::kRestStoppedByUser;
  FSoftwareResting = true;
  // However the steps below end, a rest stopped by the user is not left pending.
  struct TEndGuard {
    const int32_t& Result;
    bool& Resting;
    ~TEndGuard() {
      if (Result == office::kRestStoppedByUser) Resting = false;
    }
  } guard{result, FSoftwareResting};
  FRestDueBase = FContext.Ticks->Now();
  result = FContext.Windows->ShowRestScreen(uint16_t(FRestTime * 60));
  const uint32_t now = FContext.Ticks->Now();
  if (result == office::kRestStoppedByUser) {
    AddRest(false, Span(FRestDueBase, now));
  } else {
    // The countdown ran out: the rest lasts until the user comes back (a later flush).
    FRestStartTick = FRestDueBase;
  }
  FRestDueBase = now;
  FWorkStartTick = now;
}

void TYBCOfficeDB::SetFullScreen(bool active) {
  // Only the foreground program reports full screen here; no desktop shell needs excluding.
  FFullScreen = active;
  FScreenSaverFullScreen = active && FContext.ScreenSaverRunning();
}

void TYBCOfficeDB::PrepareForSleep(bool sleeping) {
  if (sleeping) {
    FlushStatistics(false);
    return;
  }
  const uint32_t now = FContext.Ticks->Now();
  // The program did not run while the machine slept.
  FLastFlushTick = now;
  FLastOperationTick = now;
  // The user was away all the while: a natural rest from the last input, as after any time
  // away. The flush ends it at once when the user is back (the key that woke the machine).
  if (FNaturalRestEnabled && !FSoftwareResting && !FNaturalResting && !(FDeferOnFullScreen && FFullScreen)) {
    const uint32_t start = Negative(Span(FWorkStartTick, FLastInputTick)) ? FWorkStartTick : FLastInputTick;
    if (Span(start, now) >= uint32_t(FNaturalRestTime) * 60 * 1000) {
      FNaturalResting = true;
      FRestStartTick = start;
    }
  }
  FlushStatistics(false);
  FContext.ScheduleChanged();
}

bool TYBCOfficeDB::RemindWindowExists() const {
  return FRemindWindow != 0 && FContext.Windows->WindowExists(FRemindWindow);
}

int64_t TYBCOfficeDB::Today() const { return office::DayNumber(Now()); }

double TYBCOfficeDB::Now() const { return FContext.Clock->Now(); }

TYBCOfficeDB::TExecuted TYBCOfficeDB::Execute(const QString& sql) {
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Execute(ToBStr(sql), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  return {YBCToBool(ok), rows};
}

bool TYBCOfficeDB::UpdateOrInsert(const QString& update, const QString& insert) {
  // A failed statement changed nothing, whatever count the connection still reports.
  const TExecuted updated = Execute(update);
  if (updated.Ok && updated.Rows > 0) return true;
  const TExecuted inserted = Execute(insert);
  return inserted.Ok && inserted.Rows > 0;
}

bool TYBCOfficeDB::WriteFlush(int64_t day, const TFlushIncrements& i) {
  return UpdateOrInsert(FormatSql(kUpdateFlush, {i.ComputerTime, i.OperationTime, i.MouseClick, i.MouseMove,
                                                 i.MouseWheel, i.KeyStroke, day}),
                        FormatSql(kInsertFlush, {i.ComputerTime, i.OperationTime, i.MouseClick, i.MouseMove,
                                                 i.MouseWheel, i.KeyStroke, day, FRestInterval, FRestTime}));
}

bool TYBCOfficeDB::WriteRow(const TPendingWrite& write) {
  const int64_t day = write.Day;
  switch (write.Kind) {
    case TWriteKind::NaturalRest:
      return UpdateOrInsert(FormatSql(kUpdateNaturalRest, {write.RestMs, day}),
                            FormatSql(kInsertNaturalRest, {write.RestMs, day, FRestInterval, FRestTime}));
    case TWriteKind::SoftwareRest:
      return UpdateOrInsert(FormatSql(kUpdateSoftwareRest, {write.RestMs, day}),
                            FormatSql(kInsertSoftwareRest, {write.RestMs, day, FRestInterval, FRestTime}));
    case TWriteKind::Exercise:
      break;
  }
  return UpdateOrInsert(FormatSql(kUpdateExercise, {day}), FormatSql(kInsertExercise, {day, FRestInterval, FRestTime}));
}

void TYBCOfficeDB::RetryPendingWrites() {
  std::vector<TPendingWrite> failed;
  for (const TPendingWrite& write : FPendingWrites) {
    if (!WriteRow(write)) failed.push_back(write);
  }
  FPendingWrites = std::move(failed);
}

void TYBCOfficeDB::AddRest(bool natural, int64_t restMs) {
  const TPendingWrite write{natural ? TWriteKind::NaturalRest : TWriteKind::SoftwareRest, restMs, Today()};
  if (!WriteRow(write)) FPendingWrites.push_back(write);
}

void TYBCOfficeDB::AddExercise() {
  const TPendingWrite write{TWriteKind::Exercise, 0, Today()};
  if (!WriteRow(write)) FPendingWrites.push_back(write);
}

void TYBCOfficeDB::CreateTables() {
  YBCBool exists = YBC_FALSE;
  ybc::Check(FDatabase->TableExists(ybc::BStr(u"Profile"), &exists));
  if (!YBCToBool(exists)) {
    Execute(kCreateProfile);
    LoadDefaultProfile();
  }
  ybc::Check(FDatabase->TableExists(ybc::BStr(u"Statistics"), &exists));
  if (!YBCToBool(exists)) Execute(kCreateStatistics);
}

void TYBCOfficeDB::LoadDefaultProfile() {
  SetPlan(office::TYBCRestPlan{});
  SaveProfile(false);
}

void TYBCOfficeDB::LoadProfile() {
  double tested = 0;
  ybc::Check(FContext.Config->ReadFloat(ybc::BStr(kSection), ybc::BStr(kHealthTest), 0, &tested));
  FTestDone = tested != 0;
  ybc::ComPtr<IYBCData> row;
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(kSelectProfile), row.Out(), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  if (!YBCToBool(ok) || rows < 1 || !row) {
    LoadDefaultProfile();
    return;
  }
  const auto integer = [&row](const char16_t* name) {
    int64_t value = 0;
    ybc::Check(row->GetInt64(ybc::BStr(name), &value));
    return int32_t(value);
  };
  FCSRate = integer(u"CSRate");
  FDERate = integer(u"DERate");
  FMHRate = integer(u"MHRate");
  FRestInterval = integer(u"RestInterval");
  FRestTime = integer(u"RestTime");
  YBCBool natural = YBC_FALSE;
  ybc::Check(row->GetBoolean(ybc::BStr(u"NaturalRestEnabled"), &natural));
  FNaturalRestEnabled = YBCToBool(natural);
  FNaturalRestTime = integer(u"NaturalRestTime");
  // A rest interval of 0 would remind twice a second; the stored plan is mended too.
  const office::TYBCRestPlan clamped = office::ClampedPlan(Plan());
  if (clamped == Plan()) return;
  SetPlan(clamped);
  SaveProfile(false);
}

void TYBCOfficeDB::SaveProfile(bool testDone) {
  const std::initializer_list<int64_t> values = {
      FCSRate, FDERate, FMHRate, FRestInterval, FRestTime, FNaturalRestEnabled ? 1 : 0, FNaturalRestTime};
  UpdateOrInsert(FormatSql(kUpdateProfile, values), FormatSql(kInsertProfile, values));
  if (testDone) {
    FTestDone = true;
    ybc::Check(
        FContext.Config->WriteFloat(ybc::BStr(kSection), ybc::BStr(kHealthTest), std::floor(FContext.Clock->Now())));
    // Today's row names the plan in force, the one the user has just chosen; earlier days keep theirs.
    Execute(FormatSql(kUpdateDayPlan, {FRestInterval, FRestTime, Today()}));
  }
}

bool TYBCOfficeDB::QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) {
  QString text = kQueryStatistics;
  if (!where.isEmpty()) text += QStringLiteral(" where ") + where;
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(text), data.Out(), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  return YBCToBool(ok) && rows > 0;
}

bool TYBCOfficeDB::QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) {
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(FormatSql(kQueryDailyStatistics, {firstDay, lastDay})), rows.Out(), &ok));
  return YBCToBool(ok);
}

bool TYBCOfficeDB::ReadBool(const char16_t* ident, bool fallback) const {
  YBCBool value = YBC_FALSE;
  ybc::Check(FContext.Config->ReadBool(ybc::BStr(kSection), ybc::BStr(ident), YBCFromBool(fallback), &value));
  return YBCToBool(value);
}

void TYBCOfficeDB::WriteBool(const char16_t* ident, bool value) {
  ybc::Check(FContext.Config->WriteBool(ybc::BStr(kSection), ybc::BStr(ident), YBCFromBool(value)));
}

void TYBCOfficeDB::SetDeferOnFullScreen(bool value) {
  if (value == FDeferOnFullScreen) return;
  FDeferOnFullScreen = value;
  WriteBool(kDeferOnFullScreen, value);
}

void TYBCOfficeDB::SetDeferOnCall(bool value) {
  if (value == FDeferOnCall) return;
  FDeferOnCall = value;
  WriteBool(kDeferOnCall, value);
}

bool TYBCOfficeDB::GetAutoRun() {
  bool enabled = ReadBool(kAutoRun, true);
  if (enabled && !FContext.StartupFolder.isEmpty() && !AutoRunEntryActive() && ReadBool(kAutoRunWritten, false)) {
    // Removed (or switched off) with the desktop's own startup settings: the setting follows.
    WriteBool(kAutoRun, false);
    enabled = false;
  }
  UpdateAutoRunShortcut(enabled);
  return enabled;
}

bool TYBCOfficeDB::AutoRunEntryActive() const {
  return platform::AutoRunEntryActive(FContext.StartupFolder + platform::kAutoRunEntryName);
}

void TYBCOfficeDB::SetAutoRun(bool value) {
  WriteBool(kAutoRun, value);
  UpdateAutoRunShortcut(value);
}

void TYBCOfficeDB::UpdateAutoRunShortcut(bool enabled) {
  // Without a known startup folder there is nowhere to start from; nothing is written.
  if (FContext.StartupFolder.isEmpty()) return;
  const QString link = FContext.StartupFolder + platform::kAutoRunEntryName;
  if (enabled && !AutoRunEntryActive()) {
    // An entry the desktop switched off (Hidden=true) is written anew.
    const platform::TAutoRunTarget target = platform::AutoRunTarget(FContext.ProgramFile);
    if (platform::CreateShortcut(link, target.File, {}, QStringLiteral("澄石工作室 伏案宝"), target.Icon)) {
      WriteBool(kAutoRunWritten, true);
    }
  } else if (!enabled && QFileInfo::exists(link)) {
    QFile::remove(link);
  }
}

office::TYBCRestPlan TYBCOfficeDB::Plan() const {
  return {FCSRate, FDERate, FMHRate, FRestInterval, FRestTime, FNaturalRestEnabled, FNaturalRestTime};
}

void TYBCOfficeDB::SetPlan(const office::TYBCRestPlan& plan) {
  FCSRate = plan.CSRate;
  FDERate = plan.DERate;
  FMHRate = plan.MHRate;
  FRestInterval = plan.RestInterval;
  FRestTime = plan.RestTime;
  FNaturalRestEnabled = plan.NaturalRestEnabled;
  FNaturalRestTime = plan.NaturalRestTime;
}
