// The usage report's logic: date ranges with their captions and where clauses, the advice
// from the last fourteen days, the statistics lines and their number formats.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct IYBCData;

namespace office {

enum class TReportRange {
  Today,
  Yesterday,
  BeforeYesterday,
  ThisWeek,
  LastWeek,
  ThisMonth,
  LastMonth,
  ThisYear,
  LastYear
};

struct TReportRangeText {
  QString Caption;    // for the "Range" label, ending in "↓"
  QString Where;      // for QueryStatistics
  int64_t First = 0;  // the day numbers the where clause covers
  int64_t Last = 0;
};

TReportRangeText ReportRange(TReportRange range, const QDate& today);
// The menu item's caption when the range menu opens, with its dates (a week's from Sunday to
// Saturday).
QString RangeMenuCaption(TReportRange range, const QDate& today);

// The fourteen days before today, the base of the advice.
QString AdviceWhere(const QDate& today);

// One result row of QueryStatistics.
struct TStatisticsTotals {
  int64_t ComputerTime = 0;
  int64_t OperationTime = 0;
  int64_t MouseClick = 0;
  double MouseMove = 0;
  double MouseWheel = 0;
  int64_t KeyStroke = 0;
  int64_t RestNatural = 0;
  int64_t RestSoftware = 0;
  int64_t RestTime = 0;
  int64_t Exercise = 0;
  int64_t Dates = 0;
  int64_t ShortBreaks = 0;  // kept apart from the statistics row: added by AddShortBreaks
};

// Reads the row by column name: MouseMove and MouseWheel as floating values, the rest as
// 64-bit integers.
TStatisticsTotals ReadStatisticsTotals(IYBCData* row);

// One row of QueryDailyStatistics: a day's totals (Dates 1) and the plan of that day.
struct TDailyStatistics {
  int64_t Day = 0;
  TStatisticsTotals Totals;
  int64_t RestInterval = 0;  // minutes
  int64_t RestLength = 0;    // minutes
};
// Reads the chain of rows, oldest first; nothing for none.
std::vector<TDailyStatistics> ReadDailyStatistics(IYBCData* rows);

// The short breaks taken (by day) into the days' totals.
void AddShortBreaks(std::vector<TDailyStatistics>& days, const std::map<int64_t, int64_t>& taken);
// All of them, for a range's totals.
int64_t ShortBreaksTotal(const std::map<int64_t, int64_t>& taken);

using TAdvice = std::array<QString, 4>;  // eyes, neck, hands, exercise
TAdvice DefaultAdvice();
// Advice from the per-day averages; Pick(n) gives a number below n where two texts are
// equally likely. Without days, the defaults.
TAdvice ComputeAdvice(const TStatisticsTotals& totals, const std::function<int(int)>& pick);
// Pick for the program: the system's random generator.
int RandomPick(int n);

struct TReportLines {
  QString ComputerTime, OperationTime, KeyStroke, Mouse, MouseMove, Rest, RestTime, Exercise;
};
// countsAvailable false: this session cannot count keys and clicks (a Wayland compositor tells
// idle time only); a range without any counts then says so instead of showing zeros.
TReportLines ReportLines(const TStatisticsTotals& totals, bool countsAvailable = true);

// "#,##0": rounded to a whole number, thousands separated by commas.
QString FormatCount(double value);
QString FormatCount(int64_t value);
// " 1 小时 6 分钟", " 2 小时", " 0 分钟".
QString Duration(int64_t milliseconds);

}  // namespace office
