// The usage report through the real tray controller: ranges over fixed dates, lines, advice,
// the chart drawn from a fixture database, the window following the page's height, and the
// CSV export.
#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <csignal>

#include "core/chart_bars.h"
#include "core/report_csv.h"
#include "pages/main_page.h"
#include "pages/report_chart.h"
#include "pages/report_export.h"
#include "pages/report_page.h"
#include "pages_fixture.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"

namespace office::test {
namespace {

using TRange = TReportRange;

// A row for every day from First to Last: KeyStroke the day's number above 40000, so a sum
// tells which days were counted; one click a day, so a count does too.
std::vector<TStatisticsRow> EveryDay(const QDate& first, const QDate& last) {
  std::vector<TStatisticsRow> rows;
  for (QDate day = first; day <= last; day = day.addDays(1)) {
    TStatisticsRow row;
    row.Date = day;
    // Each day's key count is unique, so a range's key sum shows exactly which days were read.
    row.KeyStroke = DayNumberOf(day) - 40000;
    row.MouseClick = 1;
    rows.push_back(row);
  }
  return rows;
}

// ReportExportDialogs() returns a shared set of hooks. SetUp saves it and TearDown restores it, so
// dialogs one test replaces do not reach the next test.
class ReportTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    SavedDialogs = ReportExportDialogs();
  }
  void TearDown() override {
    ReportExportDialogs() = SavedDialogs;
    PagesTest::TearDown();
  }

  // The report opened from the tray menu.
  TYBCOfficeMirrorReportForm* OpenReport() {
    // Makes the form only if it is not there yet, so a test that already inserted rows keeps its
    // form and model.
    if (!Form) Open();
    Form->mnuTrayReportClick();
    return Shown<TYBCOfficeMirrorReportForm>();
  }
  // The model is made first: it makes the tables the rows go into.
  TYBCOfficeMirrorReportForm* OpenReportWith(const std::vector<TStatisticsRow>& rows) {
    // Open must come first: it makes the model, and the model makes the tables that Insert writes
    // into; the report is then opened to read them.
    Open();
    Insert(rows);
    return OpenReport();
  }

  // The eight report lines in order; a missing line yields an empty string, so the comparison
  // fails instead of dereferencing null.
  static QStringList Lines(const TYBCOfficeMirrorReportForm* page) {
    QStringList lines;
    for (size_t i = 0; i < 8; ++i) lines << (page->Line(i) != nullptr ? page->Line(i)->text() : QString());
    return lines;
  }

  TReportExportDialogs SavedDialogs;
};

// The clock's day, the range chosen, the caption expected on the link, and the inclusive first and
// last day the range must cover.
struct TRangeCase {
  QDate Today;
  TRange Range;
  const char* Caption;
  QDate First, Last;
};

TEST_F(ReportTest, RangesOverFixedDatesShowTheirCaptionsAndTheirDaysTotals) {
  // Rows exist only from December 2011 to April 2013, so the expected sums clip each range to that
  // window.
  const QDate rowsFrom(2011, 12, 1), rowsTo(2013, 4, 30);
  const TRangeCase cases[] = {
      // 31 March of a leap year, a Saturday
      {QDate(2012, 3, 31), TRange::Today, "今天(2012年3月31日)↓", QDate(2012, 3, 31), QDate(2012, 3, 31)},
      {QDate(2012, 3, 31), TRange::Yesterday, "昨天(2012年3月30日)↓", QDate(2012, 3, 30), QDate(2012, 3, 30)},
      {QDate(2012, 3, 31), TRange::BeforeYesterday, "前天(2012年3月29日)↓", QDate(2012, 3, 29), QDate(2012, 3, 29)},
      {QDate(2012, 3, 31), TRange::ThisWeek, "本周↓", QDate(2012, 3, 25), QDate(2012, 3, 31)},
      {QDate(2012, 3, 31), TRange::LastWeek, "上周↓", QDate(2012, 3, 18), QDate(2012, 3, 24)},
      {QDate(2012, 3, 31), TRange::ThisMonth, "本月(2012年3月)↓", QDate(2012, 3, 1), QDate(2012, 3, 31)},
      {QDate(2012, 3, 31), TRange::LastMonth, "上月(2012年2月)↓", QDate(2012, 2, 1), QDate(2012, 2, 29)},
      {QDate(2012, 3, 31), TRange::ThisYear, "本年(2012年)↓", QDate(2012, 1, 1), QDate(2012, 3, 31)},
      {QDate(2012, 3, 31), TRange::LastYear, "去年(2011年)↓", QDate(2011, 1, 1), QDate(2011, 12, 31)},
      // 31 March of a common year, a Sunday: this week is today alone
      {QDate(2013, 3, 31), TRange::LastMonth, "上月(2013年2月)↓", QDate(2013, 2, 1), QDate(2013, 2, 28)},
      {QDate(2013, 3, 31), TRange::ThisWeek, "本周↓", QDate(2013, 3, 31), QDate(2013, 3, 31)},
      {QDate(2013, 3, 31), TRange::LastWeek, "上周↓", QDate(2013, 3, 24), QDate(2013, 3, 30)},
      // New Year's Day: last year, last month and yesterday lie in the year before
      {QDate(2013, 1, 1), TRange::Yesterday, "昨天(2012年12月31日)↓", QDate(2012, 12, 31), QDate(2012, 12, 31)},
      {QDate(2013, 1, 1), TRange::LastMonth, "上月(2012年12月)↓", QDate(2012, 12, 1), QDate(2012, 12, 31)},
      {QDate(2013, 1, 1), TRange::ThisYear, "本年(2013年)↓", QDate(2013, 1, 1), QDate(2013, 1, 1)},
      {QDate(2013, 1, 1), TRange::LastYear, "去年(2012年)↓", QDate(2012, 1, 1), QDate(2012, 12, 31)},
      // a leap day: last year is the whole year before
      {QDate(2012, 2, 29), TRange::LastYear, "去年(2011年)↓", QDate(2011, 1, 1), QDate(2011, 12, 31)},
      {QDate(2012, 2, 29), TRange::LastMonth, "上月(2012年1月)↓", QDate(2012, 1, 1), QDate(2012, 1, 31)},
  };
  auto* page = OpenReportWith(EveryDay(rowsFrom, rowsTo));
  ASSERT_NE(page, nullptr);
  // The clock moves while the page stays open; the range is worked out from the new day when its
  // item is triggered.
  for (const TRangeCase& c : cases) {
    SetToday(c.Today);
    page->RangeItem(c.Range)->trigger();
    const std::string where = c.Today.toString(Qt::ISODate).toStdString() + " " + c.Caption;
    EXPECT_EQ(page->Range()->text(), QString::fromUtf8(c.Caption)) << where;
    int64_t keys = 0, days = 0;
    // For example, last year from 31 March 2012 is all of 2011, clipped to 1–31 December, so 31
    // days are read and the mouse line shows 31 clicks.
    for (QDate day = std::max(c.First, rowsFrom); day <= std::min(c.Last, rowsTo); day = day.addDays(1)) {
      keys += DayNumberOf(day) - 40000;
      ++days;
    }
    EXPECT_EQ(page->Line(2)->text(), QStringLiteral("键盘敲击次数： %1 次").arg(FormatCount(keys))) << where;
    EXPECT_EQ(page->Line(3)->text(), QStringLiteral("鼠标：点击 %1 次，滚轮滚动 0 次，").arg(days)) << where;
    // Shown() reports the range's full days, not the days clipped to the rows.
    EXPECT_EQ(page->Shown().First, DayNumberOf(c.First)) << where;
    EXPECT_EQ(page->Shown().Last, DayNumberOf(c.Last)) << where;
  }
}

TEST_F(ReportTest, TheRangeMenuOpensUnderTheLinkWithTodaysDates) {
  SetToday(QDate(2012, 3, 1));
  auto* page = OpenReport();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Range()->text(), QStringLiteral("今天(2012年3月1日)↓"));
  // The link's right edge sits 24 pixels inside the page's width.
  EXPECT_EQ(page->Range()->geometry().right() + 1, page->width() - 24) << "right-aligned, 24 pixels from the edge";
  EXPECT_EQ(page->Range()->HoverColor(), QColor(199, 118, 29));
  EXPECT_EQ(page->Range()->NormalColor(), QColor(84, 61, 1));

  // A day later, with the page still open.
  SetToday(QDate(2012, 3, 2));
  // The menu captions are built from the clock when the menu opens. On 2 March 2012, the day
  // before yesterday is 29 February and this week runs from Sunday 26 February to Saturday 3
  // March.
  Click(page->Range());
  QMenu* menu = page->RangeMenu();
  ASSERT_TRUE(menu->isVisible());
  // The menu opens one pixel below the link's bottom-left corner, in global coordinates.
  EXPECT_EQ(menu->pos(), page->Range()->mapToGlobal(QPoint(0, page->Range()->height() + 1)));
  QStringList captions;
  for (QAction* action : menu->actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions, QStringList({"今天(2012年3月2日)", "昨天(2012年3月1日)", "前天(2012年2月29日)", "-",
                                   "本周(2012年2月26日—3月3日)", "上周(2012年2月19日—25日)", "-", "本月(2012年3月)",
                                   "上月(2012年2月)", "-", "本年(2012年)", "去年(2011年)"}));
  // Only the range shown is ticked.
  const auto ticked = [&] {
    QStringList names;
    for (QAction* action : menu->actions()) {
      if (action->isChecked()) names << action->objectName();
    }
    return names;
  };
  // Exactly one item is ticked, named by objectName, and triggering another item moves the tick.
  EXPECT_EQ(ticked(), QStringList{"mnuToday"});
  menu->hide();
  page->RangeItem(TRange::BeforeYesterday)->trigger();
  EXPECT_EQ(page->Range()->text(), QStringLiteral("前天(2012年2月29日)↓"));
  EXPECT_EQ(ticked(), QStringList{"mnuBeforeYesterday"});
  page->RangeItem(TRange::ThisWeek)->trigger();
  EXPECT_EQ(page->Range()->text(), QStringLiteral("本周↓")) << "the link keeps the week short";
  EXPECT_EQ(ticked(), QStringList{"mnuThisWeek"});
  page->RangeItem(TRange::BeforeYesterday)->trigger();
  // The right edge stays 24 pixels from the page's edge whatever the caption's length.
  EXPECT_EQ(page->Range()->geometry().right() + 1, page->width() - 24) << "a longer caption grows to the left";
}

TEST_F(ReportTest, WithoutStatisticsEveryLineIsZeroAndTheAdviceIsTheDefault) {
  auto* page = OpenReport();
  ASSERT_NE(page, nullptr);
  const QStringList zero{"伏案宝总运行时间： 0 分钟", "实际操作电脑时间： 0 分钟",
                         "键盘敲击次数： 0 次",       "鼠标：点击 0 次，滚轮滚动 0 次，",
                         "      移动 0 次",           "休息：提醒休息 0 次，自然休息 0 次，",
                         "      共 0 分钟",           "做保健操： 0 次"};
  // Three ranges of different lengths all give the same zero lines when there are no rows.
  for (const TRange range : {TRange::Today, TRange::LastWeek, TRange::LastYear}) {
    page->RangeItem(range)->trigger();
    EXPECT_EQ(Lines(page), zero);
  }
  // With no rows, each advice label shows DefaultAdvice in order and in the page's text colour.
  const TAdvice defaults = DefaultAdvice();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(page->Advise(i)->text(), defaults[size_t(i - 1)]);
    EXPECT_EQ(page->Advise(i)->FontColor(), QColor(84, 61, 1));
  }
  EXPECT_EQ(page->Line(0)->FontColor(), QColor(84, 61, 1));
}

TEST_F(ReportTest, LinesFormatCountsWithThousandsAndTimesAsHoursAndMinutes) {
  SetToday(QDate(2024, 3, 8));
  TStatisticsRow row;
  row.Date = QDate(2024, 3, 8);
  // 5,400,000,000 ms does not fit in 32 bits; the line shows whole hours with no minutes part when
  // the minutes are zero.
  row.ComputerTime = 1500LL * 3600000;  // 1,500 hours
  row.OperationTime = 3960000;          // 1 hour 6 minutes
  row.KeyStroke = 1234567;
  row.MouseClick = 4321;
  row.MouseWheel = 1000;
  row.MouseMove = 98765;
  row.RestSoftware = 3;
  row.RestNatural = 12;
  // 59,000 ms shows as 0 minutes, so the minutes are cut off rather than rounded.
  row.RestTime = 59000;  // under a minute
  row.Exercise = 2;
  auto* page = OpenReportWith({row});
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Lines(page), QStringList({"伏案宝总运行时间： 1,500 小时", "实际操作电脑时间： 1 小时 6 分钟",
                                      "键盘敲击次数： 1,234,567 次", "鼠标：点击 4,321 次，滚轮滚动 1,000 次，",
                                      "      移动 98,765 次", "休息：提醒休息 3 次，自然休息 12 次，",
                                      "      共 0 分钟", "做保健操： 2 次"}));
}

TEST_F(ReportTest, AdviceComesFromTheFourteenDaysBeforeToday) {
  const QDate today(2024, 3, 20);
  SetToday(today);
  // A row with only keystrokes and exercises set; every other field keeps its default.
  auto day = [](const QDate& date, int64_t keys, int64_t exercise) {
    TStatisticsRow row;
    row.Date = date;
    row.KeyStroke = keys;
    row.Exercise = exercise;
    return row;
  };
  // 25,001 inputs and one exercise a day on average over the two days with rows; today and the
  // fifteenth day back would bring both down.
  auto* page = OpenReportWith({day(today.addDays(-1), 25001, 2), day(today.addDays(-14), 25001, 0), day(today, 0, 0),
                               day(today.addDays(-15), 0, 0)});
  ASSERT_NE(page, nullptr);
  // These expected texts rest on the averages described above over yesterday and the fourteenth
  // day back.
  EXPECT_EQ(page->Advise(1)->text(), QStringLiteral("保持良好的视觉距离，多眨眼。"));
  EXPECT_EQ(page->Advise(2)->text(), QStringLiteral("保持良好的坐姿及休息，避免长时间保持同一姿势。"));
  EXPECT_EQ(page->Advise(3)->text(), QStringLiteral("键盘鼠标动得太多，不妨停下来放松一下。"));
  EXPECT_EQ(page->Advise(4)->text(), QStringLiteral("适当增加做保健操的次数与时间。"));
  // Changing the range redraws the figures but not the advice.
  page->RangeItem(TRange::LastYear)->trigger();
  EXPECT_EQ(page->Advise(3)->text(), QStringLiteral("键盘鼠标动得太多，不妨停下来放松一下。"))
      << "a range does not change the advice";
}

TEST_F(ReportTest, AFailingQueryLeavesThePageAsItWas) {
  SetToday(QDate(2024, 3, 8));
  auto* page = OpenReportWith(EveryDay(QDate(2024, 2, 1), QDate(2024, 3, 8)));
  ASSERT_NE(page, nullptr);
  page->RangeItem(TRange::ThisWeek)->trigger();
  const QStringList lines = Lines(page);
  const QString caption = page->Range()->text();
  // A snapshot of the page before the failure: lines, caption, chart bars, page height and the
  // window's composed image.
  const auto bars = page->Chart()->Bars();
  const int height = page->height();
  const QImage window = Form->MainSkinManager()->LayeredImage();
  // With the table gone, every later range query fails.
  Execute(QStringLiteral("drop table Statistics"));
  for (const TRange range : {TRange::Yesterday, TRange::LastMonth, TRange::ThisYear}) {
    page->RangeItem(range)->trigger();
    EXPECT_EQ(Lines(page), lines);
    // The caption and tick stay on this week, because the figures shown are still this week's.
    EXPECT_EQ(page->Range()->text(), caption) << "the caption names the figures shown";
    EXPECT_TRUE(page->RangeItem(TRange::ThisWeek)->isChecked()) << "and so does the tick";
    EXPECT_EQ(page->Chart()->Bars(), bars);
    EXPECT_TRUE(page->Chart()->isVisible());
    EXPECT_EQ(page->height(), height);
  }
  // The composed window image is unchanged too, so nothing was redrawn.
  EXPECT_EQ(Form->MainSkinManager()->LayeredImage(), window);
}

TEST_F(ReportTest, TheReportOpenedFromTheTrayShowsTodayAndKnowReturnsToTheMainPage) {
  SetToday(QDate(2024, 3, 8));
  TStatisticsRow today;
  today.Date = QDate(2024, 3, 8);
  today.Exercise = 7;
  TStatisticsRow yesterday;
  yesterday.Date = QDate(2024, 3, 7);
  yesterday.Exercise = 100;
  Open();
  // The form is hidden first, so the check below shows that the tray item brings it back.
  Form->hide();
  // Yesterday's 100 exercises would appear if the page read any range other than today.
  Insert({today, yesterday});
  Form->mnuTrayReportClick();
  auto* page = Shown<TYBCOfficeMirrorReportForm>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(page->Line(7)->text(), QStringLiteral("做保健操： 7 次"));
  EXPECT_FALSE(page->Chart()->isVisible()) << "one day has no chart";
  // Know hides the window and leaves the main page behind it.
  Click(page->Know());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_NE(Shown<TYBCOfficeMirrorMainForm>(), nullptr);
}

// --- The chart ---------------------------------------------------------------------------

constexpr int64_t kHour = 3600000;

// ComputerTime is the sum of operation and rest, so a row's stacked bar reaches its total hours.
TStatisticsRow Times(const QDate& date, int64_t operationMs, int64_t restMs) {
  TStatisticsRow row;
  row.Date = date;
  row.OperationTime = operationMs;
  row.RestTime = restMs;
  row.ComputerTime = operationMs + restMs;
  return row;
}

// The column's run of each colour, counted from the plot's bottom up.
struct TColumn {
  // Pixels in the bar colour.
  int Bar = 0;
  // Pixels in the rest colour.
  int Rest = 0;
  // Largest y holding the bar colour; -1 when there is none.
  int LowestBarRow = -1;
};
// Counts pixels exactly equal to each colour down one column of the plot. Because y grows
// downward, the last match is the bar's lowest row.
TColumn ReadColumn(const QImage& picture, int x, const QRect& plot, QColor bar, QColor rest) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  TColumn column;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    const QRgb pixel = image.pixel(x, y);
    if (pixel == bar.rgb()) {
      ++column.Bar;
      column.LowestBarRow = y;
    }
    if (pixel == rest.rgb()) ++column.Rest;
  }
  return column;
}

TEST_F(ReportTest, TheChartsBarsStandAsHighAsTheirDaysTimes) {
  const QDate today(2024, 3, 8);
  SetToday(today);
  // The longest day is 8 hours: the axis reaches 8.
  auto* page = OpenReportWith({Times(QDate(2024, 3, 4), 7 * kHour + kHour / 2, kHour / 2),
                               Times(QDate(2024, 3, 5), 3 * kHour, kHour), Times(today, 4 * kHour, 0),
                               Times(QDate(2024, 2, 29), 8 * kHour, 8 * kHour)});
  // The 16 hours of 29 February lie outside this month, so they do not raise the axis; 4 March's 8
  // hours set the top.
  ASSERT_NE(page, nullptr);
  page->RangeItem(TRange::ThisMonth)->trigger();
  TYBCOfficeReportChart* chart = page->Chart();
  ASSERT_TRUE(chart->isVisible());
  // One bar per day of March.
  ASSERT_EQ(chart->Bars().size(), 31u);
  EXPECT_EQ(chart->Scale().Top, 8);
  const QRect plot = chart->PlotArea();
  ASSERT_GT(plot.height(), 50);
  // The skin's colours, as the page's section gives them.
  EXPECT_EQ(chart->BarColor(), QColor(0x8D, 0xBE, 0x35));
  EXPECT_EQ(chart->RestColor(), QColor(0xF2, 0xA5, 0x4A));

  struct TBar {
    int Day;  // of March
    double OperationHours, RestHours;
  };
  for (const TBar& b : {TBar{4, 7.5, 0.5}, TBar{5, 3, 1}, TBar{8, 4, 0}, TBar{6, 0, 0}}) {
    // The bar's slot: the plot's width cut into 31 equal parts.
    const int index = b.Day - 1;
    // The slot edges use integer division, and the column sampled is the slot's middle.
    const int left = plot.left() + plot.width() * index / 31;
    const int right = plot.left() + plot.width() * (index + 1) / 31;
    const int x = (left + right) / 2;
    const TColumn column = ReadColumn(chart->Picture(), x, plot, chart->BarColor(), chart->RestColor());
    // For example, with a 120-pixel plot, 7.5 of 8 hours gives lround(112.5) = 113 bar pixels, and
    // 8 hours gives 120, leaving 7 rest pixels.
    const int operation = int(std::lround(b.OperationHours / 8 * plot.height()));
    const int total = int(std::lround((b.OperationHours + b.RestHours) / 8 * plot.height()));
    EXPECT_EQ(column.Bar, operation) << "March " << b.Day;
    EXPECT_EQ(column.Rest, total - operation) << "March " << b.Day;
    if (operation > 0) {
      EXPECT_EQ(column.LowestBarRow, plot.bottom()) << "bars stand on the axis";
    }
  }
  // Index 7 is 8 March, the clock's day.
  EXPECT_TRUE(chart->Bars()[7].Today);
  // Today's mark over today's bar.
  const QRect todayBar = chart->BarRect(7);
  const QImage picture = chart->Picture().convertToFormat(QImage::Format_ARGB32);
  // The today mark is drawn in TodayColor 3 pixels above the top of today's bar.
  EXPECT_EQ(picture.pixel(todayBar.center().x(), todayBar.top() - 3), chart->TodayColor().rgb());

  // The window shows the chart: the mirror holds the page's capture, the window composes it.
  const QPoint inWindow = Form->Page()->pos() + chart->pos() + todayBar.center();
  EXPECT_EQ(Form->MainSkinManager()->LayeredImage().convertToFormat(QImage::Format_ARGB32).pixel(inWindow),
            chart->BarColor().rgb());
}

TEST_F(ReportTest, AYearHasAWeekPerBar) {
  SetToday(QDate(2024, 3, 8));
  // The week of Sunday 3 March: 2 + 1 hours of work.
  auto* page = OpenReportWith({Times(QDate(2024, 3, 3), 2 * kHour, 0), Times(QDate(2024, 3, 8), kHour, 0)});
  ASSERT_NE(page, nullptr);
  page->RangeItem(TRange::ThisYear)->trigger();
  const auto& bars = page->Chart()->Bars();
  // A year has one bar per week.
  ASSERT_EQ(bars.size(), 53u);  // 2024 begins on a Monday
  const auto week = std::find_if(bars.begin(), bars.end(), [](const TChartBar& bar) { return bar.Today; });
  ASSERT_NE(week, bars.end());
  // The week holding 8 March starts on Sunday 3 March, so its 2 and 1 hours add up to 3, which
  // also sets the axis top.
  EXPECT_EQ(DateOfDayNumber(week->First), QDate(2024, 3, 3));
  EXPECT_EQ(week->OperationMs, 3 * kHour);
  EXPECT_EQ(page->Chart()->Scale().Top, 3);
}

// Labels keep clear of the axis and of each other, an even step of them where all would
// crowd (the year's months), today's always; month and week charts too.
TEST_F(ReportTest, ChartLabelsNeitherTouchTheAxisNorCrowd) {
  SetToday(QDate(2024, 11, 20));
  auto* page = OpenReportWith({Times(QDate(2024, 11, 19), 2 * kHour, 0)});
  ASSERT_NE(page, nullptr);
  for (const TRange range : {TRange::ThisYear, TRange::LastYear, TRange::ThisMonth, TRange::ThisWeek}) {
    page->RangeItem(range)->trigger();
    const TYBCOfficeReportChart* chart = page->Chart();
    const auto& labels = chart->PlacedLabels();
    // Every chart places at least three labels.
    ASSERT_GE(labels.size(), 3u) << int(range);
    for (size_t i = 0; i < labels.size(); ++i) {
      const QRect rect = labels[i].Rect;
      EXPECT_GE(rect.left(), chart->PlotArea().left() + 2) << int(range) << ": clear of the axis";
      EXPECT_LE(rect.right(), chart->width() - 1) << int(range);
      if (i > 0) {
        // Neighbouring labels leave at least kLabelGap pixels between them.
        EXPECT_GE(rect.left() - labels[i - 1].Rect.right() - 1, TYBCOfficeReportChart::kLabelGap)
            << int(range) << ": " << chart->Bars()[labels[i].Bar].Label.toStdString();
      }
    }
    const bool todayLabelled = std::any_of(labels.begin(), labels.end(), [&](const auto& label) {
      return chart->Bars()[label.Bar].Today && !chart->Bars()[label.Bar].Label.isEmpty();
    });
    const bool todayHasLabel = std::any_of(chart->Bars().begin(), chart->Bars().end(),
                                           [](const TChartBar& bar) { return bar.Today && !bar.Label.isEmpty(); });
    // Today's bar is among the placed labels whenever that bar has a label at all.
    EXPECT_EQ(todayLabelled, todayHasLabel) << int(range);
  }
  // A year names its months at an even step: 1月, 3月, ... or every month where they fit.
  page->RangeItem(TRange::LastYear)->trigger();
  QStringList months;
  for (const auto& label : page->Chart()->PlacedLabels()) months << page->Chart()->Bars()[label.Bar].Label;
  ASSERT_FALSE(months.isEmpty());
  EXPECT_EQ(months.front(), QStringLiteral("1月"));
  // The step comes from the second label: "3月" gives 3 − 1 = 2, so the months must read 1月, 3月,
  // 5月, and so on.
  const int step = months.size() > 1 ? months[1].chopped(1).toInt() - 1 : 1;
  for (qsizetype i = 0; i < months.size(); ++i) {
    EXPECT_EQ(months[i], QStringLiteral("%1月").arg(1 + int(i) * step)) << months.join(u' ').toStdString();
  }
}

TEST_F(ReportTest, AnEmptyRangeSaysSoOnTheChart) {
  SetToday(QDate(2024, 3, 8));
  auto* page = OpenReportWith({Times(QDate(2024, 3, 8), 2 * kHour, 0)});
  ASSERT_NE(page, nullptr);
  // Last month, February, has no rows, yet the chart still shows.
  page->RangeItem(TRange::LastMonth)->trigger();
  TYBCOfficeReportChart* chart = page->Chart();
  ASSERT_TRUE(chart->isVisible());
  EXPECT_FALSE(chart->HasData());
  // The sentence is written across the plot area's middle; no bar colour anywhere.
  const QImage picture = chart->Picture().convertToFormat(QImage::Format_ARGB32);
  const QRect plot = chart->PlotArea();
  int ink = 0, bar = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    for (int x = plot.left(); x <= plot.right(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      // Counts dark pixels as ink; the sentence must leave more than 40 of them, and no pixel may
      // be in a bar colour.
      ink += qGray(pixel) < 128;
      bar += pixel == chart->BarColor().rgb() || pixel == chart->RestColor().rgb();
    }
  }
  EXPECT_GT(ink, 40) << "the text is there";
  EXPECT_EQ(bar, 0);
  page->RangeItem(TRange::ThisMonth)->trigger();
  // A range with rows brings the data back.
  EXPECT_TRUE(chart->HasData());
}

TEST_F(ReportTest, ThePageGrowsForItsChartAndTheWindowAnimatesToTheNewHeight) {
  SetToday(QDate(2024, 3, 8));
  auto* page = OpenReportWith({Times(QDate(2024, 3, 8), 2 * kHour, 0)});
  ASSERT_NE(page, nullptr);
  TYBCOfficeMainFormSkinManager* manager = Form->MainSkinManager();
  const int shortPage = page->height();
  const int shortWindow = manager->ShownHeight();
  // The window's height is the mirror's top plus the page plus 36, as for every page.
  ASSERT_EQ(shortWindow, Form->Page()->y() + shortPage + 36);
  const QPoint know = page->Know()->pos();
  const QPoint exportLink = page->Export()->pos();
  const QPoint range = page->Range()->pos();
  std::vector<int> shown;
  manager->OnShown = [&](int height) { shown.push_back(height); };

  page->RangeItem(TRange::ThisMonth)->trigger();
  // The page grows by exactly the chart's height, and the controls below the chart move down by
  // the same amount.
  const int growth = page->Chart()->height();
  ASSERT_GT(growth, 100);
  EXPECT_EQ(page->height(), shortPage + growth);
  EXPECT_EQ(Form->Page()->height(), page->height()) << "the mirror follows its page";
  const int tall = Form->Page()->y() + page->height() + 36;
  EXPECT_EQ(manager->LayoutHeight(), tall);
  ASSERT_GE(shown.size(), 2u);
  // The animation moves in steps of an eighth of the difference, with integer division. For
  // example, a 160-pixel growth gives steps of 20, and the last frame lands on the full height
  // whatever remainder the division left.
  const int step = (tall - shortWindow) / 8;
  for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], shortWindow + int(i + 1) * step) << i;
  EXPECT_EQ(shown.back(), tall);
  EXPECT_EQ(Form->height(), tall);
  EXPECT_EQ(page->Know()->pos(), know + QPoint(0, growth));
  EXPECT_EQ(page->Export()->pos(), exportLink + QPoint(0, growth));
  EXPECT_EQ(page->Range()->y(), range.y()) << "what lies above the chart stays";
  // The window's last frame holds the finished page: the mirror shows the page as it is now.
  EXPECT_EQ(Form->Page()->Picture().size(), page->size());

  shown.clear();
  page->RangeItem(TRange::LastWeek)->trigger();
  // Another range with a chart may show no frames at all; if it does, the last one is the same
  // height.
  EXPECT_TRUE(shown.empty() || shown.back() == tall) << "another range with a chart keeps the height";
  shown.clear();
  // Today's range has no chart, so the page and window shrink back to their first heights.
  page->RangeItem(TRange::Today)->trigger();
  EXPECT_EQ(page->height(), shortPage);
  EXPECT_EQ(page->Know()->pos(), know);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), shortWindow);
  EXPECT_EQ(Form->height(), shortWindow);
}

// --- Export --------------------------------------------------------------------------------

// The file's lines as fields, without the byte-order mark.
std::vector<QStringList> ReadCsv(const QString& path) {
  // An unreadable file yields no lines, so the size check fails.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  std::vector<QStringList> lines;
  // Lines end in CRLF and empty lines are dropped; fields are split on every comma, without
  // quoting.
  for (const QString& line : QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    lines.push_back(line.split(u','));
  }
  return lines;
}

class ExportTest : public ReportTest {
 protected:
  // The report of March 2024 over two rows of March and one of February.
  TYBCOfficeMirrorReportForm* OpenMarch() {
    SetToday(QDate(2024, 3, 8));
    // The fields follow TStatisticsRow's order. 12,600,000 ms of computer time is 210 minutes, and
    // 1,530,000 ms of rest is 25.5 minutes, so the CSV's minute columns can be fractional.
    TStatisticsRow first{QDate(2024, 3, 2), 12600000, 9000000, 321, 4567, 89, 12345, 2, 3, 1530000, 4, 45, 10};
    TStatisticsRow second{QDate(2024, 3, 8), 60000, 30000, 1, 2, 3, 4, 0, 1, 0, 0, 60, 5};
    // A February row that this month's export must leave out.
    TStatisticsRow february{QDate(2024, 2, 29), 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 60, 5};
    Rows = {first, second};
    auto* page = OpenReportWith({first, second, february});
    if (page != nullptr) page->RangeItem(TRange::ThisMonth)->trigger();
    // The file dialog is replaced: it records the suggested name and returns Target, and an empty
    // Target acts as a cancel.
    ReportExportDialogs().ChooseFile = [this](QWidget*, const QString& suggested) {
      Suggested = suggested;
      return Target;
    };
    ReportExportDialogs().ShowError = [this](QWidget*, const QString& text) { Errors.push_back(text); };
    ReportExportDialogs().ShowDone = [this](QWidget*, const QString& text) { Done.push_back(text); };
    return page;
  }

  QTemporaryDir Out;
  QString Target;
  QString Suggested;
  std::vector<QString> Errors;
  std::vector<QString> Done;
  std::vector<TStatisticsRow> Rows;
};

TEST_F(ExportTest, TheExportedFileReadsBackAsTheRangesRows) {
  auto* page = OpenMarch();
  ASSERT_NE(page, nullptr);
  Target = Out.filePath(QStringLiteral("march.csv"));
  EXPECT_EQ(page->Export()->text(), QStringLiteral("导出…"));
  Click(page->Export());
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Done, std::vector<QString>{QStringLiteral("使用报告已导出到：\n") + Target}) << "says where it went";
  EXPECT_EQ(QFileInfo(Suggested).fileName(), QStringLiteral("伏案宝使用报告 本月(2024年3月).csv"));
  const auto lines = ReadCsv(Target);
  // A header line plus one line per March row.
  ASSERT_EQ(lines.size(), Rows.size() + 1);
  EXPECT_EQ(lines[0], StatisticsCsvColumns());
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TStatisticsRow& r = Rows[i];
    const QStringList& f = lines[i + 1];
    ASSERT_EQ(f.size(), 14);
    EXPECT_EQ(QDate::fromString(f[0], Qt::ISODate), r.Date);
    EXPECT_DOUBLE_EQ(f[1].toDouble() * 60000, double(r.ComputerTime));
    EXPECT_DOUBLE_EQ(f[2].toDouble() * 60000, double(r.OperationTime));
    // The CSV's count columns come in an order different from the struct's: keys, clicks, moves,
    // wheel, reminded rests, natural rests.
    const int64_t counts[] = {r.KeyStroke, r.MouseClick, r.MouseMove, r.MouseWheel, r.RestSoftware, r.RestNatural};
    for (size_t c = 0; c < 6; ++c) EXPECT_EQ(f[qsizetype(3 + c)].toLongLong(), counts[c]) << c;
    EXPECT_DOUBLE_EQ(f[9].toDouble() * 60000, double(r.RestTime));
    EXPECT_EQ(f[10].toLongLong(), r.Exercise);
    EXPECT_EQ(f[11].toLongLong(), r.RestInterval);
    EXPECT_EQ(f[12].toLongLong(), r.RestLength);
    EXPECT_EQ(f[13].toLongLong(), 0) << "no short breaks taken";
  }
}

TEST_F(ExportTest, CancellingTheDialogWritesNothing) {
  auto* page = OpenMarch();
  ASSERT_NE(page, nullptr);
  Target.clear();
  Click(page->Export());
  // The dialog was still asked, with a suggested name, before the cancel.
  EXPECT_FALSE(Suggested.isEmpty());
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Done.empty());
  EXPECT_TRUE(QDir(Out.path()).isEmpty());
}

TEST_F(ExportTest, AnUnwritablePathGivesTheMessageAndNoFile) {
  auto* page = OpenMarch();
  ASSERT_NE(page, nullptr);
  // The folder does not exist, so the file cannot be opened for writing.
  Target = Out.filePath(QStringLiteral("missing folder/march.csv"));
  Click(page->Export());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors.front(), QStringLiteral("导出失败：无法写入文件“%1”。\n文件夹不存在。").arg(Target))
      << "no English system message in it";
  EXPECT_TRUE(Done.empty());
  EXPECT_FALSE(QFile::exists(Target));
}

// A write that fails half-way (the file size limit here) leaves no partial file, and an older
// file of that name as it was.
TEST_F(ExportTest, AWriteFailingHalfWayLeavesNoPartialFile) {
  auto* page = OpenMarch();
  ASSERT_NE(page, nullptr);
  Target = Out.filePath(QStringLiteral("march.csv"));
  {
    QFile older(Target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older\n");
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored, so writing past the limit fails with an error instead of the default
  // action ending the process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;  // shorter than the header line
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Click(page->Export());
  // The limit and signal are restored before any assertion, so a failing ASSERT cannot leave them
  // set for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(Errors.size(), 1u);
  QFile older(Target);
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), "older\n");
  // Listing hidden files too shows that no temporary file was left beside the older one.
  EXPECT_EQ(QDir(Out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("march.csv")});
}

}  // namespace
}  // namespace office::test
