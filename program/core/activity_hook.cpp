#include "core/activity_hook.h"

namespace office {

TYBCHookInfo THookLibrary::GetHookInfo() {
  TYBCHookInfo info{};
  YBCGetHookInfo(&info);  // fills the record completely either way
  return info;
}

void THookLibrary::ProhibitHotkey(bool prohibit) { YBCProhibitHotkey(prohibit ? -1 : 0); }

}  // namespace office
