/*
 * Turns a report range and today's date into day numbers, a caption and a where clause over
 * StatisticalDate, reads the database's rows into totals, and derives advice and display lines
 * from them. ReportRange and RangeMenuCaption share the Sunday-based week arithmetic of DayOfWeek.
 * ReadDailyStatistics reads each row through ReadStatisticsTotals and walks the chain with
 * GetNext, and AddShortBreaks fills the one count kept outside those rows. ComputeAdvice divides
 * the totals by Dates for per-day averages, and ReportLines formats them with FormatCount and
 * Duration.
 */
#include "core/report_logic.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/office_date.h"

namespace office {

namespace {

// Sunday 1 to Saturday 7.
int DayOfWeek(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

// The prefix, then the date in brackets as year, month and day, without leading zeros.
QString DayCaption(const QString& prefix, const QDate& date) {
  return QStringLiteral("%1(%2年%3月%4日)").arg(prefix).arg(date.year()).arg(date.month()).arg(date.day());
}

QString MonthCaption(const QString& prefix, const QDate& date) {
  return QStringLiteral("%1(%2年%3月)").arg(prefix).arg(date.year()).arg(date.month());
}

// A week from Sunday to Saturday, the year and the month said only once where they stay:
// "本周(2012年3月25日—31日)", "上周(2011年12月25日—31日)", "本周(2012年2月26日—3月3日)".
QString WeekCaption(const QString& prefix, const QDate& sunday) {
  const QDate saturday = sunday.addDays(6);
  QString last = QStringLiteral("%1日").arg(saturday.day());
  // The year is prepended after the month so that it ends up in front of it, as in a week spanning
  // New Year.
  if (saturday.month() != sunday.month()) last.prepend(QStringLiteral("%1月").arg(saturday.month()));
  if (saturday.year() != sunday.year()) last.prepend(QStringLiteral("%1年").arg(saturday.year()));
  return QStringLiteral("%1(%2年%3月%4日—%5)")
      .arg(prefix)
      .arg(sunday.year())
      .arg(sunday.month())
      .arg(sunday.day())
      .arg(last);
}

QString YearCaption(const QString& prefix, const QDate& date) {
  return QStringLiteral("%1(%2年)").arg(prefix).arg(date.year());
}

// One day is compared for equality with its day number from DayNumberOf.
QString DayWhere(int64_t day) { return QStringLiteral("StatisticalDate = %1").arg(day); }

// SQL between includes both ends, so First and Last are both covered.
QString BetweenWhere(int64_t first, int64_t last) {
  return QStringLiteral("StatisticalDate between %1 and %2").arg(first).arg(last);
}

}  // namespace

QString RangeMenuCaption(TReportRange range, const QDate& today) {
  switch (range) {
    case TReportRange::Today:
      return DayCaption(QStringLiteral("今天"), today);
    case TReportRange::Yesterday:
      return DayCaption(QStringLiteral("昨天"), today.addDays(-1));
    case TReportRange::BeforeYesterday:
      return DayCaption(QStringLiteral("前天"), today.addDays(-2));
    case TReportRange::ThisWeek:
      // Subtracting DayOfWeek less one reaches this week's Sunday: on a Wednesday (4), three days
      // back.
      return WeekCaption(QStringLiteral("本周"), today.addDays(1 - DayOfWeek(today)));
    case TReportRange::LastWeek:
      // Seven days before this week's Sunday: on a Wednesday, ten days back.
      return WeekCaption(QStringLiteral("上周"), today.addDays(-6 - DayOfWeek(today)));
    case TReportRange::ThisMonth:
      return MonthCaption(QStringLiteral("本月"), today);
    case TReportRange::LastMonth:
      return MonthCaption(QStringLiteral("上月"), today.addMonths(-1));
    case TReportRange::ThisYear:
      return YearCaption(QStringLiteral("本年"), today);
    case TReportRange::LastYear:
      return YearCaption(QStringLiteral("去年"), today.addYears(-1));
  }
  // Reached only for a value outside the enumeration, which gives an empty caption.
  return {};
}

TReportRangeText ReportRange(TReportRange range, const QDate& today) {
  // t is today's day number; every range below counts back from it in whole days.
  const int64_t t = DayNumberOf(today);
  const int64_t dayOfWeek = DayOfWeek(today);
  const int64_t dayOfMonth = today.day();
  const int64_t dayOfYear = today.dayOfYear();
  const QDate firstOfMonth(today.year(), today.month(), 1);
  const QDate firstOfYear(today.year(), 1, 1);
  // The link names a week without its dates; the menu gives them.
  const QString caption = range == TReportRange::ThisWeek   ? QStringLiteral("本周")
                          : range == TReportRange::LastWeek ? QStringLiteral("上周")
                                                            : RangeMenuCaption(range, today);
  // First and Last start at today, which is the whole of Today and the last day of each "this"
  // range; the cases change only what differs.
  TReportRangeText text{caption + QStringLiteral("↓"), {}, t, t};
  switch (range) {
    case TReportRange::Today:
      break;
    case TReportRange::Yesterday:
      text.First = text.Last = t - 1;
      break;
    case TReportRange::BeforeYesterday:
      text.First = text.Last = t - 2;
      break;
    case TReportRange::ThisWeek:
      text.First = t - dayOfWeek + 1;
      break;
    case TReportRange::LastWeek:
      // On a Wednesday (4) last week runs from t - 10 to t - 4, the Saturday before this week's
      // Sunday t - 3.
      text.First = t - dayOfWeek - 6;
      text.Last = t - dayOfWeek;
      break;
    case TReportRange::ThisMonth:
      text.First = t - dayOfMonth + 1;
      break;
    case TReportRange::LastMonth:
      // Last month's first day goes through the calendar because month lengths vary; its last day
      // is the day before this month's first, t - dayOfMonth.
      text.First = DayNumberOf(firstOfMonth.addMonths(-1));
      text.Last = t - dayOfMonth;
      break;
    case TReportRange::ThisYear:
      text.First = t - dayOfYear + 1;
      break;
    case TReportRange::LastYear:
      // As for the month: the first of last year through the calendar, its last day the one before
      // this year's first.
      text.First = DayNumberOf(firstOfYear.addYears(-1));
      text.Last = t - dayOfYear;
      break;
  }
  const bool oneDay =
      range == TReportRange::Today || range == TReportRange::Yesterday || range == TReportRange::BeforeYesterday;
  // The three single days take an equality clause, every other range a between clause.
  text.Where = oneDay ? DayWhere(text.First) : BetweenWhere(text.First, text.Last);
  return text;
}

QString AdviceWhere(const QDate& today) {
  const int64_t t = DayNumberOf(today);
  // From t - 14 to t - 1: fourteen days ending yesterday, today left out.
  return BetweenWhere(t - 14, t - 1);
}

TStatisticsTotals ReadStatisticsTotals(IYBCData* row) {
  TStatisticsTotals totals;
  // A null row gives all zeros; the values start at 0 before each read.
  if (row == nullptr) return totals;
  const auto integer = [row](const char16_t* name) {
    int64_t value = 0;
    ybc::Check(row->GetInt64(ybc::BStr(name), &value));
    return value;
  };
  const auto floating = [row](const char16_t* name) {
    double value = 0;
    ybc::Check(row->GetFloat(ybc::BStr(name), &value));
    return value;
  };
  totals.ComputerTime = integer(u"ComputerTime");
  totals.OperationTime = integer(u"OperationTime");
  totals.MouseClick = integer(u"MouseClick");
  totals.MouseMove = floating(u"MouseMove");
  totals.MouseWheel = floating(u"MouseWheel");
  totals.KeyStroke = integer(u"KeyStroke");
  totals.RestNatural = integer(u"RestNatural");
  totals.RestSoftware = integer(u"RestSoftware");
  totals.RestTime = integer(u"RestTime");
  totals.Exercise = integer(u"Exercise");
  // Dates is the divisor ComputeAdvice uses for per-day averages.
  totals.Dates = integer(u"Dates");
  return totals;
}

std::vector<TDailyStatistics> ReadDailyStatistics(IYBCData* rows) {
  std::vector<TDailyStatistics> days;
  ybc::ComPtr<IYBCData> row(rows);
  // The chain ends at a null next row; a null first row gives an empty list.
  while (row) {
    TDailyStatistics day;
    day.Totals = ReadStatisticsTotals(row.Get());
    // Each row is one day, so Dates is 1 whatever the row's own column holds; ShortBreaks stays 0
    // until AddShortBreaks.
    day.Totals.Dates = 1;
    ybc::Check(row->GetInt64(ybc::BStr(u"StatisticalDate"), &day.Day));
    ybc::Check(row->GetInt64(ybc::BStr(u"pRestInterval"), &day.RestInterval));
    ybc::Check(row->GetInt64(ybc::BStr(u"pRestTime"), &day.RestLength));
    days.push_back(day);
    ybc::ComPtr<IYBCData> next;
    ybc::Check(row->GetNext(next.Out()));
    row = next;
  }
  return days;
}

// Days missing from Taken keep their count; entries for days not in the list are ignored.
void AddShortBreaks(std::vector<TDailyStatistics>& days, const std::map<int64_t, int64_t>& taken) {
  for (TDailyStatistics& day : days) {
    const auto found = taken.find(day.Day);
    if (found != taken.end()) day.Totals.ShortBreaks = found->second;
  }
}

// Sums every entry; which days it holds is up to the map that is passed in.
int64_t ShortBreaksTotal(const std::map<int64_t, int64_t>& taken) {
  int64_t total = 0;
  for (const auto& [day, count] : taken) total += count;
  return total;
}

TAdvice DefaultAdvice() {
  return {QStringLiteral("保持良好的视觉距离，多眨眼。"),
          QStringLiteral("保持良好的坐姿及休息，避免长时间保持同一姿势。"),
          QStringLiteral("注意正确的姿势，经常活动手腕关节。"), QStringLiteral("常做保健操有利于防治电脑职业病。")};
}

TAdvice ComputeAdvice(const TStatisticsTotals& totals, const std::function<int(int)>& pick) {
  TAdvice advice = DefaultAdvice();
  // No days leaves the defaults and keeps the divisions below from dividing by zero.
  if (totals.Dates <= 0) return advice;
  constexpr int64_t kFourHours = 14400000;
  constexpr int64_t kSixHours = 21600000;
  const int64_t dates = totals.Dates;

  // Screen time is running time less rest time, per day: 3 days of 72,000,000 ms running and
  // 3,600,000 ms rest give 22,800,000 ms a day, above six hours, so pick(2) chooses one of the two
  // eye texts.
  const int64_t screenTime = (totals.ComputerTime - totals.RestTime) / dates;
  // The limits are strict: exactly six hours falls to the four-hour text.
  if (screenTime > kSixHours) {
    advice[0] = pick(2) == 0 ? QStringLiteral("爱护心灵之窗，多休息，多眨眼！")
                             : QStringLiteral("常闭目养神一会儿，可有效缓解眼疲劳。");
  } else if (screenTime > kFourHours) {
    advice[0] = QStringLiteral("健康用眼，多眨眼，多闭目。");
  }

  const int64_t operationTime = totals.OperationTime / dates;
  if (operationTime > kSixHours) {
    advice[1] = pick(2) == 0 ? QStringLiteral("调整好工作时间，注意休息。")
                             : QStringLiteral("长时间伏案工作时，别忘了经常活动一下脖子。");
  } else if (operationTime > kFourHours) {
    advice[1] = QStringLiteral("勤奋工作是美德，脖子也要经常活动。");
  }

  // The floating mouse counts are cut to whole numbers before the sum; above 25,000 a day gives
  // the first hand text, above 15,000 the second, otherwise the default stays.
  const int64_t inputs =
      (totals.MouseClick + int64_t(totals.MouseMove) + int64_t(totals.MouseWheel) + totals.KeyStroke) / dates;
  if (inputs > 25000)
    advice[2] = QStringLiteral("键盘鼠标动得太多，不妨停下来放松一下。");
  else if (inputs > 15000)
    advice[2] = QStringLiteral("选择合适的键盘与鼠标，可以舒缓手部压力。");

  // Integer division: 5 exercises over 3 days is 1 a day, the second text; 9 over 3 is 3, the
  // first.
  const int64_t exercises = totals.Exercise / dates;
  if (exercises > 2)
    advice[3] = QStringLiteral("继续保持常做保健操的良好习惯。");
  else if (exercises > 0)
    advice[3] = QStringLiteral("适当增加做保健操的次数与时间。");
  return advice;
}

// bounded(n) gives 0 to n - 1, as Pick's contract asks; n must be above 0.
int RandomPick(int n) { return int(QRandomGenerator::global()->bounded(n)); }

TReportLines ReportLines(const TStatisticsTotals& totals, bool countsAvailable) {
  TReportLines lines;
  lines.ComputerTime = QStringLiteral("伏案宝总运行时间：") + Duration(totals.ComputerTime);
  lines.OperationTime = QStringLiteral("实际操作电脑时间：") + Duration(totals.OperationTime);
  lines.KeyStroke = QStringLiteral("键盘敲击次数： %1 次").arg(FormatCount(totals.KeyStroke));
  lines.Mouse = QStringLiteral("鼠标：点击 %1 次，滚轮滚动 %2 次，")
                    .arg(FormatCount(totals.MouseClick), FormatCount(totals.MouseWheel));
  lines.MouseMove = QStringLiteral("      移动 %1 次").arg(FormatCount(totals.MouseMove));
  lines.Rest = QStringLiteral("休息：提醒休息 %1 次，自然休息 %2 次，")
                   .arg(FormatCount(totals.RestSoftware), FormatCount(totals.RestNatural));
  lines.RestTime = QStringLiteral("      共") + Duration(totals.RestTime);
  // The short breaks are added only when there were any, so a range without them reads as before.
  if (totals.ShortBreaks > 0) lines.RestTime += QStringLiteral("，小憩 %1 次").arg(FormatCount(totals.ShortBreaks));
  lines.Exercise = QStringLiteral("做保健操： %1 次").arg(FormatCount(totals.Exercise));
  const bool noCounts =
      totals.KeyStroke == 0 && totals.MouseClick == 0 && totals.MouseWheel == 0 && totals.MouseMove == 0;
  // Replaced only when the session cannot count and every count is zero, so counts recorded in
  // other sessions still show.
  if (!countsAvailable && noCounts) {
    lines.KeyStroke = QStringLiteral("键盘敲击次数： 本会话无法统计");
    lines.Mouse = QStringLiteral("鼠标：点击、滚轮和移动次数本会话无法统计，");
    lines.MouseMove = QStringLiteral("      使用时间与休息照常记录");
  }
  return lines;
}

QString FormatCount(int64_t value) {
  const bool negative = value < 0;
  // Through the unsigned magnitude, so the smallest 64-bit value formats as well.
  uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
  QString digits;
  int count = 0;
  // Digits are built from the right with a comma before each further group of three: 1234567 gives
  // 1,234,567, and 0 gives "0" because the loop runs once.
  do {
    if (count > 0 && count % 3 == 0) digits.prepend(u',');
    digits.prepend(QChar(u'0' + int(magnitude % 10)));
    magnitude /= 10;
    ++count;
  } while (magnitude != 0);
  return negative ? u'-' + digits : digits;
}

QString FormatCount(double value) {
  constexpr double kLimit = 9.2e18;  // within the 64-bit range
  if (!std::isfinite(value)) return QStringLiteral("0");
  // Clamping keeps the rounded value inside the 64-bit range llround can return; NaN and
  // infinities show 0.
  return FormatCount(int64_t(std::llround(std::clamp(value, -kLimit, kLimit))));
}

QString Duration(int64_t milliseconds) {
  // Seconds are cut, not rounded: 3,959,999 ms is 65 minutes, one hour and 5 minutes.
  const int64_t minutes = milliseconds / 1000 / 60;
  const int64_t hours = minutes / 60;
  QString text;
  if (hours > 0) text = QStringLiteral(" %1 小时").arg(FormatCount(hours));
  const int64_t rest = minutes % 60;
  // Whole hours leave out the minutes part; under an hour the minutes are shown even when 0.
  if (!text.isEmpty() && rest <= 0) return text;
  return text + QStringLiteral(" %1 分钟").arg(rest);
}

}  // namespace office
