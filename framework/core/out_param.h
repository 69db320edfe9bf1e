// Out parameters of interface operations are cleared on entry; a missing one is a caller
// error, reported through the failure status like any other exception.
#pragma once

#include <stdexcept>

namespace ybc {

template <class T>
T& ClearOut(T* parameter) {
  if (parameter == nullptr) throw std::invalid_argument("missing out parameter");
  *parameter = T{};
  return *parameter;
}

}  // namespace ybc
