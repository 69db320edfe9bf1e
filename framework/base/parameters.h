// Pointer parameters of interface operations: a missing one is the caller's error, reported
// as a failure status instead of a crash.
#pragma once

#include <stdexcept>

namespace ybc {

// An out parameter, cleared on entry so a failing call leaves nothing behind. Clear it in a
// statement of its own before work that can throw: in `ClearOut(p) = Make()` Make runs first.
template <class T>
T& ClearOut(T* parameter) {
  if (parameter == nullptr) throw std::invalid_argument("missing out parameter");
  *parameter = T{};
  return *parameter;
}

// An in parameter that must be given.
template <class T>
T& Required(T* parameter) {
  if (parameter == nullptr) throw std::invalid_argument("missing parameter");
  return *parameter;
}

}  // namespace ybc
