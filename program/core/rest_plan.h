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

}  // namespace office
