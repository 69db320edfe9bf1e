// Where the model learns about the user's keyboard and mouse.
#pragma once

#include "hook/hook_common.h"

namespace office {

class IActivityHook {
 public:
  virtual ~IActivityHook() = default;
  // The counts since the previous call and the tick of the last input.
  virtual TYBCHookInfo GetHookInfo() = 0;
};

// The activity hook library the program is linked with.
class THookLibrary final : public IActivityHook {
 public:
  TYBCHookInfo GetHookInfo() override;
  // Keeps the system's shortcuts from leaving the rest screen while true.
  static void ProhibitHotkey(bool prohibit);
};

}  // namespace office
