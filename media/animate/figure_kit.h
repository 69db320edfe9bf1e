// Drawing helpers shared by the exercise figures.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace figure_kit {

// Maps a design space of designHeight units, origin at anchor (a fraction of the area's
// width and height), onto area.
void EnterDesignSpace(QPainter& painter, const QRectF& area, qreal designHeight, QPointF anchor);

// A faint arc of an ellipse showing where a movement goes, with an arrowhead at its end
// (and its start when both is set). Angles in degrees, counter-clockwise from three o'clock.
void DrawGuideArc(QPainter& painter, QPointF centre, qreal rx, qreal ry, qreal startDeg, qreal spanDeg, bool both);

// A faint straight arrow from one point to another.
void DrawGuideArrow(QPainter& painter, QPointF from, QPointF to);

// Smooth 0..1 ramp of t in 0..1.
double SmoothStep(double t);

// Over one repetition: out to +1 and held there, across to -1 and held, back to 0.
double Swing(double phase);

}  // namespace figure_kit
