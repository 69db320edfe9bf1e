// The user's rest plan and risk rates, as kept in the Profile table.
#pragma once

#include <cstdint>

namespace office {

// Default-constructed it is the plan of a first start.
struct TYBCRestPlan {
  int32_t CSRate = 5;
  int32_t DERate = 5;
  int32_t MHRate = 5;
  int32_t RestInterval = 60;  // minutes of work between rests
  int32_t RestTime = 5;       // minutes of a rest on the rest screen
  bool NaturalRestEnabled = true;
  int32_t NaturalRestTime = 3;  // minutes of idleness that count as a rest

  bool operator==(const TYBCRestPlan&) const = default;
};

// The values a plan may hold, both ends included: the plan page's ranges, except that the work
// interval may be as short as a minute (demonstrations and tests use such plans).
struct TPlanRange {
  int32_t Minimum;
  int32_t Maximum;
  int32_t Clamp(int32_t value) const { return value < Minimum ? Minimum : value > Maximum ? Maximum : value; }
};
inline constexpr TPlanRange kRateRange{0, 100};
inline constexpr TPlanRange kRestIntervalRange{1, 120};
inline constexpr TPlanRange kRestTimeRange{1, 20};
inline constexpr TPlanRange kNaturalRestTimeRange{2, 30};

// The plan with every value brought into its range.
inline TYBCRestPlan ClampedPlan(TYBCRestPlan plan) {
  plan.CSRate = kRateRange.Clamp(plan.CSRate);
  plan.DERate = kRateRange.Clamp(plan.DERate);
  plan.MHRate = kRateRange.Clamp(plan.MHRate);
  plan.RestInterval = kRestIntervalRange.Clamp(plan.RestInterval);
  plan.RestTime = kRestTimeRange.Clamp(plan.RestTime);
  plan.NaturalRestTime = kNaturalRestTimeRange.Clamp(plan.NaturalRestTime);
  return plan;
}

}  // namespace office
