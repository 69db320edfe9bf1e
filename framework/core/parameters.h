// Pointer parameters of interface operations: a missing one is the caller's error, reported
// as a failure status instead of a crash.
#pragma once

#include <stdexcept>

namespace ybc {

// An out parameter's slot.
template <class T>
T& Out(T* parameter) {
  if (parameter == nullptr) throw std::invalid_argument("missing out parameter");
  return *parameter;
}

// An in parameter that must be given.
template <class T>
T& Required(T* parameter) {
  if (parameter == nullptr) throw std::invalid_argument("missing parameter");
  return *parameter;
}

}  // namespace ybc
