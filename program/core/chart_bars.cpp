/*
 * Turns a report range into the chart's bars and axis. ChartPeriod widens a current week, month or
 * year to its full calendar extent. ChartBars walks that period one day, or for a year one
 * Sunday-to-Saturday week, at a time to build labelled bars, then adds the sorted daily statistics
 * into them in a single pass. ChartScale picks a round hour step for the tallest bar. All days are
 * office_date day numbers, so bars and rows compare as plain integers.
 */
#include "core/chart_bars.h"

#include <algorithm>

#include "core/office_date.h"

namespace office {

namespace {

// Milliseconds per hour, used to round bar totals up to whole hours.
constexpr int64_t kHourMs = 3600000;

// Sunday 0 to Saturday 6.
int64_t DaysSinceSunday(int64_t day) { return DateOfDayNumber(day).dayOfWeek() % 7; }

// IsYear selects weekly bars; IsWeek selects "m/d" labels.
bool IsYear(TReportRange range) { return range == TReportRange::ThisYear || range == TReportRange::LastYear; }
bool IsWeek(TReportRange range) { return range == TReportRange::ThisWeek || range == TReportRange::LastWeek; }

// Outside a week, only the 1st and multiples of 5 are labelled (1, 5, 10, … 30); every other day
// gets an empty label.
QString DayLabel(TReportRange range, const QDate& date) {
  if (IsWeek(range)) return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
  if (date.day() == 1 || date.day() % 5 == 0) return QString::number(date.day());
  return {};
}

// Scans the bar's days for a month's first day and labels the bar with that month's number. A bar
// spans at most seven days, so it holds at most one 1st. A week without one gets an empty label.
QString WeekLabel(int64_t first, int64_t last) {
  for (int64_t day = first; day <= last; ++day) {
    const QDate date = DateOfDayNumber(day);
    if (date.day() == 1) return QStringLiteral("%1月").arg(date.month());
  }
  return {};
}

}  // namespace

// Only the three single-day ranges lack a chart; any other enumerator falls to default.
bool RangeHasChart(TReportRange range) {
  switch (range) {
    case TReportRange::Today:
    case TReportRange::Yesterday:
    case TReportRange::BeforeYesterday:
      return false;
    default:
      return true;
  }
}

// Past ranges keep ReportRange's bounds; current ones stretch Last to the period's end. For
// example, ThisMonth with today 2012-02-10 ends on the day number of 2012-02-29.
TChartPeriod ChartPeriod(TReportRange range, const QDate& today) {
  const TReportRangeText text = ReportRange(range, today);
  TChartPeriod period{text.First, text.Last};
  switch (range) {
    case TReportRange::ThisWeek:
      period.Last = text.First + 6;
      break;
    case TReportRange::ThisMonth:
      period.Last = DayNumberOf(QDate(today.year(), today.month(), today.daysInMonth()));
      break;
    case TReportRange::ThisYear:
      period.Last = DayNumberOf(QDate(today.year(), 12, 31));
      break;
    default:
      break;
  }
  return period;
}

std::vector<TChartBar> ChartBars(TReportRange range, const TChartPeriod& period, int64_t today,
                                 const std::vector<TDailyStatistics>& days) {
  std::vector<TChartBar> bars;
  // Advancing to bar.Last + 1 rather than ++day lets week bars tile the period with no gap or
  // overlap. A period with First > Last yields no bars.
  for (int64_t day = period.First; day <= period.Last;) {
    TChartBar bar;
    bar.First = day;
    // Runs to the next Saturday: a Wednesday (3) gives day + 3. It is clipped to period.Last, and
    // the first bar starts at period.First, so a year's end weeks can be short.
    bar.Last = IsYear(range) ? std::min(period.Last, day + 6 - DaysSinceSunday(day)) : day;
    bar.Label = IsYear(range) ? WeekLabel(bar.First, bar.Last) : DayLabel(range, DateOfDayNumber(day));
    bar.Today = bar.First <= today && today <= bar.Last;
    bars.push_back(bar);
    day = bar.Last + 1;
  }
  // The merge relies on days being sorted ascending. Rows past the last bar stop the loop, rows
  // before the current bar's First are skipped, and several rows for one day all add up.
  auto bar = bars.begin();
  for (const TDailyStatistics& row : days) {
    while (bar != bars.end() && bar->Last < row.Day) ++bar;
    if (bar == bars.end()) break;
    if (row.Day < bar->First) continue;
    bar->OperationMs += row.Totals.OperationTime;
    bar->RestMs += row.Totals.RestTime;
  }
  return bars;
}

// Rounds largestMs up to whole hours, then tries steps 1, 2, 5, 10, … until four steps reach them.
// For example, 7.5 h gives 8 hours; step 1 reaches only 4, step 2 reaches 8, so Top is 8. Zero or
// negative input gives Step 1 and Top 1.
TChartScale ChartScale(int64_t largestMs) {
  const int64_t hours = largestMs <= 0 ? 0 : (largestMs + kHourMs - 1) / kHourMs;
  TChartScale scale;
  for (int64_t decade = 1;; decade *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      scale.Step = factor * decade;
      if (scale.Step * 4 >= hours) {
        // Top is hours rounded up to a multiple of Step; max keeps it at least one Step when hours
        // is 0.
        scale.Top = std::max<int64_t>(scale.Step, (hours + scale.Step - 1) / scale.Step * scale.Step);
        return scale;
      }
    }
  }
}

}  // namespace office
