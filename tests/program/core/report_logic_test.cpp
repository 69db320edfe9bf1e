/*
 * Checks the report helpers against fixed dates and totals. Date ranges become captions and
 * StatisticalDate clauses, counts and milliseconds become grouped text, totals become the report's
 * lines, and per-day averages choose the advice texts. Each table row goes through one call and is
 * compared with literal expected text, so a change to wording, day numbering or a threshold fails
 * that row. Advice that needs a random choice goes through an injected picker, and a picker that
 * throws marks the rows where no choice may be made.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "core/report_logic.h"

namespace {

using office::TReportRange;

// One row: the day taken as today, the range asked for, and the caption and where clause expected
// back, both as UTF-8 text.
struct TRangeCase {
  QDate Today;
  TReportRange Range;
  const char* Caption;
  const char* Where;
};

// The rows show that weeks run Sunday to Saturday: on Sunday 40909 last week is 40902 to 40908,
// and on Saturday 40999 this week is 40993 to 40999. The current week, month and year stop at
// today, so on New Year's Day all three shrink to 40909 alone. Single days use = instead of
// between.
TEST(ReportLogic, RangesCaptionsAndWhereClauses) {
  const QDate newYear(2012, 1, 1);     // a Sunday, day 40909
  const QDate leapMarch(2012, 3, 31);  // a Saturday, day 40999
  const TRangeCase cases[] = {
      {newYear, TReportRange::Today, "今天(2012年1月1日)↓", "StatisticalDate = 40909"},
      {newYear, TReportRange::Yesterday, "昨天(2011年12月31日)↓", "StatisticalDate = 40908"},
      {newYear, TReportRange::BeforeYesterday, "前天(2011年12月30日)↓", "StatisticalDate = 40907"},
      {newYear, TReportRange::ThisWeek, "本周↓", "StatisticalDate between 40909 and 40909"},
      {newYear, TReportRange::LastWeek, "上周↓", "StatisticalDate between 40902 and 40908"},
      {newYear, TReportRange::ThisMonth, "本月(2012年1月)↓", "StatisticalDate between 40909 and 40909"},
      {newYear, TReportRange::LastMonth, "上月(2011年12月)↓", "StatisticalDate between 40878 and 40908"},
      {newYear, TReportRange::ThisYear, "本年(2012年)↓", "StatisticalDate between 40909 and 40909"},
      {newYear, TReportRange::LastYear, "去年(2011年)↓", "StatisticalDate between 40544 and 40908"},
      {leapMarch, TReportRange::ThisWeek, "本周↓", "StatisticalDate between 40993 and 40999"},
      {leapMarch, TReportRange::LastWeek, "上周↓", "StatisticalDate between 40986 and 40992"},
      {leapMarch, TReportRange::ThisMonth, "本月(2012年3月)↓", "StatisticalDate between 40969 and 40999"},
      {leapMarch, TReportRange::LastMonth, "上月(2012年2月)↓", "StatisticalDate between 40940 and 40968"},
      {leapMarch, TReportRange::ThisYear, "本年(2012年)↓", "StatisticalDate between 40909 and 40999"},
      {QDate(2013, 3, 31), TReportRange::LastMonth, "上月(2013年2月)↓", "StatisticalDate between 41306 and 41333"},
      {QDate(2012, 2, 29), TReportRange::LastYear, "去年(2011年)↓", "StatisticalDate between 40544 and 40908"},
  };
  for (const auto& c : cases) {
    const auto text = office::ReportRange(c.Range, c.Today);
    // The ISO date in the failure message tells which today a failing row used.
    EXPECT_EQ(text.Caption, QString::fromUtf8(c.Caption)) << c.Today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(text.Where, QString::fromUtf8(c.Where)) << c.Caption;
    // The days the clause covers, as the chart and the export read them.
    const QString fromDays = text.First == text.Last && text.Where.contains(u'=')
                                 ? QStringLiteral("StatisticalDate = %1").arg(text.First)
                                 : QStringLiteral("StatisticalDate between %1 and %2").arg(text.First).arg(text.Last);
    // Rebuilds the clause from First and Last, using = only when the two match and the clause
    // already uses it. This week on a Sunday also has First equal to Last but is written with
    // between. A mismatch means First or Last disagree with the text.
    EXPECT_EQ(fromDays, text.Where) << c.Caption;
  }
}

// The menu shows whole weeks, even days after today. On Saturday 31 March this week is 25—31. A
// week that crosses a month or year names the new month or year at its end, as in
// 2012年12月30日—2013年1月5日.
TEST(ReportLogic, MenuCaptionsCarryTheDates) {
  const QDate today(2012, 3, 31);
  const std::pair<TReportRange, const char*> cases[] = {
      {TReportRange::Today, "今天(2012年3月31日)"},
      {TReportRange::Yesterday, "昨天(2012年3月30日)"},
      {TReportRange::BeforeYesterday, "前天(2012年3月29日)"},
      {TReportRange::ThisWeek, "本周(2012年3月25日—31日)"},
      {TReportRange::LastWeek, "上周(2012年3月18日—24日)"},
      {TReportRange::ThisMonth, "本月(2012年3月)"},
      {TReportRange::LastMonth, "上月(2012年2月)"},
      {TReportRange::ThisYear, "本年(2012年)"},
      {TReportRange::LastYear, "去年(2011年)"},
  };
  for (const auto& [range, caption] : cases)
    EXPECT_EQ(office::RangeMenuCaption(range, today), QString::fromUtf8(caption));
  // Weeks across a month's and a year's end.
  const std::tuple<QDate, TReportRange, const char*> weeks[] = {
      {QDate(2012, 1, 1), TReportRange::ThisWeek, "本周(2012年1月1日—7日)"},
      {QDate(2012, 1, 1), TReportRange::LastWeek, "上周(2011年12月25日—31日)"},
      {QDate(2012, 1, 4), TReportRange::LastWeek, "上周(2011年12月25日—31日)"},
      {QDate(2012, 3, 1), TReportRange::ThisWeek, "本周(2012年2月26日—3月3日)"},
      {QDate(2013, 1, 3), TReportRange::ThisWeek, "本周(2012年12月30日—2013年1月5日)"},
  };
  for (const auto& [day, range, caption] : weeks)
    EXPECT_EQ(office::RangeMenuCaption(range, day), QString::fromUtf8(caption)) << day.toString().toStdString();
  // The advice period is the fourteen days before today. From day 40909 it runs from 40895 to
  // 40908, and today is left out.
  EXPECT_EQ(office::AdviceWhere(QDate(2012, 1, 1)), QStringLiteral("StatisticalDate between 40895 and 40908"));
}

TEST(ReportLogic, NumberFormat) {
  const std::pair<int64_t, const char*> integers[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : integers) EXPECT_EQ(office::FormatCount(value), QString::fromUtf8(text)) << value;
  const std::pair<double, const char*> floats[] = {
      {0.0, "0"}, {2.5, "3"}, {-2.5, "-3"}, {1234.4, "1,234"}, {1e6, "1,000,000"}};
  for (const auto& [value, text] : floats) EXPECT_EQ(office::FormatCount(value), QString::fromUtf8(text)) << value;
}

// Minutes are truncated, so 59000 ms gives 0 minutes. From one hour on, zero minutes are dropped
// (2 h 59 s gives 2 hours), and hours are grouped like counts (1,500).
TEST(ReportLogic, Duration) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, " 0 分钟"},
      {59000, " 0 分钟"},
      {59 * 60000, " 59 分钟"},
      {2 * 3600000, " 2 小时"},
      {2 * 3600000 + 59000, " 2 小时"},
      {3600000 + 6 * 60000, " 1 小时 6 分钟"},
      {1500LL * 3600000, " 1,500 小时"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(office::Duration(ms), QString::fromUtf8(text)) << ms;
}

// Default totals give zero in every figure. The second lines of the mouse and rest groups are
// indented by six spaces.
TEST(ReportLogic, LinesOfAnEmptyRange) {
  const auto lines = office::ReportLines({});
  EXPECT_EQ(lines.ComputerTime, QStringLiteral("伏案宝总运行时间： 0 分钟"));
  EXPECT_EQ(lines.OperationTime, QStringLiteral("实际操作电脑时间： 0 分钟"));
  EXPECT_EQ(lines.KeyStroke, QStringLiteral("键盘敲击次数： 0 次"));
  EXPECT_EQ(lines.Mouse, QStringLiteral("鼠标：点击 0 次，滚轮滚动 0 次，"));
  EXPECT_EQ(lines.MouseMove, QStringLiteral("      移动 0 次"));
  EXPECT_EQ(lines.Rest, QStringLiteral("休息：提醒休息 0 次，自然休息 0 次，"));
  EXPECT_EQ(lines.RestTime, QStringLiteral("      共 0 分钟"));
  EXPECT_EQ(lines.Exercise, QStringLiteral("做保健操： 0 次"));
}

// Each field gets a different value, so a figure put into the wrong line fails. A ComputerTime of
// 3,960,000 ms reads 1 hour 6 minutes.
TEST(ReportLogic, LinesPutEachFigureInItsPlace) {
  office::TStatisticsTotals totals;
  totals.ComputerTime = 3600000 + 6 * 60000;
  totals.OperationTime = 45 * 60000;
  totals.KeyStroke = 12345;
  totals.MouseClick = 1001;
  totals.MouseWheel = 2002;
  totals.MouseMove = 3003003;
  totals.RestSoftware = 4;
  totals.RestNatural = 5;
  totals.RestTime = 25 * 60000;
  totals.Exercise = 6;
  const auto lines = office::ReportLines(totals);
  EXPECT_EQ(lines.ComputerTime, QStringLiteral("伏案宝总运行时间： 1 小时 6 分钟"));
  EXPECT_EQ(lines.OperationTime, QStringLiteral("实际操作电脑时间： 45 分钟"));
  EXPECT_EQ(lines.KeyStroke, QStringLiteral("键盘敲击次数： 12,345 次"));
  EXPECT_EQ(lines.Mouse, QStringLiteral("鼠标：点击 1,001 次，滚轮滚动 2,002 次，"));
  EXPECT_EQ(lines.MouseMove, QStringLiteral("      移动 3,003,003 次"));
  EXPECT_EQ(lines.Rest, QStringLiteral("休息：提醒休息 4 次，自然休息 5 次，"));
  EXPECT_EQ(lines.RestTime, QStringLiteral("      共 25 分钟"));
  EXPECT_EQ(lines.Exercise, QStringLiteral("做保健操： 6 次"));
}

// With false, a group whose counts are all zero reads as not countable in this session instead of
// 0. Seven clicks still print, with zeros beside them. Operation time still shows, and true keeps
// plain zeros.
TEST(ReportLogic, ASessionWithoutCountsSaysSoInsteadOfZerosButKeepsRecordedCounts) {
  office::TStatisticsTotals totals;
  totals.OperationTime = 45 * 60000;
  const auto lines = office::ReportLines(totals, false);
  EXPECT_EQ(lines.KeyStroke, QStringLiteral("键盘敲击次数： 本会话无法统计"));
  EXPECT_EQ(lines.Mouse, QStringLiteral("鼠标：点击、滚轮和移动次数本会话无法统计，"));
  EXPECT_EQ(lines.OperationTime, QStringLiteral("实际操作电脑时间： 45 分钟")) << "the known activity stays";
  // Counts of days from a session that had them are data, and are shown.
  totals.MouseClick = 7;
  EXPECT_EQ(office::ReportLines(totals, false).Mouse, QStringLiteral("鼠标：点击 7 次，滚轮滚动 0 次，"));
  EXPECT_EQ(office::ReportLines({}, true).KeyStroke, QStringLiteral("键盘敲击次数： 0 次"));
}

// Totals over the given number of days, with every figure left at its default.
office::TStatisticsTotals Days(int64_t dates) {
  office::TStatisticsTotals totals;
  totals.Dates = dates;
  return totals;
}

// The per-day averages pick the texts. The picker throws, so none of these rows may need a random
// choice, and zero days must give the four defaults.
TEST(ReportLogic, AdviceThresholds) {
  const auto never = [](int) -> int { throw std::logic_error("no random pick expected"); };
  const office::TAdvice defaults = office::DefaultAdvice();
  EXPECT_EQ(defaults[0], QStringLiteral("保持良好的视觉距离，多眨眼。"));
  EXPECT_EQ(defaults[1], QStringLiteral("保持良好的坐姿及休息，避免长时间保持同一姿势。"));
  EXPECT_EQ(defaults[2], QStringLiteral("注意正确的姿势，经常活动手腕关节。"));
  EXPECT_EQ(defaults[3], QStringLiteral("常做保健操有利于防治电脑职业病。"));
  EXPECT_EQ(office::ComputeAdvice(Days(0), never), defaults) << "no days, no data";

  struct TCase {
    size_t Label;
    void (*Fill)(office::TStatisticsTotals&, int64_t);
    int64_t Value;
    const char* Text;
  };
  // Screen time per day is computer time less rest time: (2v + 1000 − 1000) / 2 = v.
  const auto screen = [](office::TStatisticsTotals& t, int64_t v) {
    t.ComputerTime = v * 2 + 1000;  // two days, with a rest of 1000 ms
    t.RestTime = 1000;
  };
  const auto operation = [](office::TStatisticsTotals& t, int64_t v) { t.OperationTime = v * 2; };
  // Clicks, moves and wheel each get v/2 and keystrokes get the rest, so the four sum to 2v even
  // for odd v. For v = 15001 that is 3×7500 + 7502 = 30002.
  const auto inputs = [](office::TStatisticsTotals& t, int64_t v) {
    t.MouseClick = v / 2;
    t.MouseMove = double(v / 2);
    t.MouseWheel = double(v / 2);
    t.KeyStroke = 2 * v - 3 * (v / 2);
  };
  const auto exercise = [](office::TStatisticsTotals& t, int64_t v) { t.Exercise = v * 2 + 1; };  // truncated
  // Screen and operation time keep the default up to 14,400,000 ms a day and change one ms later.
  // Inputs change above 15,000 and again above 25,000. Exercise (2v+1)/2 truncates to v: 0 keeps
  // the default, 1 and 2 ask for more, and 3 praises the habit.
  const TCase cases[] = {
      {0, screen, 14400000, "保持良好的视觉距离，多眨眼。"},
      {0, screen, 14400001, "健康用眼，多眨眼，多闭目。"},
      {0, screen, 21600000, "健康用眼，多眨眼，多闭目。"},
      {1, operation, 14400000, "保持良好的坐姿及休息，避免长时间保持同一姿势。"},
      {1, operation, 14400001, "勤奋工作是美德，脖子也要经常活动。"},
      {1, operation, 21600000, "勤奋工作是美德，脖子也要经常活动。"},
      {2, inputs, 15000, "注意正确的姿势，经常活动手腕关节。"},
      {2, inputs, 15001, "选择合适的键盘与鼠标，可以舒缓手部压力。"},
      {2, inputs, 25000, "选择合适的键盘与鼠标，可以舒缓手部压力。"},
      {2, inputs, 25001, "键盘鼠标动得太多，不妨停下来放松一下。"},
      {3, exercise, 0, "常做保健操有利于防治电脑职业病。"},
      {3, exercise, 1, "适当增加做保健操的次数与时间。"},
      {3, exercise, 2, "适当增加做保健操的次数与时间。"},
      {3, exercise, 3, "继续保持常做保健操的良好习惯。"},
  };
  for (const auto& c : cases) {
    office::TStatisticsTotals totals = Days(2);
    c.Fill(totals, c.Value);
    const office::TAdvice advice = office::ComputeAdvice(totals, never);
    EXPECT_EQ(advice[c.Label], QString::fromUtf8(c.Text)) << "label " << c.Label + 1 << ", " << c.Value;
    // Only the measure a row fills may change its own text; the other three stay at their
    // defaults.
    for (size_t other = 0; other < 4; ++other) {
      if (other != c.Label) {
        EXPECT_EQ(advice[other], defaults[other]);
      }
    }
  }
}

// Above 21,600,000 ms a day, screen and operation time each choose one of two texts. The picker
// receives the number of choices and answers 0 or 1 only when that number is 2. RandomPick(2) must
// stay within 0 and 1 over twenty draws.
TEST(ReportLogic, LongDaysPickOneOfTwoTexts) {
  office::TStatisticsTotals totals = Days(1);
  totals.ComputerTime = 21600001;
  totals.OperationTime = 21600001;
  const office::TAdvice first = office::ComputeAdvice(totals, [](int n) { return n == 2 ? 0 : -1; });
  EXPECT_EQ(first[0], QStringLiteral("爱护心灵之窗，多休息，多眨眼！"));
  EXPECT_EQ(first[1], QStringLiteral("调整好工作时间，注意休息。"));
  const office::TAdvice second = office::ComputeAdvice(totals, [](int n) { return n == 2 ? 1 : -1; });
  EXPECT_EQ(second[0], QStringLiteral("常闭目养神一会儿，可有效缓解眼疲劳。"));
  EXPECT_EQ(second[1], QStringLiteral("长时间伏案工作时，别忘了经常活动一下脖子。"));
  for (int i = 0; i < 20; ++i) {
    const int pick = office::RandomPick(2);
    EXPECT_TRUE(pick == 0 || pick == 1);
  }
}

}  // namespace
