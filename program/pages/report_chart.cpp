/*
 * Draws the report's bar chart into a skin image: each bar stacks operation time in one colour
 * under rest time in another, scaled in hours against an axis from ChartScale. UpdateSkin reloads
 * the base picture, the plot rectangle and the colours from the skin configuration, then repaints.
 * SetBars replaces the data, recomputes the scale from the largest total and repaints. Repaint
 * composes everything onto a copy of the base picture and hands it to the image. PlaceLabels thins
 * the bar labels so they do not collide and keeps today's.
 */
#include "pages/report_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "skin/skin_config.h"

namespace {

// The length of one hour in milliseconds.
constexpr int64_t kHourMs = 3600000;
// No bar is drawn wider than this, however wide its slot.
constexpr int kMaxBarWidth = 24;

// A missing or unparsable skin entry falls back to the given colour.
QColor SkinColor(const QString& section, const QString& key, const QColor& fallback) {
  const QColor colour = QColor::fromString(TYBCSkinManager::SkinConfig().ReadString(section, key, QString()));
  return colour.isValid() ? colour : fallback;
}

QFont ChartFont(int pixels) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

TYBCOfficeReportChart::TYBCOfficeReportChart(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImage(manager, elementName) {
  TYBCOfficeReportChart::UpdateSkin(true);
}

QString TYBCOfficeReportChart::EmptyText() { return QStringLiteral("这段时间没有使用记录"); }

void TYBCOfficeReportChart::UpdateSkin(bool setPosition) {
  if (IsDestroying() || Manager() == nullptr) return;
  TYBCSkinImage::UpdateSkin(setPosition);
  // The old picture is dropped first, so a skin without this picture leaves FBase null and Repaint
  // draws nothing.
  FBase = QImage();
  TYBCSkinManager::LoadSkinPicture(&FBase, QStringLiteral("Image"), Section());
  const TYBCSkinConfig& config = TYBCSkinManager::SkinConfig();
  const int left = config.ReadInteger(Section(), QStringLiteral("PosLeft"), 0);
  const int top = config.ReadInteger(Section(), QStringLiteral("PosTop"), 0);
  // Without position entries the plot covers the whole picture.
  const int right = config.ReadInteger(Section(), QStringLiteral("PosRight"), FBase.width());
  const int bottom = config.ReadInteger(Section(), QStringLiteral("PosBottom"), FBase.height());
  // Built from two corner points, a QRect includes both, so PosRight and PosBottom are exclusive:
  // PosLeft 30 and PosRight 330 give a plot 300 pixels wide.
  FPlot = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  FBarColor = SkinColor(Section(), QStringLiteral("BarColor"), QColor(141, 190, 53));
  FRestColor = SkinColor(Section(), QStringLiteral("RestColor"), QColor(247, 137, 46));
  FGridColor = SkinColor(Section(), QStringLiteral("GridColor"), QColor(232, 223, 198));
  FTextColor = SkinColor(Section(), QStringLiteral("TextColor"), QColor(84, 61, 1));
  FTodayColor = SkinColor(Section(), QStringLiteral("TodayColor"), QColor(199, 118, 29));
  Repaint();
}

void TYBCOfficeReportChart::SetBars(std::vector<office::TChartBar> bars) {
  FBars = std::move(bars);
  int64_t largest = 0;
  for (const office::TChartBar& bar : FBars) largest = std::max(largest, bar.OperationMs + bar.RestMs);
  // The scale follows the tallest stacked bar, operation plus rest.
  FScale = office::ChartScale(largest);
  Repaint();
}

bool TYBCOfficeReportChart::HasData() const {
  return std::any_of(FBars.begin(), FBars.end(), [](const auto& bar) { return bar.OperationMs + bar.RestMs > 0; });
}

// Slot edges come from integer division of the plot width, so the remainder is spread out. With
// 300 pixels and 7 bars the edges fall at 0, 42, 85 and 128, giving slots 42 or 43 wide.
QRect TYBCOfficeReportChart::Slot(size_t index) const {
  if (FBars.empty() || index >= FBars.size()) return {};
  const int64_t count = int64_t(FBars.size());
  const int left = FPlot.left() + int(FPlot.width() * int64_t(index) / count);
  const int right = FPlot.left() + int(FPlot.width() * int64_t(index + 1) / count);
  return QRect(left, FPlot.top(), right - left, FPlot.height());
}

int TYBCOfficeReportChart::Pixels(int64_t milliseconds) const {
  const double hours = double(milliseconds) / double(kHourMs);
  // FScale.Top hours fill the plot height: with Top 8 and a height of 160, three hours come to 60
  // pixels.
  return int(std::lround(hours / double(FScale.Top) * FPlot.height()));
}

QRect TYBCOfficeReportChart::BarRect(size_t index) const {
  const QRect slot = Slot(index);
  if (slot.isEmpty()) return {};
  const office::TChartBar& bar = FBars[index];
  // A bar is two thirds of its slot, between 1 and 24 pixels: a 42-pixel slot gives 28, which is
  // cut to 24.
  const int width = std::clamp(slot.width() * 2 / 3, 1, kMaxBarWidth);
  const int height = std::min(Pixels(bar.OperationMs + bar.RestMs), FPlot.height());
  // The bar is centred in its slot and stands on the plot's bottom row, FPlot.bottom().
  return QRect(slot.left() + (slot.width() - width) / 2, FPlot.bottom() + 1 - height, width, height);
}

void TYBCOfficeReportChart::Repaint() {
  // Without a base picture there is nothing to draw on.
  if (FBase.isNull()) return;
  QImage canvas = FBase.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&canvas);
    const QFont font = ChartFont(10);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(FGridColor);
    // The baseline lies one row below the plot, under the bars.
    painter.drawLine(FPlot.left(), FPlot.bottom() + 1, FPlot.right(), FPlot.bottom() + 1);
    if (!HasData()) {
      painter.setPen(FTextColor);
      painter.setFont(ChartFont(12));
      painter.drawText(FPlot, Qt::AlignCenter, EmptyText());
      painter.setFont(font);
    } else {
      // Hours on the axis, one line per step.
      for (int64_t hours = 0; hours <= FScale.Top; hours += FScale.Step) {
        const int y = FPlot.bottom() + 1 - Pixels(hours * kHourMs);
        painter.setPen(FGridColor);
        // Hour 0 falls on the baseline already drawn, so it gets only its number.
        if (hours > 0) painter.drawLine(FPlot.left(), y, FPlot.right(), y);
        painter.setPen(FTextColor);
        const QString text = QString::number(hours);
        // Hour numbers end 4 pixels left of the plot and are roughly centred on their line.
        painter.drawText(FPlot.left() - 4 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2, text);
      }
      for (size_t i = 0; i < FBars.size(); ++i) {
        const QRect bar = BarRect(i);
        if (bar.isEmpty()) continue;
        // Operation fills the bar from the bottom, and rest fills what is left above it. The min
        // keeps rounding from making the operation part taller than the whole bar.
        const int operation = std::min(Pixels(FBars[i].OperationMs), bar.height());
        painter.fillRect(bar.left(), bar.bottom() + 1 - operation, bar.width(), operation, FBarColor);
        painter.fillRect(bar.left(), bar.top(), bar.width(), bar.height() - operation, FRestColor);
      }
    }
    for (size_t i = 0; i < FBars.size(); ++i) {
      if (!FBars[i].Today) continue;
      // A small triangle pointing down at today's bar, drawn row by row so it stays crisp.
      const QRect rect = BarRect(i);
      const int x = rect.left() + rect.width() / 2;
      // Row 0 is one pixel at rect.top() - 2, and row 3 is seven pixels at rect.top() - 5, so the
      // wide end is on top and the tip points at the bar.
      for (int row = 0; row < 4; ++row) painter.fillRect(x - row, rect.top() - 2 - row, 2 * row + 1, 1, FTodayColor);
    }
    // The placed labels are kept in a member as well as drawn.
    FPlacedLabels = PlaceLabels(metrics);
    for (const TPlacedLabel& label : FPlacedLabels) {
      painter.setPen(FBars[label.Bar].Today ? FTodayColor : FTextColor);
      painter.drawText(label.Rect.left(), label.Rect.top() + metrics.ascent(), FBars[label.Bar].Label);
    }
  }
  SetPicture(canvas);
}

std::vector<TYBCOfficeReportChart::TPlacedLabel> TYBCOfficeReportChart::PlaceLabels(const QFontMetrics& metrics) const {
  // Labels sit 4 pixels below the plot, and their left edges stay between half a gap in from the
  // plot and the picture's right edge.
  const int top = FPlot.bottom() + 4;
  const int leftmost = FPlot.left() + kLabelGap / 2;
  const int rightmost = FBase.width();
  std::vector<TPlacedLabel> candidates;
  for (size_t i = 0; i < FBars.size(); ++i) {
    if (FBars[i].Label.isEmpty()) continue;
    const QRect slot = Slot(i);
    const int width = metrics.horizontalAdvance(FBars[i].Label);
    // A label is centred under its slot and clamped into that range; the max keeps the range valid
    // when the label is wider than the space.
    const int left =
        std::clamp(slot.left() + slot.width() / 2 - width / 2, leftmost, std::max(leftmost, rightmost - width));
    candidates.push_back({i, QRect(left, top, width, metrics.height())});
  }
  // Every n-th label, the smallest n with which none runs into the next.
  const auto crowded = [&](size_t every) {
    for (size_t k = every; k < candidates.size(); k += every) {
      if (candidates[k - every].Rect.right() + kLabelGap >= candidates[k].Rect.left()) return true;
    }
    return false;
  };
  size_t every = 1;
  while (every < candidates.size() && crowded(every)) ++every;
  std::vector<TPlacedLabel> placed;
  for (size_t k = 0; k < candidates.size(); k += every) placed.push_back(candidates[k]);
  // Today's label is there whatever the step; a neighbour it would run into makes way.
  for (const TPlacedLabel& today : candidates) {
    if (!FBars[today.Bar].Today) continue;
    // Any kept label within a gap of today's label is removed, except today's own.
    std::erase_if(placed, [&](const TPlacedLabel& other) {
      return other.Bar != today.Bar && other.Rect.adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(today.Rect);
    });
    if (std::none_of(placed.begin(), placed.end(), [&](const auto& other) { return other.Bar == today.Bar; })) {
      // The placed labels are in bar order, since candidates were made in that order, so today's
      // label is inserted by bar to keep labels drawn left to right.
      placed.insert(std::upper_bound(placed.begin(), placed.end(), today,
                                     [](const auto& a, const auto& b) { return a.Bar < b.Bar; }),
                    today);
    }
  }
  return placed;
}
