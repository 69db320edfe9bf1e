/*
 * Builds the usage-report page and keeps it in step with the range picked from the menu. The
 * constructor computes advice from today's statistics, creates the labels, the range link and the
 * chart, then shows today. SelectRange reads the chart's daily rows first and then the totals
 * through ShowRange; only when both succeed does it update the shown range, the caption, the tick
 * and the chart. SetChartShown grows or shrinks the page by the chart's height, moving the
 * controls below the chart and stretching the backdrop, then resizes the page. ExportClick exports
 * the range last shown.
 */
#include "pages/report_page.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include "core/chart_bars.h"
#include "core/office_controller.h"
#include "core/office_date.h"
#include "pages/report_chart.h"
#include "pages/report_export.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "skin/skin_update.h"

namespace {

using office::TReportRange;

const QColor kTextColour(84, 61, 1);
const QColor kHoverColour(199, 118, 29);

// Skin element names of the eight statistics lines, in the same order ShowRange pairs them with
// the report's texts; FLines has one slot per name.
const char* const kLineNames[] = {"ComputerTime", "OperationTime", "KeyStroke", "Mouse",
                                  "MouseMove",    "Rest",          "RestTime",  "Exercise"};

struct TRangeItem {
  TReportRange Range;
  const char* Name;
  const char16_t* Caption;
  bool SeparatorBefore;
};
// Menu entries in menu order, where SeparatorBefore starts a new group (days, weeks, months,
// years). Each action is stored at its range's enum value, so FRangeItems needs a slot for every
// range.
const TRangeItem kRangeItems[] = {
    {TReportRange::Today, "mnuToday", u"今天", false},
    {TReportRange::Yesterday, "mnuYesterday", u"昨天", false},
    {TReportRange::BeforeYesterday, "mnuBeforeYesterday", u"前天", false},
    {TReportRange::ThisWeek, "mnuThisWeek", u"本周", true},
    {TReportRange::LastWeek, "mnuLastWeek", u"上周", false},
    {TReportRange::ThisMonth, "mnuThisMonth", u"本月", true},
    {TReportRange::LastMonth, "mnuLastMonth", u"上月", false},
    {TReportRange::ThisYear, "mnuThisYear", u"本年", true},
    {TReportRange::LastYear, "mnuLastYear", u"去年", false},
};

// The picture with Rows copies of the row above Split inserted at Split.
QImage Stretched(const QImage& picture, int split, int rows) {
  // With nothing to insert, or a split outside 1..height, the picture is returned as is; split 0
  // would have no row above it to copy.
  if (rows <= 0 || picture.isNull() || split <= 0 || split > picture.height()) return picture;
  QImage stretched(picture.width(), picture.height() + rows, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&stretched);
  // Source mode copies pixels with their alpha instead of blending them onto the fresh,
  // uninitialised image.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), picture, QRect(0, 0, picture.width(), split));
  // The single row at split-1 is scaled to Rows rows high. Example: a 300-row picture split at 120
  // with 80 rows becomes 380 rows: rows 0..119, then row 119 repeated at 120..199, then the old
  // rows 120..299 at 200..379.
  painter.drawImage(QRect(0, split, picture.width(), rows), picture, QRect(0, split - 1, picture.width(), 1));
  painter.drawImage(QPoint(0, split + rows), picture, QRect(0, split, picture.width(), picture.height() - split));
  return stretched;
}

}  // namespace

TYBCOfficeMirrorReportForm::TYBCOfficeMirrorReportForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                       const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorReportForm")), FContext(context) {
  setWindowTitle(QStringLiteral("伏案宝 - 使用报告"));
  BuildRangeMenu();
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  FBackground = new TYBCSkinBackground(manager, QStringLiteral("Background"));
  // The unstretched skin picture is kept so that every chart toggle stretches from the original,
  // not from an already stretched image.
  FBackdrop = FBackground->Picture();

  ybc::ComPtr<IYBCData> row;
  office::TAdvice advice = office::DefaultAdvice();
  // When today's statistics cannot be read, the default advice stays.
  if (FContext.Controller.QueryStatistics(office::AdviceWhere(Today()), row)) {
    advice = office::ComputeAdvice(office::ReadStatisticsTotals(row.Get()), office::RandomPick);
  }
  for (size_t i = 0; i < FAdvise.size(); ++i) {
    FAdvise[i] = new TYBCSkinLabel(manager, QStringLiteral("Advise%1").arg(i + 1), advice[i]);
    FAdvise[i]->SetFontColor(kTextColour);
  }

  FRange =
      new TYBCSkinHyperlinkLabel(manager, QStringLiteral("Range"), kHoverColour, kTextColour, QString(), QString());
  FRange->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The menu opens just below the label's bottom-left corner.
  FRange->OnClick = [this](TYBCSkinLabel*) { FRangeMenu->popup(FRange->mapToGlobal(QPoint(0, FRange->height() + 1))); };

  FChart = new TYBCOfficeReportChart(manager, QStringLiteral("Chart"));
  // The chart's skin position, where the page grows, is taken before any growth, while FGrowth is
  // still 0.
  FChartTop = FChart->y();
  FChart->hide();
  FExport = new TYBCSkinHyperlinkLabel(manager, QStringLiteral("Export"), kHoverColour, kTextColour, QString(),
                                       QStringLiteral("导出…"));
  FExport->OnClick = [this](TYBCSkinLabel*) { ExportClick(); };

  // This runs only after the range link and the chart exist, because SelectRange captions the one
  // and fills the other.
  SelectRange(TReportRange::Today);

  FKnow = new TYBCSkinButton(manager, QStringLiteral("Know"));
  FKnow->OnClick = [this](TYBCSkinImage*) { FContext.Pages.ReturnToMainPage(); };
}

QDate TYBCOfficeMirrorReportForm::Today() const { return office::LocalDateTimeOf(FContext.Controller.Now()).date(); }

void TYBCOfficeMirrorReportForm::BuildRangeMenu() {
  FRangeMenu = new QMenu(this);
  FRangeMenu->setObjectName(QStringLiteral("RangeMenu"));
  // The range shown is ticked.
  auto* ranges = new QActionGroup(FRangeMenu);
  for (const TRangeItem& item : kRangeItems) {
    if (item.SeparatorBefore) FRangeMenu->addSeparator();
    QAction* action = FRangeMenu->addAction(QString::fromUtf16(item.Caption));
    action->setObjectName(QLatin1String(item.Name));
    action->setCheckable(true);
    ranges->addAction(action);
    connect(action, &QAction::triggered, this, [this, range = item.Range] { SelectRange(range); });
    FRangeItems[size_t(item.Range)] = action;
  }
  connect(FRangeMenu, &QMenu::aboutToShow, this, [this] { RangeMenuPopup(); });
}

void TYBCOfficeMirrorReportForm::RangeMenuPopup() {
  const QDate today = Today();
  for (const TRangeItem& item : kRangeItems) {
    // Captions depend on today's date, so they are rebuilt each time the menu opens rather than
    // once.
    RangeItem(item.Range)->setText(office::RangeMenuCaption(item.Range, today));
  }
}

void TYBCOfficeMirrorReportForm::PlaceRange() {
  // Right-aligned: the label keeps 24 pixels to the page's right edge whatever its text.
  const int width = FRange->fontMetrics().horizontalAdvance(FRange->text()) + 2;
  FRange->setGeometry(this->width() - width - 24, FRange->y(), width, FRange->height());
}

bool TYBCOfficeMirrorReportForm::ShowRange(const office::TReportRangeText& range) {
  ybc::ComPtr<IYBCData> row;
  if (!FContext.Controller.QueryStatistics(range.Where, row)) return false;
  office::TStatisticsTotals totals = office::ReadStatisticsTotals(row.Get());
  // The statistics row lacks short breaks, so they are counted from the controller for the range's
  // first and last day and put into the totals before the lines are formatted.
  totals.ShortBreaks = office::ShortBreaksTotal(FContext.Controller.ShortBreaksTaken(range.First, range.Last));
  const office::TReportLines lines = office::ReportLines(totals, FContext.Controller.InputCountsAvailable());
  const QString* texts[] = {&lines.ComputerTime, &lines.OperationTime, &lines.KeyStroke, &lines.Mouse,
                            &lines.MouseMove,    &lines.Rest,          &lines.RestTime,  &lines.Exercise};
  TYBCSkinUpdate update(SkinManager());
  for (size_t i = 0; i < FLines.size(); ++i) {
    // Labels are created on the first show and only re-texted afterwards.
    if (FLines[i] == nullptr) {
      FLines[i] = new TYBCSkinLabel(SkinManager(), QLatin1String(kLineNames[i]), *texts[i]);
      FLines[i]->SetFontColor(kTextColour);
    } else {
      FLines[i]->setText(*texts[i]);
    }
  }
  return true;
}

void TYBCOfficeMirrorReportForm::SelectRange(TReportRange range) {
  const QDate today = Today();
  const office::TReportRangeText text = office::ReportRange(range, today);
  const bool chart = office::RangeHasChart(range);
  const office::TChartPeriod period = office::ChartPeriod(range, today);
  std::vector<office::TDailyStatistics> days;
  // The daily rows are read before anything on the page changes, so a failed query leaves the
  // caption, lines and chart untouched.
  if (chart) {
    ybc::ComPtr<IYBCData> rows;
    if (!FContext.Controller.QueryDailyStatistics(period.First, period.Last, rows)) {
      // The exclusive action group has already moved the tick to the clicked item; re-checking the
      // shown range's action moves it back.
      RangeItem(FShownRange)->setChecked(true);  // the tick stays with the page as it is
      return;
    }
    days = office::ReadDailyStatistics(rows.Get());
  }
  TYBCSkinUpdate update(SkinManager());
  if (!ShowRange(text)) {
    RangeItem(FShownRange)->setChecked(true);
    return;
  }
  // From here on the range counts as shown: FShown feeds ExportClick, and FShownRange is the tick
  // restored after a later failure.
  FShown = text;
  FShownRange = range;
  RangeItem(range)->setChecked(true);
  FRange->setText(text.Caption);
  PlaceRange();
  if (chart) FChart->SetBars(office::ChartBars(range, period, office::DayNumberOf(today), days));
  SetChartShown(chart);
}

void TYBCOfficeMirrorReportForm::SetChartShown(bool shown) {
  // Growth is the chart's height when shown, else 0; FGrowth holds the growth currently applied.
  const int growth = shown ? FChart->height() : 0;
  if (growth != FGrowth) {
    for (QObject* child : children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (control == nullptr || control->isWindow() || control == FBackground || control == FChart) continue;
      // Controls at or below the chart's top plus the current growth lie below the chart, and each
      // moves by the difference. Example: with chart top 120 and height 80, showing moves a
      // control at 150 to 230; hiding later moves it from 230 back to 150.
      if (control->y() >= FChartTop + FGrowth) control->move(control->x(), control->y() - FGrowth + growth);
    }
    // The stretch always starts from FBackdrop, so a growth of 0 gives back the skin's own
    // picture.
    FBackground->SetPicture(Stretched(FBackdrop, FChartTop, growth));
    FGrowth = growth;
  }
  FChart->setVisible(shown);
  // Last: the host lays the page out at its new size and captures it as it now is.
  resize(width(), FBackground->y() + FBackground->height());
}

void TYBCOfficeMirrorReportForm::ExportClick() {
  if (FShown.Where.isEmpty()) return;  // nothing was shown: the statistics cannot be read
  office::ExportReport(window(), FContext.Controller, FShown.First, FShown.Last, FShown.Caption);
}
