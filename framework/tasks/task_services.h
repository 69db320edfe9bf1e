// What scheduled tasks need from the rest of the framework, handed in by whoever creates them.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "platform/tick_source.h"

namespace ybc {

struct TYBCTaskServices {
  // Elapsed time of the repeating kinds; must outlive every task and run made with it. Given
  // by the maker: a task is never made without one.
  const platform::ITickSource* Ticks = nullptr;
  // The current local date-time of the timed kinds.
  ComPtr<IYBCClock> Clock;
  ComPtr<IYBCUtils> Utils;
};

}  // namespace ybc
