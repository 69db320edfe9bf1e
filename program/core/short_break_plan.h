// The short-break setting: whether short eye breaks come between rests, how often and how long.
#pragma once

#include <cstdint>

#include "core/rest_plan.h"

namespace office {

// The short-break setting; off unless the user or the health test turned it on.
struct TShortBreakPlan {
  bool Enabled = false;
  int32_t Interval = 20;  // minutes of work between short breaks
  int32_t Seconds = 20;   // length of one

  bool operator==(const TShortBreakPlan&) const = default;
};
inline constexpr TPlanRange kShortBreakIntervalRange{10, 60};
inline constexpr TPlanRange kShortBreakSecondsRange{10, 60};

inline TShortBreakPlan ClampedShortBreakPlan(TShortBreakPlan plan) {
  plan.Interval = kShortBreakIntervalRange.Clamp(plan.Interval);
  plan.Seconds = kShortBreakSecondsRange.Clamp(plan.Seconds);
  return plan;
}

}  // namespace office
