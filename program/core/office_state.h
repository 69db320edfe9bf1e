// What the activity and rest model is doing, as scripts and the desktop see it, and the spans
// they may ask for.
#pragma once

#include <QString>

#include "core/rest_plan.h"

namespace office {

enum class TOfficeState {
  Working,
  Reminding,              // the rest reminder popup is up
  Resting,                // on the rest screen, or away from the computer
  Paused,                 // the user paused the reminders
  DeferredForCall,        // a due rest waits for a call to end
  DeferredForFullScreen,  // a full-screen program holds the reminders
};

// "working", "reminding", "resting", "paused", "deferred-call", "deferred-fullscreen".
QString StateName(TOfficeState state);

// A pause of a minute up to a day; a postponement of a second up to two hours.
inline constexpr TPlanRange kPauseMinutesRange{1, 24 * 60};
inline constexpr TPlanRange kPostponeSecondsRange{1, 2 * 60 * 60};

}  // namespace office
