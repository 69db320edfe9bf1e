/*
 * Builds the hand exercise film from an intro, five movements and an outro. Each step holds a
 * caption, a hint and a figure lambda that turns the moment into poses and draws two hands. Step
 * wraps every figure so it draws in a 300-unit design space anchored at the wrists, with a 2000 ms
 * lead-in; the intro and outro stretch this to 3000. Poses come from the phase through
 * figure_kit's Swing and SmoothStep. DrawHand draws one hand at a wrist, mirrored for the right
 * hand.
 */
#include "hand_exercise.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "figure_kit.h"
#include "palette.h"

namespace {

using figure_kit::Swing;

constexpr qreal kDesignHeight = 300;
constexpr QPointF kAnchor{0.5, 0.82};  // level with the wrists
constexpr qreal kHandOffset = 78;      // wrists left and right of the middle

// A raised hand, palm to the viewer, fingers up.
struct HandPose {
  std::array<double, 5> curl{};  // thumb to little finger: 0 straight, 1 folded
  double spread = 0.3;           // 0 fingers together, 1 wide apart
  double angle = 0;              // sideways bend at the wrist, degrees
  double lift = 1;               // 1 upright; less when the hand bends toward or away from the viewer
};

// The outline pen every skin shape uses.
QPen Outline() { return QPen(palette::kOutline, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Drawn before the pose's rotation, so a wrist bend leaves the arm and sleeve in place.
void DrawForearm(QPainter& painter) {
  painter.setPen(Outline());
  painter.setBrush(palette::kSkinShade);
  painter.drawRoundedRect(QRectF(-22, -10, 44, 90), 16, 16);
  painter.setPen(QPen(palette::kShirtShade, 2.5));
  painter.setBrush(palette::kShirt);
  painter.drawRoundedRect(QRectF(-30, 44, 60, 80), 10, 10);
}

void DrawFinger(QPainter& painter, QPointF base, double angle, qreal length, qreal width, double curl) {
  painter.save();
  painter.translate(base);
  painter.rotate(angle);
  // Curl shortens the visible finger: at curl 1 only 26 % is shown, so a 74-unit finger becomes
  // about 19.
  const qreal shown = length * (1 - 0.74 * curl);
  painter.setPen(Outline());
  painter.setBrush(curl > 0.6 ? palette::kSkinShade : palette::kSkin);
  // Reaches 14 units below the base, so the palm drawn afterwards hides the finger's root.
  painter.drawRoundedRect(QRectF(-width / 2, -shown, width, shown + 14), width / 2, width / 2);
  painter.restore();
}

// The hand with its thumb to the left; mirrored draws the other hand.
void DrawHand(QPainter& painter, QPointF wrist, const HandPose& pose, bool mirrored) {
  painter.save();
  painter.translate(wrist);
  // Mirroring comes before the forearm and the pose, so the right hand's thumb lies on its right
  // and its bend angle mirrors too.
  if (mirrored) painter.scale(-1, 1);
  DrawForearm(painter);
  painter.rotate(pose.angle);
  // Squashes only the height, after the rotation, to foreshorten a hand tipped toward or away from
  // the viewer.
  painter.scale(1, pose.lift);

  static constexpr qreal kBaseX[] = {-24, -8, 8, 24};
  static constexpr qreal kLength[] = {66, 74, 69, 54};
  static constexpr qreal kWidth[] = {17, 17.5, 16.5, 14.5};
  for (int finger = 0; finger < 4; ++finger) {
    // Fans the fingers around the middle: at spread 1 the angles are −15, −5, 5 and 15 degrees.
    // curl is read at finger + 1 because curl[0] is the thumb.
    const double angle = (finger - 1.5) * 10 * pose.spread;
    DrawFinger(painter, QPointF(kBaseX[finger], -78), angle, kLength[finger], kWidth[finger],
               pose.curl[static_cast<size_t>(finger + 1)]);
  }
  painter.setPen(Outline());
  painter.setBrush(palette::kSkin);
  // The palm is drawn after the fingers so it covers their bases.
  painter.drawRoundedRect(QRectF(-35, -90, 70, 94), 24, 24);
  painter.setPen(QPen(palette::kSkinShade, 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  QPainterPath crease;
  crease.moveTo(-12, -16);
  crease.quadTo(2, -44, 22, -62);
  painter.drawPath(crease);

  // The thumb folds across the palm.
  const double thumbCurl = pose.curl[0];
  // Drawn last so it lies over the palm. At curl 0 and spread 0.3 the thumb points at −50.2
  // degrees; at curl 1 it turns to 67.8, across the palm, and shrinks by half the usual curl.
  DrawFinger(painter, QPointF(-26, -30), -46 - 14 * pose.spread + thumbCurl * 118, 50, 19, thumbCurl * 0.5);
  painter.restore();
}

void DrawHands(QPainter& painter, const HandPose& left, const HandPose& right) {
  // Both hands sit at the same height, kHandOffset either side of the anchor.
  DrawHand(painter, QPointF(-kHandOffset, 0), left, false);
  DrawHand(painter, QPointF(kHandOffset, 0), right, true);
}

// Palms pressed together before the chest, seen from the front; press 0..1.
void DrawPressingHands(QPainter& painter, double press) {
  // The gap closes from 16 units at press 0 to none at press 1. Each pass of the loop draws one
  // side, mirrored by scale(side, 1).
  const qreal gap = 16 * (1 - press);
  for (double side : {-1.0, 1.0}) {
    painter.save();
    painter.scale(side, 1);
    // Under the mirror, gap / 2 moves each hand outward, and both hands sink 4 units at full
    // press.
    painter.translate(gap / 2, 4 * press);
    // Forearm from the wrist down and out to the elbow.
    QPainterPath arm;
    arm.moveTo(2, -34);
    arm.lineTo(34, -34);
    arm.lineTo(150, 96);
    arm.lineTo(100, 120);
    arm.closeSubpath();
    painter.setPen(Outline());
    painter.setBrush(palette::kSkinShade);
    painter.drawPath(arm);
    QPainterPath sleeve;
    sleeve.moveTo(92, 40);
    sleeve.lineTo(160, 70);
    sleeve.lineTo(130, 140);
    sleeve.lineTo(60, 110);
    sleeve.closeSubpath();
    painter.setPen(QPen(palette::kShirtShade, 2.5));
    painter.setBrush(palette::kShirt);
    painter.drawPath(sleeve);
    // The hand edge-on: fingers up, thumb toward the viewer.
    painter.setPen(Outline());
    painter.setBrush(palette::kSkin);
    painter.drawRoundedRect(QRectF(0, -196, 34, 196), 16, 16);
    painter.setPen(QPen(palette::kSkinShade, 2, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {-150.0, -132.0, -114.0}) painter.drawLine(QPointF(8, y), QPointF(26, y - 4));
    painter.setPen(Outline());
    painter.setBrush(palette::kSkin);
    painter.drawRoundedRect(QRectF(8, -92, 26, 62), 12, 12);
    // Arrows push inward while the palms press.
    if (press > 0.05) {
      // The arrows fade in with the press and are skipped below 0.05.
      painter.setOpacity(press);
      figure_kit::DrawGuideArrow(painter, QPointF(96, -100), QPointF(58, -100));
      painter.setOpacity(1);
    }
    painter.restore();
  }
}

ExerciseStep Step(QString caption, QString hint, int repetitions, int repetitionMs,
                  std::function<void(QPainter&, const ExerciseMoment&)> draw) {
  // Every step gets a 2000 ms lead-in; callers change leadMs afterwards where needed.
  ExerciseStep step{std::move(caption), std::move(hint), 2000, repetitions, repetitionMs, {}};
  step.figure = [draw = std::move(draw)](QPainter& painter, const QRectF& area, const ExerciseMoment& moment) {
    // save and restore keep EnterDesignSpace's transform from reaching the panel drawn after the
    // figure.
    painter.save();
    figure_kit::EnterDesignSpace(painter, area, kDesignHeight, kAnchor);
    draw(painter, moment);
    painter.restore();
  };
  return step;
}

HandPose Open() { return HandPose{}; }

// Fist in the first half of a repetition, fingers spread wide in the second.
HandPose FistAndSpread(double phase) {
  HandPose pose;
  // The positive half of Swing curls every finger and the negative half spreads them: the fist is
  // full for phases 0.2 to 0.35, and the spread is full (1.0) for 0.65 to 0.8.
  const double swing = Swing(phase);
  pose.curl.fill(std::max(0.0, swing));
  pose.spread = 0.3 + 0.7 * std::max(0.0, -swing);
  return pose;
}

HandPose WristCircle(double phase, double direction) {
  HandPose pose;
  pose.curl.fill(0.8);
  // One full circle per repetition: the bend swings ±24 degrees, and lift goes from 1 at the ends
  // to 0.7 halfway.
  const double angle = 2 * std::numbers::pi * phase;
  pose.angle = 24 * std::sin(angle) * direction;
  pose.lift = 0.85 + 0.15 * std::cos(angle);
  return pose;
}

// Each finger in turn, thumb first, folds and straightens.
HandPose FingerBends(double phase) {
  HandPose pose;
  const double position = phase * 5;
  // The phase is cut into five slices, thumb first. At phase 0.5 the position is 2.5, so finger 2
  // is fully bent (sin(π/2) = 1). min keeps phase 1 in range: position 5 gives finger 4 at sin(π),
  // near 0.
  const int finger = std::min(4, static_cast<int>(position));
  pose.curl[static_cast<size_t>(finger)] = std::sin(std::numbers::pi * (position - finger));
  return pose;
}

ExerciseStep WristCircles(QString caption, QString hint, double direction) {
  return Step(std::move(caption), std::move(hint), 3, 4000, [=](QPainter& painter, const ExerciseMoment& moment) {
    for (double side : {-1.0, 1.0}) {
      // One arc per wrist, centred 6 units below it, starting at the top and sweeping 300 degrees.
      // The sign flips with direction and side, so the two arcs mirror each other.
      figure_kit::DrawGuideArc(painter, QPointF(side * kHandOffset, 6), 56, 16, 90, -300 * direction * side, false);
    }
    // Open hands during the lead-in.
    const HandPose pose = moment.repetition < 0 ? Open() : WristCircle(moment.phase, direction);
    DrawHands(painter, pose, pose);
  });
}

}  // namespace

Exercise HandExercise() {
  Exercise film;
  film.title = QStringLiteral("手部运动");
  auto ready = [](QPainter& painter, const ExerciseMoment&) { DrawHands(painter, Open(), Open()); };
  ExerciseStep intro = Step(QStringLiteral("准备"), QStringLiteral("双手举到胸前，手心向前"), 0, 0, ready);
  // With no repetitions, the whole intro is lead-in, stretched to 3000 ms.
  intro.leadMs = 3000;
  film.steps.push_back(intro);
  film.steps.push_back(Step(QStringLiteral("握拳 · 张开"), QStringLiteral("用力握拳，再把五指张开"), 6, 3000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              const HandPose pose = FistAndSpread(moment.phase);
                              DrawHands(painter, pose, pose);
                            }));
  film.steps.push_back(WristCircles(QStringLiteral("手腕绕圈"), QStringLiteral("轻轻握拳，手腕慢慢转圈"), 1));
  film.steps.push_back(WristCircles(QStringLiteral("反向绕圈"), QStringLiteral("换个方向，手腕慢慢转圈"), -1));
  film.steps.push_back(Step(QStringLiteral("手指屈伸"), QStringLiteral("从拇指到小指，逐个弯曲"), 3, 6000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              const HandPose pose = FingerBends(moment.phase);
                              DrawHands(painter, pose, pose);
                            }));
  film.steps.push_back(Step(QStringLiteral("双掌相推"), QStringLiteral("双手合十，用力相推，再放松"), 4, 5000,
                            [](QPainter& painter, const ExerciseMoment& moment) {
                              // Press for most of the repetition, then let go.
                              const double press = figure_kit::SmoothStep(moment.phase * 5) *
                                                   figure_kit::SmoothStep((1 - moment.phase) * 4);
                              // The press ramps up over the first 20 % of a repetition and eases
                              // off over the last 25 %; at phase 0.5 it is 1 × 1 = 1. The lead-in
                              // shows the palms apart.
                              DrawPressingHands(painter, moment.repetition < 0 ? 0 : press);
                            }));
  ExerciseStep outro = Step(QStringLiteral("做完了"), QStringLiteral("甩甩手，放松手腕"), 0, 0, ready);
  outro.leadMs = 3000;
  film.steps.push_back(outro);
  // Seven steps of 3000, 20000, 14000, 14000, 20000, 22000 and 3000 ms: 96000 ms in all.
  return film;
}
