// The exercise media the build puts beside the program: the eye exercise's audio and the
// neck and hand exercises' animations, in the "Exercise" folder.
#pragma once

#include <QString>

namespace office {

struct TExerciseMedia {
  QString Eye;   // empty when missing
  QString Neck;  // empty when missing
  QString Hand;  // empty when missing

  bool Any() const { return !Eye.isEmpty() || !Neck.isEmpty() || !Hand.isEmpty(); }
};

// The media below the program folder (with a trailing "/"): "Exercise/Eye.mp3" and the
// first "Exercise/Neck.*" and "Exercise/Hand.*" animation found.
TExerciseMedia FindExerciseMedia(const QString& programFolder);

}  // namespace office
