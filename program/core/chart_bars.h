// The usage report's chart: which bars a range shows (one per day, one per week for a year),
// their labels and totals, and the hours its axis reaches.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/report_logic.h"

namespace office {

struct TChartBar {
  int64_t First = 0;  // the days the bar counts
  int64_t Last = 0;
  QString Label;  // empty: the bar goes unlabelled
  int64_t OperationMs = 0;
  int64_t RestMs = 0;
  bool Today = false;

  bool operator==(const TChartBar&) const = default;
};

// Ranges longer than one day have a chart: the weeks, the months and the years.
bool RangeHasChart(TReportRange range);
// The whole calendar period of a range, today's week, month or year to its end included, so
// the chart keeps its shape while the period runs. First and Last are day numbers.
struct TChartPeriod {
  int64_t First = 0;
  int64_t Last = 0;
};
TChartPeriod ChartPeriod(TReportRange range, const QDate& today);

// The bars of a period: a year has one per week from Sunday (the first and last weeks cut at
// the year's ends, labelled with the month whose first day they hold), a week one per day
// labelled "m/d", a month one per day labelled on the 1st and every fifth day. Days outside
// the period are ignored; today's bar is marked.
std::vector<TChartBar> ChartBars(TReportRange range, const TChartPeriod& period, int64_t today,
                                 const std::vector<TDailyStatistics>& days);

// The axis: whole hours from 0 to Top in steps of Step (1, 2, 5, 10, 20, 50, ...), at most
// four steps, Top at least the largest bar.
struct TChartScale {
  int64_t Top = 1;
  int64_t Step = 1;

  bool operator==(const TChartScale&) const = default;
};
TChartScale ChartScale(int64_t largestMs);

}  // namespace office
