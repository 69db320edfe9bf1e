/*
 * Keeps the model's daily statistics and rest profile in the application database, building each
 * statement by filling the %d places of fixed SQL texts with numbers. Counters are written as
 * update-then-insert: an update adds to the day's row, and only when it changes no row does an
 * insert create that row, stamped with the plan passed in. Failed writes are held in memory, flush
 * increments summed per day and rests, exercises and short breaks as a list, and are retried at
 * the start of every Flush. UnwrittenReport tells what is still held. Construction throws when no
 * database can be had.
 */
#include "core/office_statistics.h"

#include <initializer_list>

#include "core/qt_text.h"

namespace office {
namespace {

const QString kCreateProfile = QStringLiteral(
    "create table Profile (CSRate int not null, DERate int not null, MHRate int not null, RestInterval int not "
    "null, RestTime int not null, NaturalRestEnabled int not null, NaturalRestTime int not null)");
// StatisticalDate is the primary key, so each day has at most one row, which the
// update-then-insert writes count on.
const QString kCreateStatistics = QStringLiteral(
    "create table Statistics (StatisticalDate int not null, ComputerTime int64 not null default 0, OperationTime "
    "int64 not null default 0, MouseClick int not null default 0, MouseMove int not null default 0, MouseWheel int "
    "not null default 0, KeyStroke int not null default 0, RestNatural int not null default 0, RestSoftware int "
    "not null default 0, RestTime int64 not null default 0, Exercise int not null default 0, pRestInterval int not "
    "null, pRestTime int not null, primary key (StatisticalDate))");
const QString kCreateShortBreaks = QStringLiteral(
    "create table ShortBreaks (StatisticalDate int not null, Taken int not null default 0, primary key "
    "(StatisticalDate))");
// A write that changes nothing, yet needs a database that takes writes.
const QString kWriteProbe = QStringLiteral("update Profile set CSRate = CSRate where 0");
const QString kSelectProfile = QStringLiteral(
    "select CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime from Profile");
// With no where clause the update sets every Profile row; when the table has none, the insert
// below adds the one row.
const QString kUpdateProfile = QStringLiteral(
    "update Profile set CSRate = %d, DERate = %d, MHRate = %d, RestInterval = %d, RestTime = %d, NaturalRestEnabled "
    "= %d, NaturalRestTime = %d");
const QString kInsertProfile = QStringLiteral(
    "insert into Profile (CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, NaturalRestTime) "
    "values (%d, %d, %d, %d, %d, %d, %d)");
// Adds to the counters of one day's row; a day with no row yet changes nothing here, and the
// insert form creates the row with the plan's interval and rest time.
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
const QString kUpdateShortBreak = QStringLiteral("update ShortBreaks set Taken = Taken + 1 where StatisticalDate = %d");
const QString kInsertShortBreak = QStringLiteral("insert into ShortBreaks (StatisticalDate, Taken) values (%d, 1)");
// Sums over the rows that a caller's where clause selects; pRestInterval is averaged while
// pRestTime is totalled, and Dates counts the days found.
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
const QString kQueryShortBreaks = QStringLiteral(
    "select StatisticalDate, Taken from ShortBreaks where StatisticalDate between %d and %d order by "
    "StatisticalDate");

const QString kNoDatabase = QStringLiteral("系统异常，无法访问数据库！");

// Puts the decimal numbers into the %d places of a statement, in order.
QString FormatSql(const QString& text, std::initializer_list<int64_t> values) {
  QString sql;
  // Room for the text plus about eight characters per number; the string still grows when numbers
  // are longer.
  sql.reserve(text.size() + qsizetype(values.size()) * 8);
  auto value = values.begin();
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A %d with no value left, or a % not followed by d, is copied as it stands, and values beyond
    // the last %d are dropped. Example: "x = %d where y = %d" with {3, 7} gives "x = 3 where y =
    // 7".
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'd' && value != values.end()) {
      sql += QString::number(*value++);
      // Skips the d of the place just filled.
      ++i;
    } else {
      sql += text[i];
    }
  }
  return sql;
}

ybc::ComPtr<IYBCDatabase> ObtainDatabase(IYBCManager& manager) {
  ybc::ComPtr<IYBCDatabase> database;
  // A failing call counts as no database, like an empty answer.
  if (YBCSucceeded(manager.OpenAppDatabase(database.Out())) && database) return database;
  // A reset is tried only when opening fails or gives nothing; when both fail, the caller gets the
  // no-database error.
  if (YBCSucceeded(manager.ResetAppDatabase(database.Out())) && database) return database;
  throw TYBCOfficeDBError(kNoDatabase);
}

}  // namespace

// FDatabase is made from FManager in the initializer list, so FManager must be declared before
// FDatabase for this to work.
TOfficeStatistics::TOfficeStatistics(ybc::ComPtr<IYBCManager> manager)
    : FManager(std::move(manager)), FDatabase(ObtainDatabase(*FManager)) {}

bool TOfficeStatistics::TableExists(const char16_t* name) const {
  YBCBool exists = YBC_FALSE;
  ybc::Check(FDatabase->TableExists(ybc::BStr(name), &exists));
  return YBCToBool(exists);
}

// True only when the table was missing and its creation statement was run, whether or not that
// statement succeeded; false when it existed.
bool TOfficeStatistics::CreateProfileTable() {
  if (TableExists(u"Profile")) return false;
  Execute(kCreateProfile);
  return true;
}

void TOfficeStatistics::CreateStatisticsTable() {
  if (!TableExists(u"Statistics")) Execute(kCreateStatistics);
}

void TOfficeStatistics::EnsureUsable() {
  // A missing table is made once more, for the reason it cannot be.
  const bool usable = (TableExists(u"Profile") || Execute(kCreateProfile).Ok) &&
                      (TableExists(u"Statistics") || Execute(kCreateStatistics).Ok) && Execute(kWriteProbe).Ok;
  // The checks stop at the first failure, so the write probe runs only when both tables exist; it
  // catches a database that opens and reads but takes no writes.
  if (usable) return;
  // The error text is read right after the failing check, before any other call is made.
  const QString failure = DatabaseErrorText();
  ybc::BStr folder;
  // When the data folder cannot be had, the message names the bare file name.
  const QString path = YBCSucceeded(FManager->GetDataFolder(folder.Out()))
                           ? FromBStr(folder) + QStringLiteral("AppData.db")
                           : QStringLiteral("AppData.db");
  throw TYBCOfficeDBError(kNoDatabase + QStringLiteral("(%1: %2)").arg(path, failure));
}

QString TOfficeStatistics::DatabaseErrorText() const {
  ybc::BStr text;
  // Empty when there is no database or its error text cannot be read.
  if (!FDatabase || !YBCSucceeded(FDatabase->GetLastErrorText(text.Out()))) return {};
  return FromBStr(text);
}

std::optional<TYBCRestPlan> TOfficeStatistics::LoadProfile() {
  ybc::ComPtr<IYBCData> row;
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(kSelectProfile), row.Out(), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  // No profile when the query failed or found no row; only the first row is read.
  if (!YBCToBool(ok) || rows < 1 || !row) return std::nullopt;
  const auto integer = [&row](const char16_t* name) {
    int64_t value = 0;
    ybc::Check(row->GetInt64(ybc::BStr(name), &value));
    // The stored value is narrowed to 32 bits.
    return int32_t(value);
  };
  TYBCRestPlan plan;
  plan.CSRate = integer(u"CSRate");
  plan.DERate = integer(u"DERate");
  plan.MHRate = integer(u"MHRate");
  plan.RestInterval = integer(u"RestInterval");
  plan.RestTime = integer(u"RestTime");
  YBCBool natural = YBC_FALSE;
  ybc::Check(row->GetBoolean(ybc::BStr(u"NaturalRestEnabled"), &natural));
  plan.NaturalRestEnabled = YBCToBool(natural);
  plan.NaturalRestTime = integer(u"NaturalRestTime");
  return plan;
}

void TOfficeStatistics::SaveProfile(const TYBCRestPlan& p) {
  // One list fills both statements, as the insert takes its columns in the update's order; the
  // flag is stored as 1 or 0.
  const std::initializer_list<int64_t> values = {
      p.CSRate, p.DERate, p.MHRate, p.RestInterval, p.RestTime, p.NaturalRestEnabled ? 1 : 0, p.NaturalRestTime};
  UpdateOrInsert(FormatSql(kUpdateProfile, values), FormatSql(kInsertProfile, values));
}

void TOfficeStatistics::SetPlanOfDay(int64_t day, const TYBCRestPlan& plan) {
  // Changes only an existing row of the day: with no row nothing is inserted, and the outcome is
  // not checked.
  Execute(FormatSql(kUpdateDayPlan, {plan.RestInterval, plan.RestTime, day}));
}

// Rows is the count the connection reports after the statement, read even when the statement
// failed.
TOfficeStatistics::TExecuted TOfficeStatistics::Execute(const QString& sql) {
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Execute(ToBStr(sql), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  return {YBCToBool(ok), rows};
}

bool TOfficeStatistics::UpdateOrInsert(const QString& update, const QString& insert) {
  // A failed statement changed nothing, whatever count the connection still reports.
  const TExecuted updated = Execute(update);
  // Example: the first flush of a new day updates no row (Rows 0), so the insert creates it; later
  // flushes of that day stop here.
  if (updated.Ok && updated.Rows > 0) return true;
  const TExecuted inserted = Execute(insert);
  return inserted.Ok && inserted.Rows > 0;
}

void TOfficeStatistics::Flush(int64_t day, const TFlushIncrements& increments, const TYBCRestPlan& plan) {
  // Earlier failed writes go first, with the current plan, so they are retried at every flush.
  RetryPendingWrites(plan);
  // Added to what the day still carries; what earlier days carry goes to their own rows.
  TFlushIncrements& pending = FPendingFlushes[day];
  // A day not pending yet gets a value-initialized entry from operator[] to add to.
  pending.ComputerTime += increments.ComputerTime;
  pending.OperationTime += increments.OperationTime;
  pending.MouseClick += increments.MouseClick;
  pending.MouseMove += increments.MouseMove;
  pending.MouseWheel += increments.MouseWheel;
  pending.KeyStroke += increments.KeyStroke;
  // Days go in ascending order; each written day is erased, and one that fails keeps its summed
  // increments for the next flush. Example: if day 5's 10000 ms failed, a later flush for day 6
  // writes those 10000 ms to day 5's row as well as day 6's own.
  for (auto waiting = FPendingFlushes.begin(); waiting != FPendingFlushes.end();)
    waiting = WriteFlush(waiting->first, waiting->second, plan) ? FPendingFlushes.erase(waiting) : std::next(waiting);
}

// The insert stamps a new row with the plan passed now, which for a held-over day is the plan at
// writing time, not that day's.
bool TOfficeStatistics::WriteFlush(int64_t day, const TFlushIncrements& i, const TYBCRestPlan& plan) {
  return UpdateOrInsert(FormatSql(kUpdateFlush, {i.ComputerTime, i.OperationTime, i.MouseClick, i.MouseMove,
                                                 i.MouseWheel, i.KeyStroke, day}),
                        FormatSql(kInsertFlush, {i.ComputerTime, i.OperationTime, i.MouseClick, i.MouseMove,
                                                 i.MouseWheel, i.KeyStroke, day, plan.RestInterval, plan.RestTime}));
}

bool TOfficeStatistics::WriteRow(const TPendingWrite& write, const TYBCRestPlan& plan) {
  const int64_t day = write.Day;
  switch (write.Kind) {
    case TWriteKind::NaturalRest:
      return UpdateOrInsert(FormatSql(kUpdateNaturalRest, {write.RestMs, day}),
                            FormatSql(kInsertNaturalRest, {write.RestMs, day, plan.RestInterval, plan.RestTime}));
    case TWriteKind::SoftwareRest:
      return UpdateOrInsert(FormatSql(kUpdateSoftwareRest, {write.RestMs, day}),
                            FormatSql(kInsertSoftwareRest, {write.RestMs, day, plan.RestInterval, plan.RestTime}));
    case TWriteKind::ShortBreak:
      // Made with the first short break: a database that never had one stays as it was.
      if (!TableExists(u"ShortBreaks") && !Execute(kCreateShortBreaks).Ok) return false;
      // Short breaks count in their own table, which has no plan columns.
      return UpdateOrInsert(FormatSql(kUpdateShortBreak, {day}), FormatSql(kInsertShortBreak, {day}));
    case TWriteKind::Exercise:
      // Exercise goes on to the statement after the switch, as would any kind not listed.
      break;
  }
  return UpdateOrInsert(FormatSql(kUpdateExercise, {day}),
                        FormatSql(kInsertExercise, {day, plan.RestInterval, plan.RestTime}));
}

// Each held write is tried once; those that fail again are kept in their order.
void TOfficeStatistics::RetryPendingWrites(const TYBCRestPlan& plan) {
  std::vector<TPendingWrite> failed;
  for (const TPendingWrite& write : FPendingWrites) {
    if (!WriteRow(write, plan)) failed.push_back(write);
  }
  FPendingWrites = std::move(failed);
}

void TOfficeStatistics::Write(const TPendingWrite& write, const TYBCRestPlan& plan) {
  // A write is tried at once and held only on failure; it carries its own day, so a later retry
  // still counts it for that day.
  if (!WriteRow(write, plan)) FPendingWrites.push_back(write);
}

void TOfficeStatistics::AddRest(bool natural, int64_t restMs, int64_t day, const TYBCRestPlan& plan) {
  // restMs is added to the day's RestTime and the matching rest count goes up by one.
  Write({natural ? TWriteKind::NaturalRest : TWriteKind::SoftwareRest, restMs, day}, plan);
}

void TOfficeStatistics::AddExercise(int64_t day, const TYBCRestPlan& plan) {
  // Exercise and short break writes carry no rest length.
  Write({TWriteKind::Exercise, 0, day}, plan);
}

void TOfficeStatistics::AddShortBreak(int64_t day, const TYBCRestPlan& plan) {
  Write({TWriteKind::ShortBreak, 0, day}, plan);
}

QString TOfficeStatistics::UnwrittenReport() const {
  // Empty when nothing is held.
  if (FPendingFlushes.empty() && FPendingWrites.empty()) return {};
  int64_t computerTime = 0;
  // Computer time is held in milliseconds and shown in whole seconds: 12345 ms shows as 12 s.
  for (const auto& [day, increments] : FPendingFlushes) computerTime += increments.ComputerTime;
  return QStringLiteral(
             "伏案宝: statistics that could not be written are lost (computer time %1 s, rests and "
             "exercises %2): %3")
      .arg(computerTime / 1000)
      .arg(FPendingWrites.size())
      .arg(DatabaseErrorText());
}

bool TOfficeStatistics::QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) {
  QString text = kQueryStatistics;
  // The where text is appended as given; an empty one sums over every row.
  if (!where.isEmpty()) text += QStringLiteral(" where ") + where;
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(text), data.Out(), &ok));
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  // True only when the query succeeded and the connection reports at least one row.
  return YBCToBool(ok) && rows > 0;
}

std::map<int64_t, int64_t> TOfficeStatistics::ShortBreaksTaken(int64_t firstDay, int64_t lastDay) {
  std::map<int64_t, int64_t> taken;
  // A missing table means no short break was ever written; reading never creates it.
  if (!TableExists(u"ShortBreaks")) return taken;
  ybc::ComPtr<IYBCData> row;
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(FormatSql(kQueryShortBreaks, {firstDay, lastDay})), row.Out(), &ok));
  if (!YBCToBool(ok)) return taken;
  int32_t rows = 0;
  ybc::Check(FDatabase->GetRowCount(&rows));
  if (rows < 1) return taken;
  // Rows come as a chain: each gives the next through GetNext, and the walk ends when none is
  // returned.
  while (row) {
    int64_t day = 0;
    int64_t count = 0;
    ybc::Check(row->GetInt64(ybc::BStr(u"StatisticalDate"), &day));
    ybc::Check(row->GetInt64(ybc::BStr(u"Taken"), &count));
    // A day appears at most once, since StatisticalDate is the table's key.
    taken[day] = count;
    ybc::ComPtr<IYBCData> next;
    ybc::Check(row->GetNext(next.Out()));
    row = next;
  }
  return taken;
}

// Only the query's success is returned; no row count is checked, so true does not mean a row was
// found.
bool TOfficeStatistics::QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) {
  YBCBool ok = YBC_FALSE;
  ybc::Check(FDatabase->Query(ToBStr(FormatSql(kQueryDailyStatistics, {firstDay, lastDay})), rows.Out(), &ok));
  return YBCToBool(ok);
}

}  // namespace office
