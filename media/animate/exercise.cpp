/*
 * Derives an exercise film's length and, for a time into it, the step, repetition and phase shown.
 * Each step lasts its lead-in plus all its repetitions.
 */
#include "exercise.h"

#include <algorithm>

namespace {

int StepMs(const ExerciseStep& step) { return step.leadMs + step.repetitions * step.repetitionMs; }

}  // namespace

int Exercise::DurationMs() const {
  int total = 0;
  for (const ExerciseStep& step : steps) total += StepMs(step);
  return total;
}

ExerciseMoment Exercise::MomentAt(int ms) const {
  ExerciseMoment moment;
  for (int index = 0; index < static_cast<int>(steps.size()); ++index) {
    const ExerciseStep& step = steps[static_cast<size_t>(index)];
    moment.step = index;
    // Times past the end stay in the last step and are clamped below. For example, with steps of
    // 3000 ms and 2000 + 6 × 3000 ms, 6500 ms is 3500 ms into step 1: 1500 ms into repetitions, so
    // repetition 0 at phase 0.5.
    if (ms < StepMs(step) || index + 1 == static_cast<int>(steps.size())) {
      const int intoReps = ms - step.leadMs;
      if (intoReps < 0 || step.repetitions == 0) {
        moment.repetition = -1;
        moment.phase = 0;
      } else {
        moment.repetition = std::min(intoReps / step.repetitionMs, step.repetitions - 1);
        moment.phase = std::min(1.0, double(intoReps - moment.repetition * step.repetitionMs) / step.repetitionMs);
      }
      return moment;
    }
    ms -= StepMs(step);
  }
  return moment;
}
