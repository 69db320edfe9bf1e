// The program's tables in the application database: the plan's row (Profile), one row of
// statistics per day (Statistics) and the short breaks taken per day (ShortBreaks, a table of
// its own so that older versions read Statistics as they always did), with the writes that wait for a database that
// takes them again. Every statement's text is here.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/rest_plan.h"

// The model's own error; its text is shown as it is.
class TYBCOfficeDBError : public std::runtime_error {
 public:
  explicit TYBCOfficeDBError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString Text() const { return QString::fromStdString(what()); }
};

namespace office {

// What one flush adds to a day's row.
struct TFlushIncrements {
  int64_t ComputerTime = 0;
  int64_t OperationTime = 0;
  int64_t MouseClick = 0;
  int64_t MouseMove = 0;
  int64_t MouseWheel = 0;
  int64_t KeyStroke = 0;
};

class TOfficeStatistics {
 public:
  // The application database, reset when it cannot be opened. TYBCOfficeDBError
  // "系统异常，无法访问数据库！" when there is none either way.
  explicit TOfficeStatistics(ybc::ComPtr<IYBCManager> manager);

  // Creates the Profile table when it is missing; true then (its row is yet to be written).
  bool CreateProfileTable();
  void CreateStatisticsTable();
  // Throws TYBCOfficeDBError unless the tables exist and the database takes writes.
  void EnsureUsable();
  // The stored plan; none when the profile cannot be read or has no row.
  std::optional<TYBCRestPlan> LoadProfile();
  void SaveProfile(const TYBCRestPlan& plan);
  // Today's row names the given plan; earlier days keep theirs.
  void SetPlanOfDay(int64_t day, const TYBCRestPlan& plan);

  // Retries what waits, then adds the increments to the day's row; what cannot be written
  // waits for the next flush, by the day it belongs to. A row made anew names the plan.
  void Flush(int64_t day, const TFlushIncrements& increments, const TYBCRestPlan& plan);
  void AddRest(bool natural, int64_t restMs, int64_t day, const TYBCRestPlan& plan);
  void AddExercise(int64_t day, const TYBCRestPlan& plan);
  void AddShortBreak(int64_t day, const TYBCRestPlan& plan);
  // The line that says what could not be written, empty when all was.
  QString UnwrittenReport() const;

  // True when the query ran and gave a row; Data receives the row.
  bool QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data);
  // The rows of the days firstDay to lastDay, oldest first; true when the query ran.
  bool QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows);
  // The short breaks taken on the days firstDay to lastDay that had any, by day; none when
  // there is no table of them or it cannot be read.
  std::map<int64_t, int64_t> ShortBreaksTaken(int64_t firstDay, int64_t lastDay);

 private:
  enum class TWriteKind { NaturalRest, SoftwareRest, Exercise, ShortBreak };
  struct TPendingWrite {
    TWriteKind Kind;
    int64_t RestMs;
    int64_t Day;  // the day it happened, whenever it gets written
  };
  struct TExecuted {
    bool Ok;
    int32_t Rows;
  };

  bool TableExists(const char16_t* name) const;
  QString DatabaseErrorText() const;
  TExecuted Execute(const QString& sql);
  bool UpdateOrInsert(const QString& update, const QString& insert);
  bool WriteFlush(int64_t day, const TFlushIncrements& increments, const TYBCRestPlan& plan);
  bool WriteRow(const TPendingWrite& write, const TYBCRestPlan& plan);
  void Write(const TPendingWrite& write, const TYBCRestPlan& plan);
  void RetryPendingWrites(const TYBCRestPlan& plan);

  ybc::ComPtr<IYBCManager> FManager;
  ybc::ComPtr<IYBCDatabase> FDatabase;
  // Statistics whose update and insert both failed, by the day they belong to.
  std::map<int64_t, TFlushIncrements> FPendingFlushes;
  std::vector<TPendingWrite> FPendingWrites;
};

}  // namespace office
