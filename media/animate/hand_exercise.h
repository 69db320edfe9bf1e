// The hand exercise film: fists and spread fingers, wrist circles both ways, finger bends,
// palms pressed together.
#pragma once

#include "exercise.h"

Exercise HandExercise();
