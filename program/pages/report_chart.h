// The usage report's chart: per bar the operation time with the rest time stacked on it, hours
// on the axis, the bars labelled and today's marked. Its "Image" is the empty chart; the plot
// area (PosLeft, PosTop, PosRight, PosBottom) and the colours (BarColor, RestColor, GridColor,
// TextColor, TodayColor) come from its section.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <vector>

#include "core/chart_bars.h"
#include "skin/skin_image.h"

class TYBCOfficeReportChart final : public TYBCSkinImage {
 public:
  TYBCOfficeReportChart(TYBCSkinManager* manager, const QString& elementName);

  // Redraws with these bars; without a bar that has any time, the chart says so instead.
  void SetBars(std::vector<office::TChartBar> bars);
  const std::vector<office::TChartBar>& Bars() const { return FBars; }
  // Whether the bars hold any time at all.
  bool HasData() const;
  office::TChartScale Scale() const { return FScale; }

  // Where bars stand, in the chart's own coordinates.
  QRect PlotArea() const { return FPlot; }
  // The columns bar Index may use (its slot); the bar stands in the middle of it.
  QRect Slot(size_t index) const;
  QRect BarRect(size_t index) const;
  // Pixels a time takes on the axis.
  int Pixels(int64_t milliseconds) const;
  // The labels under the axis as drawn: the bar each names and where its text lies.
  struct TPlacedLabel {
    size_t Bar;
    QRect Rect;
  };
  const std::vector<TPlacedLabel>& PlacedLabels() const { return FPlacedLabels; }
  // Pixels at least between two labels, and between the first label and the axis.
  static constexpr int kLabelGap = 6;

  QColor BarColor() const { return FBarColor; }
  QColor RestColor() const { return FRestColor; }
  QColor TodayColor() const { return FTodayColor; }
  static QString EmptyText();

  void UpdateSkin(bool setPosition) override;

 private:
  void Repaint();
  // Which labels fit: every n-th where all would crowd, never before the axis or past the
  // chart's edge, today's always (it pushes a neighbour out).
  std::vector<TPlacedLabel> PlaceLabels(const QFontMetrics& metrics) const;

  std::vector<office::TChartBar> FBars;
  office::TChartScale FScale;
  QImage FBase;
  QRect FPlot;
  QColor FBarColor, FRestColor, FGridColor, FTextColor, FTodayColor;
  std::vector<TPlacedLabel> FPlacedLabels;
};
