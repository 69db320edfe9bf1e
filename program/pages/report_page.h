// The usage report (frmYBCOfficeMirrorReport): the totals of a date range picked from a menu,
// a chart of the range's days (weeks for a year), its export as CSV and advice from the
// fourteen days before today.
#pragma once

#include <QImage>
#include <array>

#include "core/report_logic.h"
#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class QAction;
class QMenu;
class TYBCOfficeReportChart;
class TYBCSkinButton;
class TYBCSkinHyperlinkLabel;
class TYBCSkinLabel;

class TYBCOfficeMirrorReportForm final : public TYBCLayeredMirrorSkinForm {
 public:
  // Shows today's figures.
  TYBCOfficeMirrorReportForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

  // Fills the statistics lines for a range (with its short breaks); false, with the lines as
  // they were, when the query fails.
  bool ShowRange(const office::TReportRangeText& range);
  // Shows a range: caption, lines and, for ranges longer than a day, the chart. A failing query
  // leaves the page as it was.
  void SelectRange(office::TReportRange range);
  // Re-captions the menu's items with the current dates; runs whenever the menu opens.
  void RangeMenuPopup();
  void ExportClick();

  QMenu* RangeMenu() const { return FRangeMenu; }
  QAction* RangeItem(office::TReportRange range) const { return FRangeItems.at(size_t(range)); }
  TYBCSkinHyperlinkLabel* Range() const { return FRange; }
  // The range shown, with its where clause and days.
  const office::TReportRangeText& Shown() const { return FShown; }
  // ComputerTime, OperationTime, KeyStroke, Mouse, MouseMove, Rest, RestTime, Exercise, in
  // this order; nullptr before the first range showed.
  TYBCSkinLabel* Line(size_t index) const { return FLines.at(index); }
  TYBCSkinLabel* Advise(int number) const { return FAdvise.at(size_t(number - 1)); }
  TYBCOfficeReportChart* Chart() const { return FChart; }
  TYBCSkinHyperlinkLabel* Export() const { return FExport; }
  TYBCSkinButton* Know() const { return FKnow; }

 private:
  QDate Today() const;
  void BuildRangeMenu();
  void PlaceRange();
  // Shows or hides the chart: the page grows by the chart's height at the chart's top, the
  // backdrop's row above it repeated, and everything below moves down. Resizes the page last.
  void SetChartShown(bool shown);

  QMenu* FRangeMenu = nullptr;
  std::array<QAction*, 9> FRangeItems{};
  TYBCSkinImage* FBackground = nullptr;
  QImage FBackdrop;  // the skin's, for the page without the chart
  TYBCSkinHyperlinkLabel* FRange = nullptr;
  std::array<TYBCSkinLabel*, 8> FLines{};
  std::array<TYBCSkinLabel*, 4> FAdvise{};
  TYBCOfficeReportChart* FChart = nullptr;
  int FChartTop = 0;
  int FGrowth = 0;
  TYBCSkinHyperlinkLabel* FExport = nullptr;
  TYBCSkinButton* FKnow = nullptr;
  office::TReportRangeText FShown;
  office::TReportRange FShownRange = office::TReportRange::Today;
  office::TPageContext FContext;
};
