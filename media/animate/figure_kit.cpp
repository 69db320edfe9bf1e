/*
 * Shared drawing helpers for the figures. They map a figure's own unit space onto the stage, draw
 * guide arcs and arrows with arrowheads in the guide colour, and ease a repetition's phase into
 * motion. The drawing helpers save and restore the painter. EnterDesignSpace changes the transform
 * and leaves it to the caller to restore.
 */
#include "figure_kit.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "palette.h"

namespace figure_kit {

void EnterDesignSpace(QPainter& painter, const QRectF& area, qreal designHeight, QPointF anchor) {
  painter.translate(area.left() + area.width() * anchor.x(), area.top() + area.height() * anchor.y());
  // Only the height sets the scale, and it is the same on both axes, so figures keep their
  // proportions. A 328-unit stage with a design height of 300 scales by about 1.09.
  const qreal scale = area.height() / designHeight;
  painter.scale(scale, scale);
}

namespace {

QPointF OnEllipse(QPointF centre, qreal rx, qreal ry, qreal deg) {
  const qreal rad = deg * std::numbers::pi / 180;
  // y is subtracted because Qt's y grows downward, so angles run counter-clockwise on screen, as
  // QPainterPath's arc angles do.
  return {centre.x() + rx * std::cos(rad), centre.y() - ry * std::sin(rad)};
}

// Arrowhead whose tip lies a little beyond end along direction.
void DrawArrowhead(QPainter& painter, QPointF end, QPointF direction) {
  const qreal length = std::hypot(direction.x(), direction.y());
  // A zero-length direction has no heading, so no head is drawn.
  if (length == 0) return;
  direction /= length;
  const QPointF normal(-direction.y(), direction.x());
  // The tip sits 6 units past end; the base is 14 units back from the tip and 8 units to each
  // side.
  const QPointF tip = end + direction * 6;
  const QPolygonF head{tip, tip - direction * 14 + normal * 8, tip - direction * 14 - normal * 8};
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kGuide);
  painter.drawPolygon(head);
}

// Arrowhead at the arc's point deg, pointing the way the angle grows when forward is set.
void DrawArcArrowhead(QPainter& painter, QPointF centre, qreal rx, qreal ry, qreal deg, bool forward) {
  const qreal rad = deg * std::numbers::pi / 180;
  // The derivative of OnEllipse with respect to the angle, with y negated for screen coordinates:
  // the tangent in the direction the angle grows.
  const QPointF direction(-rx * std::sin(rad), -ry * std::cos(rad));
  DrawArrowhead(painter, OnEllipse(centre, rx, ry, deg), forward ? direction : -direction);
}

}  // namespace

void DrawGuideArc(QPainter& painter, QPointF centre, qreal rx, qreal ry, qreal startDeg, qreal spanDeg, bool both) {
  painter.save();
  QPainterPath arc;
  const QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  // Starts the path on the ellipse itself, so no line is drawn in from the path's origin.
  arc.arcMoveTo(box, startDeg);
  arc.arcTo(box, startDeg, spanDeg);
  QPen pen(palette::kGuide, 5, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arc);
  // The end arrow points along the sweep (forward for a positive span). The optional start arrow
  // points the opposite way.
  DrawArcArrowhead(painter, centre, rx, ry, startDeg + spanDeg, spanDeg > 0);
  if (both) DrawArcArrowhead(painter, centre, rx, ry, startDeg, spanDeg < 0);
  painter.restore();
}

void DrawGuideArrow(QPainter& painter, QPointF from, QPointF to) {
  painter.save();
  painter.setPen(QPen(palette::kGuide, 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(from, to);
  DrawArrowhead(painter, to, to - from);
  painter.restore();
}

double SmoothStep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Gives 0 and 1 at the ends, with zero slope at both; t = 0.25 gives about 0.156, and 0.5 gives
  // 0.5.
  return t * t * (3 - 2 * t);
}

double Swing(double phase) {
  // Out, hold, across, hold, back: a stretch is held at each end, not bounced.
  static constexpr struct {
    double at;
    double value;
  } kKeys[] = {{0, 0}, {0.2, 1}, {0.35, 1}, {0.65, -1}, {0.8, -1}, {1, 0}};
  // Finds the first key at or after phase and eases from the key before it. For example, phase 0.5
  // is halfway from 0.35 (+1) to 0.65 (−1), giving 0, and phase 0.1 gives 0.5. A phase above 1
  // gives 0.
  for (size_t key = 1; key < std::size(kKeys); ++key) {
    if (phase <= kKeys[key].at) {
      const auto& from = kKeys[key - 1];
      const auto& to = kKeys[key];
      return from.value + (to.value - from.value) * SmoothStep((phase - from.at) / (to.at - from.at));
    }
  }
  return 0;
}

}  // namespace figure_kit
