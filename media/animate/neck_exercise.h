// The neck exercise film: bend forward and back, tilt, turn, slow circles both ways.
#pragma once

#include "exercise.h"

Exercise NeckExercise();
