/*
 * Draws one frame in the 640 × 360 design coordinates, scaled onto the output image. The frame
 * holds a gradient background, a rounded stage where the current step's figure draws itself under
 * a clip, and a right-hand panel with the title, caption, hint, repetition counter and progress
 * track. Frame takes the moment from Exercise::MomentAt and hands that same moment to the figure
 * and to DrawPanel, so both show the same step.
 */
#include "film_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "palette.h"

namespace {

// In design units. The stage ends at x = 360, and the panel starts 24 units further right.
const QRectF kStageRect(16, 16, 344, 328);
const qreal kPanelLeft = 384;
const qreal kPanelWidth = 232;

}  // namespace

QFont FilmPainter::Font(int pixelSize, bool bold) const {
  QFont font(fontFamily_);
  // A pixel size, not a point size, so text scales with the painter's transform like everything
  // else.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QImage FilmPainter::Frame(const Exercise& exercise, int ms) const {
  QImage image(kFrameSize, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // A factor of 2 on each axis for 1280 × 720 frames.
  painter.scale(qreal(kFrameSize.width()) / kDesignSize.width(), qreal(kFrameSize.height()) / kDesignSize.height());

  QLinearGradient background(0, 0, 0, kDesignSize.height());
  background.setColorAt(0, palette::kBackgroundTop);
  background.setColorAt(1, palette::kBackgroundBottom);
  // The fill covers the whole image after scaling, so no uninitialised pixel is left showing.
  painter.fillRect(QRect(QPoint(0, 0), kDesignSize), background);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kStage);
  painter.drawRoundedRect(kStageRect, 18, 18);

  const ExerciseMoment moment = exercise.MomentAt(ms);
  const ExerciseStep& step = exercise.steps[static_cast<size_t>(moment.step)];
  painter.save();
  // The clip keeps the figure inside the stage; restore undoes both the clip and any transform the
  // figure leaves behind.
  painter.setClipRect(kStageRect);
  step.figure(painter, kStageRect, moment);
  painter.restore();

  DrawPanel(painter, exercise, moment, ms);
  // Painting ends before the image is returned.
  painter.end();
  return image;
}

void FilmPainter::DrawPanel(QPainter& painter, const Exercise& exercise, const ExerciseMoment& moment, int ms) const {
  const ExerciseStep& step = exercise.steps[static_cast<size_t>(moment.step)];
  painter.setPen(palette::kTealLight);
  painter.setFont(Font(18, false));
  painter.drawText(QRectF(kPanelLeft, 28, kPanelWidth, 26), Qt::AlignLeft | Qt::AlignVCenter, exercise.title);

  painter.setPen(palette::kTeal);
  painter.setFont(Font(30, true));
  painter.drawText(QRectF(kPanelLeft, 60, kPanelWidth, 42), Qt::AlignLeft | Qt::AlignVCenter, step.caption);

  painter.setFont(Font(17, false));
  painter.drawText(QRectF(kPanelLeft, 112, kPanelWidth, 56), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   step.hint);

  // Steps without repetitions, such as a lead-in-only intro, show no counter.
  if (step.repetitions > 0) {
    const QPointF centre(kPanelLeft + 56, 236);
    const qreal radius = 50;
    painter.setPen(Qt::NoPen);
    // Pale during the lead-in, full colour while repetitions run.
    painter.setBrush(moment.repetition < 0 ? palette::kAccentPale : palette::kAccent);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::white);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    if (moment.repetition < 0) {
      painter.setFont(Font(26, true));
      painter.drawText(circle, Qt::AlignCenter, QStringLiteral("准备"));
    } else {
      painter.setFont(Font(54, true));
      // Repetitions count from 0, so they are shown from 1.
      painter.drawText(circle, Qt::AlignCenter, QString::number(moment.repetition + 1));
    }
    painter.setPen(palette::kTealLight);
    painter.setFont(Font(22, false));
    painter.drawText(QRectF(centre.x() + radius + 14, centre.y() - 16, 120, 32), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("/ %1 次").arg(step.repetitions));
  }

  // The film's progress, with a mark where each step begins.
  const QRectF track(kPanelLeft, 318, kPanelWidth, 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kTrack);
  painter.drawRoundedRect(track, 3, 3);
  const qreal total = exercise.DurationMs();
  // ms / 1000 * 1000 is integer division: 7375 ms becomes 7000, so in a 96000 ms film the bar
  // fills about 7.3 % of the track. min caps it at the full width.
  QRectF done = track;
  // Whole seconds: a bar that moved in every frame would make every frame's change span the picture.
  done.setWidth(track.width() * std::min(1.0, (ms / 1000 * 1000) / total));
  painter.setBrush(palette::kTeal);
  painter.drawRoundedRect(done, 3, 3);
  int start = 0;
  for (const ExerciseStep& each : exercise.steps) {
    // Each mark sits at its step's start as a fraction of the film. It is filled once ms has
    // reached that start.
    const qreal x = track.left() + track.width() * start / total;
    painter.setBrush(start <= ms ? palette::kTeal : palette::kTrack);
    painter.drawEllipse(QPointF(x, track.center().y()), 5, 5);
    // The same sum that Exercise uses for a step's length, so the marks line up with MomentAt.
    start += each.leadMs + each.repetitions * each.repetitionMs;
  }
}
