// An exercise film: steps, each a lead-in that shows its caption while the figure stands
// ready, then a number of repetitions of one movement.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

struct ExerciseMoment;

// Draws the step's figure into area at the moment.
using FigureDrawing = std::function<void(QPainter& painter, const QRectF& area, const ExerciseMoment& moment)>;

struct ExerciseStep {
  QString caption;
  QString hint;
  int leadMs = 0;
  int repetitions = 0;
  int repetitionMs = 0;
  FigureDrawing figure;
};

// Where the film stands at one moment.
struct ExerciseMoment {
  int step = 0;
  int repetition = -1;  // -1 during the lead-in
  double phase = 0;     // 0..1 through the repetition, 0 during the lead-in
};

struct Exercise {
  QString title;
  std::vector<ExerciseStep> steps;

  int DurationMs() const;
  // The moment ms into the film; past its end, the end of the last step.
  ExerciseMoment MomentAt(int ms) const;
};
