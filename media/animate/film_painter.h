// FilmPainter: one frame of an exercise film: the figure on its stage at the left, the step's
// caption, hint and count at the right, the film's progress underneath.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <utility>

#include "exercise.h"

class FilmPainter {
 public:
  // Frames are drawn in these coordinates ...
  static constexpr QSize kDesignSize{640, 360};
  // ... and written at twice that: the size the rest screen shows them at on a screen of 1080
  // lines (scaled down, never up, on smaller ones), so they stay sharp.
  static constexpr QSize kFrameSize{1280, 720};

  explicit FilmPainter(QString fontFamily) : fontFamily_(std::move(fontFamily)) {}
  QImage Frame(const Exercise& exercise, int ms) const;

 private:
  QFont Font(int pixelSize, bool bold) const;
  void DrawPanel(QPainter& painter, const Exercise& exercise, const ExerciseMoment& moment, int ms) const;

  QString fontFamily_;
};
