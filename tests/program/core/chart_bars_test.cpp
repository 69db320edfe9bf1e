// The usage report's chart: bars per period, their labels, totals and the axis.
#include <gtest/gtest.h>

#include "core/chart_bars.h"
#include "core/office_date.h"

namespace {

using office::ChartBars;
using office::ChartPeriod;
using office::DayNumberOf;
using office::TChartBar;
using office::TDailyStatistics;
using office::TReportRange;

// Builds one day's row from its operation and rest milliseconds; every expected bar total below
// comes only from those two fields.
TDailyStatistics Day(const QDate& date, int64_t operationMs, int64_t restMs) {
  TDailyStatistics day;
  day.Day = DayNumberOf(date);
  day.Totals.OperationTime = operationMs;
  day.Totals.RestTime = restMs;
  day.Totals.ComputerTime = operationMs + restMs + 1;  // counts nowhere on the chart
  day.Totals.Dates = 1;
  return day;
}

// Single-day ranges (today, yesterday, the day before) have no chart; each week, month and year
// range has one.
TEST(ChartBars, OnlyRangesLongerThanADayHaveOne) {
  for (const TReportRange range : {TReportRange::Today, TReportRange::Yesterday, TReportRange::BeforeYesterday}) {
    EXPECT_FALSE(office::RangeHasChart(range));
  }
  for (const TReportRange range : {TReportRange::ThisWeek, TReportRange::LastWeek, TReportRange::ThisMonth,
                                   TReportRange::LastMonth, TReportRange::ThisYear, TReportRange::LastYear}) {
    EXPECT_TRUE(office::RangeHasChart(range));
  }
}

// ChartPeriod must return whole calendar periods, whatever day of the period today is.
TEST(ChartBars, PeriodsAreWholeCalendarPeriods) {
  struct TCase {
    QDate Today;
    TReportRange Range;
    QDate First, Last;
  };
  // The LastMonth cases start from 31 March, a day February lacks, and must still give all of
  // February: the 29th in leap 2024, the 28th in 2023.
  const TCase cases[] = {
      // a Wednesday: the week from Sunday to Saturday, today's week running on
      {QDate(2024, 2, 28), TReportRange::ThisWeek, QDate(2024, 2, 25), QDate(2024, 3, 2)},
      {QDate(2024, 2, 28), TReportRange::LastWeek, QDate(2024, 2, 18), QDate(2024, 2, 24)},
      {QDate(2024, 2, 28), TReportRange::ThisMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {QDate(2024, 3, 31), TReportRange::LastMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {QDate(2023, 3, 31), TReportRange::LastMonth, QDate(2023, 2, 1), QDate(2023, 2, 28)},
      {QDate(2024, 1, 1), TReportRange::ThisYear, QDate(2024, 1, 1), QDate(2024, 12, 31)},
      {QDate(2024, 1, 1), TReportRange::LastYear, QDate(2023, 1, 1), QDate(2023, 12, 31)},
      // a Sunday: this week starts today
      {QDate(2012, 1, 1), TReportRange::ThisWeek, QDate(2012, 1, 1), QDate(2012, 1, 7)},
  };
  for (const TCase& c : cases) {
    const office::TChartPeriod period = ChartPeriod(c.Range, c.Today);
    // The case's today is streamed into the failure message, so a failing row can be found.
    EXPECT_EQ(office::DateOfDayNumber(period.First), c.First) << c.Today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(office::DateOfDayNumber(period.Last), c.Last) << c.Today.toString(Qt::ISODate).toStdString();
  }
}

// A week chart has one single-day bar per day, labelled month/day.
TEST(ChartBars, AWeekHasADayBarEachWithItsDateAndTodayMarked) {
  const QDate today(2024, 2, 28);  // Wednesday
  const auto period = ChartPeriod(TReportRange::ThisWeek, today);
  const auto bars = ChartBars(TReportRange::ThisWeek, period, DayNumberOf(today),
                              {Day(QDate(2024, 2, 25), 3600000, 60000), Day(QDate(2024, 2, 28), 7200000, 0)});
  // The week runs from Sunday 2/25 to Saturday 3/2, so today, 2/28, is bar 3.
  ASSERT_EQ(bars.size(), 7u);
  const QStringList labels{"2/25", "2/26", "2/27", "2/28", "2/29", "3/1", "3/2"};
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].Label, labels[qsizetype(i)]);
    EXPECT_EQ(bars[i].First, bars[i].Last);
    EXPECT_EQ(bars[i].Today, i == 3) << i;
  }
  EXPECT_EQ(bars[0].OperationMs, 3600000);
  EXPECT_EQ(bars[0].RestMs, 60000);
  EXPECT_EQ(bars[3].OperationMs, 7200000);
  // A day with no row still gets a bar, with zero totals.
  EXPECT_EQ(bars[1].OperationMs + bars[1].RestMs, 0);
}

// A month chart has one bar per day: 31 for March 2024.
TEST(ChartBars, AMonthLabelsItsFirstAndEveryFifthDay) {
  const QDate today(2024, 3, 8);
  const auto bars =
      ChartBars(TReportRange::ThisMonth, ChartPeriod(TReportRange::ThisMonth, today), DayNumberOf(today), {});
  ASSERT_EQ(bars.size(), 31u);
  QStringList labelled;
  for (const TChartBar& bar : bars) {
    if (!bar.Label.isEmpty()) labelled << bar.Label;
  }
  // Only day 1 and every fifth day are labelled: 1, 5, 10 … 30, seven labels.
  EXPECT_EQ(labelled, QStringList({"1", "5", "10", "15", "20", "25", "30"}));
  // Bars are zero-based, so today, the 8th, is bars[7].
  EXPECT_TRUE(bars[7].Today);
}

// A year chart has one bar per week from Sunday to Saturday, cut at the year's ends.
TEST(ChartBars, AYearHasWeeksFromSundayCutAtItsEndsAndLabelledByMonth) {
  // 2022 begins on a Saturday and ends on a Saturday: a one-day first week, 52 full weeks.
  const QDate today(2023, 6, 1);
  const auto period = ChartPeriod(TReportRange::LastYear, today);
  const auto bars = ChartBars(TReportRange::LastYear, period, DayNumberOf(today),
                              {Day(QDate(2022, 1, 1), 1000, 2000), Day(QDate(2022, 1, 2), 10, 20),
                               Day(QDate(2022, 1, 8), 100, 200), Day(QDate(2022, 12, 31), 5, 6)});
  // 2022 gives a one-day bar for Saturday 1 January, then 52 full weeks from 2 January to Saturday
  // 31 December: 53 bars.
  ASSERT_EQ(bars.size(), 53u);
  EXPECT_EQ(office::DateOfDayNumber(bars[0].First), QDate(2022, 1, 1));
  EXPECT_EQ(bars[0].Last, bars[0].First);
  EXPECT_EQ(bars[0].OperationMs, 1000);
  EXPECT_EQ(office::DateOfDayNumber(bars[1].First), QDate(2022, 1, 2));
  EXPECT_EQ(office::DateOfDayNumber(bars[1].Last), QDate(2022, 1, 8));
  // Bar 1 covers 2 to 8 January and adds the rows of the 2nd (10, 20) and the 8th (100, 200): 110
  // and 220.
  EXPECT_EQ(bars[1].OperationMs, 110) << "the week's days add up";
  EXPECT_EQ(bars[1].RestMs, 220);
  EXPECT_EQ(office::DateOfDayNumber(bars.back().Last), QDate(2022, 12, 31));
  EXPECT_EQ(bars.back().OperationMs, 5);
  QStringList labelled;
  for (const TChartBar& bar : bars) {
    // Today, 1 June 2023, lies outside 2022, so no bar is marked.
    EXPECT_FALSE(bar.Today);
    if (!bar.Label.isEmpty()) labelled << bar.Label;
  }
  // Each month has exactly one labelled bar, and the first bar carries January's label.
  EXPECT_EQ(labelled.size(), 12);
  EXPECT_EQ(bars[0].Label, QStringLiteral("1月"));
  EXPECT_EQ(labelled.last(), QStringLiteral("12月"));

  // A leap year that begins on a Saturday ends with a one-day week: 54 bars.
  const auto leap = ChartBars(TReportRange::ThisYear, ChartPeriod(TReportRange::ThisYear, QDate(2000, 3, 1)),
                              DayNumberOf(QDate(2000, 3, 1)), {});
  // 2000 has 366 days: one bar for Saturday 1 January, 52 weeks through Saturday 30 December, and
  // Sunday 31 December alone: 54 bars.
  ASSERT_EQ(leap.size(), 54u);
  EXPECT_EQ(leap.back().First, leap.back().Last);
  // Today, 1 March 2000, lies in the period, so exactly one bar is marked.
  EXPECT_EQ(std::count_if(leap.begin(), leap.end(), [](const TChartBar& bar) { return bar.Today; }), 1);
}

// Saturday 2/24 and Sunday 3/3 fall just outside the week from 2/25 to 3/2, so only the 5 ms of
// 2/26 is counted.
TEST(ChartBars, RowsOutsideThePeriodAreIgnored) {
  const QDate today(2024, 2, 28);
  const auto bars =
      ChartBars(TReportRange::ThisWeek, ChartPeriod(TReportRange::ThisWeek, today), DayNumberOf(today),
                {Day(QDate(2024, 2, 24), 99, 99), Day(QDate(2024, 2, 26), 5, 0), Day(QDate(2024, 3, 3), 99, 99)});
  int64_t total = 0;
  for (const TChartBar& bar : bars) total += bar.OperationMs + bar.RestMs;
  EXPECT_EQ(total, 5);
}

// Each expected pair reads as the axis top and its step in hours, with the top a whole number of
// steps, at most four.
TEST(ChartBars, TheAxisReachesTheLargestBarInAtMostFourNiceSteps) {
  constexpr int64_t hour = 3600000;
  // Anything up to one hour gives {1, 1}. One millisecond over 4 hours jumps to 6 in steps of 2.
  // One over 8 hours jumps to 10 in steps of 5. 170 hours becomes 200 in four steps of 50.
  const std::pair<int64_t, office::TChartScale> cases[] = {
      {0, {1, 1}},
      {1, {1, 1}},
      {hour, {1, 1}},
      {3 * hour, {3, 1}},
      {4 * hour + 1, {6, 2}},
      {7 * hour + hour / 2, {8, 2}},
      {8 * hour + 1, {10, 5}},
      {19 * hour, {20, 5}},
      {21 * hour, {30, 10}},
      {60 * hour, {60, 20}},
      {170 * hour, {200, 50}},
  };
  for (const auto& [largest, scale] : cases) {
    EXPECT_EQ(office::ChartScale(largest), scale) << largest;
  }
}

}  // namespace
