/*
 * Builds the neck exercise film as a list of steps, each drawing a seated figure whose head pose
 * is worked out from the step's moment. Step wraps each drawing callback so it runs in
 * figure_kit's design space and leaves the caller's painter unchanged. Front views go through
 * DrawFrontFigure, which leans the neck and head around fixed pivots; DrawFrontHead places the
 * face features by projecting points on a sphere and hides any turned too far away. Side views use
 * DrawSideFigure. NeckExercise strings together a still intro, the bend, tilt, turn and two circle
 * steps, and a still outro.
 */
#include "neck_exercise.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "figure_kit.h"
#include "palette.h"

namespace {

using figure_kit::Swing;

// Every step passes this height with kAnchor to figure_kit::EnterDesignSpace, so all the
// coordinates below are in these design units.
constexpr qreal kDesignHeight = 300;
constexpr QPointF kAnchor{0.5, 0.64};  // the base of the neck
constexpr qreal kHeadRadius = 56;
// Both the front and side heads turn about this point: translate to it, rotate, then translate
// back.
constexpr QPointF kHeadPivot{0, -22};  // where the head turns on the neck

// Head position seen from the front: each -1..1. Tilt leans the head toward a shoulder,
// turn faces sideways, nod faces down (positive) or up (negative).
struct HeadPose {
  double tilt = 0;
  double turn = 0;
  double nod = 0;
};

// Round caps and joins keep the 2.5-wide outline smooth at path corners and line ends.
QPen Outline(const QColor& colour) { return QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void DrawNeck(QPainter& painter) {
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(palette::kSkinShade);
  // The rect runs from y -44 to 12, so the torso drawn after it (top edge at y 4) covers its lower
  // end and the head covers its top.
  painter.drawRoundedRect(QRectF(-21, -44, 42, 56), 10, 10);
}

void DrawFrontTorso(QPainter& painter) {
  QPainterPath body;
  body.moveTo(-140, 140);
  body.lineTo(-132, 64);
  body.cubicTo(-128, 22, -100, 10, -44, 4);
  body.lineTo(44, 4);
  body.cubicTo(100, 10, 128, 22, 132, 64);
  body.lineTo(140, 140);
  body.closeSubpath();
  painter.setPen(Outline(palette::kShirtShade));
  painter.setBrush(palette::kShirt);
  painter.drawPath(body);
  // Unoutlined skin patch at the collar; the curve from (-28,5) to (28,5) with control (0,30) dips
  // to y 17.5 at its middle.
  QPainterPath neckline;
  neckline.moveTo(-28, 5);
  neckline.quadTo(0, 30, 28, 5);
  neckline.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kSkinShade);
  painter.drawPath(neckline);
}

// A point on the head seen as a sphere: longitude and latitude in degrees on the face,
// turned and nodded by the pose. depth > 0 faces the viewer.
struct Projected {
  QPointF point;
  double depth;
  double squeezeX;  // how much a round feature narrows at the side
};

// Turn shifts longitude by up to 55 degrees and nod lowers latitude by up to 30. Example: an eye
// at longitude 24 with turn 1 gives lon 79, so x is about 55, depth about 0.19 and squeezeX about
// 0.19; the other eye at -24 gives lon 31, x about 29 and depth about 0.86. Latitude up means
// smaller y.
Projected Project(QPointF centre, const HeadPose& pose, double longitude, double latitude) {
  const double lon = (longitude + pose.turn * 55) * std::numbers::pi / 180;
  const double lat = (latitude - pose.nod * 30) * std::numbers::pi / 180;
  return {QPointF(centre.x() + kHeadRadius * std::sin(lon) * std::cos(lat), centre.y() - kHeadRadius * std::sin(lat)),
          std::cos(lon) * std::cos(lat), std::abs(std::cos(lon))};
}

void DrawEar(QPainter& painter, const Projected& ear) {
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(palette::kSkinShade);
  painter.drawEllipse(ear.point, 9 + 3 * ear.squeezeX, 15);
}

void DrawFrontHead(QPainter& painter, const HeadPose& pose) {
  painter.save();
  painter.translate(kHeadPivot);
  // Full tilt leans the head 26 degrees about the pivot; full nod also lowers it 8 units.
  painter.rotate(pose.tilt * 26);
  painter.translate(-kHeadPivot + QPointF(0, pose.nod * 8));
  const QPointF centre(0, -92);

  // Ears sit on the sides; the one turned away hides behind the head.
  const Projected ears[] = {Project(centre, pose, -90, 2), Project(centre, pose, 90, 2)};
  for (const Projected& ear : ears) {
    // At rest both ears sit at longitude ±90, where depth is about zero, so both are drawn here
    // behind the head, pushed 6 percent outward so their edge shows. With turn 1, the ear at -90
    // moves to lon -35 (depth 0.82, drawn in front later) and the one at +90 moves to lon 145
    // (depth below zero, kept behind).
    if (ear.depth <= 0.001) DrawEar(painter, {QPointF(ear.point.x() * 1.06, ear.point.y()), 0, ear.squeezeX});
  }

  QPainterPath head;
  head.addEllipse(centre, kHeadRadius, kHeadRadius);
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(palette::kSkin);
  painter.drawPath(head);

  // The hair is the head less the face, which moves with the pose.
  const Projected faceCentre = Project(centre, pose, 0, -14);
  // Below its middle the face reaches the chin whatever the pose.
  QPainterPath face;
  face.addEllipse(faceCentre.point, kHeadRadius * 0.80, kHeadRadius * 0.86);
  QPainterPath chin;
  // The rect starts at the face centre and runs two radii down, past the head's bottom edge.
  chin.addRect(faceCentre.point.x() - kHeadRadius * 0.80, faceCentre.point.y(), kHeadRadius * 1.60, 2 * kHeadRadius);
  face = face.united(chin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kHair);
  painter.drawPath(head.subtracted(face));
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(Qt::NoBrush);
  // The outline is drawn again because the hair fill covers the first one.
  painter.drawPath(head);

  for (const Projected& ear : ears) {
    if (ear.depth > 0.001) DrawEar(painter, ear);
  }

  painter.setPen(Qt::NoPen);
  for (double side : {-1.0, 1.0}) {
    const Projected cheek = Project(centre, pose, side * 36, -22);
    // Each feature has its own depth cut-off (cheeks 0.2, eyes 0.15, nose and mouth 0.1), so they
    // vanish in that order as the head turns.
    if (cheek.depth > 0.2) {
      painter.setBrush(palette::kCheek);
      painter.drawEllipse(cheek.point, 9 * cheek.squeezeX, 6);
    }
    const Projected eye = Project(centre, pose, side * 24, 2);
    if (eye.depth > 0.15) {
      painter.setBrush(palette::kFace);
      painter.drawEllipse(eye.point, 4.5 * eye.squeezeX + 1, 6.5);
    }
  }
  const Projected nose = Project(centre, pose, 0, -10);
  const Projected mouth = Project(centre, pose, 0, -30);
  painter.setPen(QPen(palette::kOutline, 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  if (nose.depth > 0.1) painter.drawLine(nose.point + QPointF(0, -5), nose.point + QPointF(0, 2));
  if (mouth.depth > 0.1) {
    // The mouth narrows with squeezeX but keeps at least 2 units of half-width at a full side
    // view.
    const qreal half = 10 * mouth.squeezeX + 2;
    QPainterPath smile;
    smile.moveTo(mouth.point + QPointF(-half, -2));
    smile.quadTo(mouth.point + QPointF(0, 6), mouth.point + QPointF(half, -2));
    painter.drawPath(smile);
  }
  painter.restore();
}

void DrawFrontFigure(QPainter& painter, const HeadPose& pose) {
  // The neck leans half as far as the head.
  painter.save();
  // The pivot at y 8 lies inside the neck's lower end, which the torso then covers.
  painter.translate(0, 8);
  painter.rotate(pose.tilt * 13);
  painter.translate(0, -8);
  DrawNeck(painter);
  painter.restore();
  DrawFrontTorso(painter);
  // Drawing order gives the overlap: neck, then torso over its base, then head on top.
  DrawFrontHead(painter, pose);
}

// Seen from the side, facing right; bend > 0 looks down, < 0 looks up.
void DrawSideFigure(QPainter& painter, double bend) {
  // Looking down reaches 34 degrees and looking up only 28; positive Qt rotation is clockwise,
  // which tips the right-facing nose downward.
  const double angle = bend > 0 ? 34 * bend : 28 * bend;
  painter.save();
  // The neck follows with 30 percent of the head's angle.
  painter.rotate(angle * 0.3);
  DrawNeck(painter);
  painter.restore();

  QPainterPath body;
  body.moveTo(-66, 140);
  body.lineTo(-62, 52);
  body.cubicTo(-60, 14, -34, 2, 0, 2);
  body.cubicTo(32, 2, 56, 14, 60, 52);
  body.lineTo(64, 140);
  body.closeSubpath();
  painter.setPen(Outline(palette::kShirtShade));
  painter.setBrush(palette::kShirt);
  painter.drawPath(body);

  painter.save();
  painter.translate(kHeadPivot);
  painter.rotate(angle);
  painter.translate(-kHeadPivot);
  const QPointF centre(4, -92);
  QPainterPath head;
  head.addEllipse(centre, kHeadRadius, kHeadRadius);
  QPainterPath nose;
  nose.moveTo(centre + QPointF(50, -14));
  nose.quadTo(centre + QPointF(68, 2), centre + QPointF(52, 8));
  nose.closeSubpath();
  // Uniting the nose with the head gives one outline with no seam at the join.
  head = head.united(nose);
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(palette::kSkin);
  painter.drawPath(head);
  QPainterPath face;
  // The face ellipse is shifted forward and down, so subtracting it leaves hair over the back and
  // top of the cap.
  face.addEllipse(centre + QPointF(30, 18), 46, 52);
  QPainterPath cap;
  cap.addEllipse(centre, kHeadRadius, kHeadRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kHair);
  painter.drawPath(cap.subtracted(face));
  painter.setPen(Outline(palette::kOutline));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(head);
  painter.setBrush(palette::kSkinShade);
  painter.drawEllipse(centre + QPointF(-6, 4), 10, 15);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kCheek);
  painter.drawEllipse(centre + QPointF(26, 20), 9, 6);
  painter.setBrush(palette::kFace);
  painter.drawEllipse(centre + QPointF(34, -4), 4, 6.5);
  painter.setPen(QPen(palette::kOutline, 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre + QPointF(40, 30), centre + QPointF(48, 29));
  painter.restore();
}

// Steps whose figure is drawn in design space with a guide of the movement behind it.
ExerciseStep Step(QString caption, QString hint, int repetitions, int repetitionMs,
                  std::function<void(QPainter&, const ExerciseMoment&)> draw) {
  ExerciseStep step{std::move(caption), std::move(hint), 2000, repetitions, repetitionMs, {}};
  // The draw callback is moved into the lambda; save and restore undo the design-space transform
  // after each frame.
  step.figure = [draw = std::move(draw)](QPainter& painter, const QRectF& area, const ExerciseMoment& moment) {
    painter.save();
    figure_kit::EnterDesignSpace(painter, area, kDesignHeight, kAnchor);
    draw(painter, moment);
    painter.restore();
  };
  return step;
}

ExerciseStep Circles(QString caption, QString hint, int repetitions, int repetitionMs, double direction) {
  return Step(std::move(caption), std::move(hint), repetitions, repetitionMs,
              [=](QPainter& painter, const ExerciseMoment& moment) {
                // Drawn first so the figure covers the guide.
                figure_kit::DrawGuideArc(painter, QPointF(0, -92), 86, 86, 90, -330 * direction, false);
                // Ease into the circle from upright and back out of it.
                double reach = 0;
                // Outside the repetitions reach stays 0, so the head holds upright.
                if (moment.repetition >= 0) {
                  reach = 1;
                  if (moment.repetition == 0) reach *= figure_kit::SmoothStep(moment.phase * 4);
                  // With two repetitions, the first eases in over its first quarter of phase and
                  // the second eases out over its last quarter; a single repetition would do both.
                  if (moment.repetition == repetitions - 1) reach *= figure_kit::SmoothStep((1 - moment.phase) * 4);
                }
                const double angle = 2 * std::numbers::pi * moment.phase;
                // Chin down first, then round: clockwise as the viewer sees it when direction is 1.
                DrawFrontFigure(painter, {-direction * std::sin(angle) * reach, 0, std::cos(angle) * reach});
              });
}

}  // namespace

Exercise NeckExercise() {
  Exercise film;
  film.title = QStringLiteral("颈部运动");
  // An empty HeadPose is all zeros: upright, facing front.
  auto upright = [](QPainter& painter, const ExerciseMoment&) { DrawFrontFigure(painter, {}); };
  // Zero repetitions: the figure only holds still for its lead time.
  ExerciseStep intro = Step(QStringLiteral("准备"), QStringLiteral("坐直身体，双肩放松"), 0, 0, upright);
  intro.leadMs = 3000;
  film.steps.push_back(intro);
  film.steps.push_back(Step(QStringLiteral("低头 · 仰头"), QStringLiteral("慢慢低头，再抬头向后仰"), 3, 5000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              figure_kit::DrawGuideArc(painter, kHeadPivot, 132, 132, 72, -62, true);
                              // Swing of the phase drives the side view's bend, down for positive
                              // values and up for negative.
                              DrawSideFigure(painter, Swing(moment.phase));
                            }));
  film.steps.push_back(Step(QStringLiteral("左右侧屈"), QStringLiteral("耳朵慢慢靠向肩膀，左右交替"), 3, 5000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              figure_kit::DrawGuideArc(painter, kHeadPivot, 150, 150, 116, -52, true);
                              DrawFrontFigure(painter, {Swing(moment.phase), 0, 0});
                            }));
  film.steps.push_back(Step(QStringLiteral("左右转头"), QStringLiteral("下巴放平，慢慢左右看"), 3, 5000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              figure_kit::DrawGuideArc(painter, QPointF(0, -26), 96, 22, 200, 140, true);
                              DrawFrontFigure(painter, {0, Swing(moment.phase), 0});
                            }));
  film.steps.push_back(Circles(QStringLiteral("顺时针绕圈"), QStringLiteral("头部放松，慢慢画一个大圆"), 2, 7000, 1));
  // The same circle with direction -1, which flips both the tilt and the guide arc's sweep.
  film.steps.push_back(Circles(QStringLiteral("逆时针绕圈"), QStringLiteral("换个方向，同样慢慢画圆"), 2, 7000, -1));
  ExerciseStep outro = Step(QStringLiteral("做完了"), QStringLiteral("深呼吸，放松肩膀"), 0, 0, upright);
  outro.leadMs = 3000;
  film.steps.push_back(outro);
  return film;
}
