// The library's two exports; watching starts when the library is loaded.
#include <utility>

#include "activity_watcher.h"
#include "hook_common.h"
#include "tick_source.h"

namespace {

ybc::hook::TActivityWatcher* Watcher = nullptr;

__attribute__((constructor)) void HookAttach() {
  try {
    Watcher = new ybc::hook::TActivityWatcher();
  } catch (...) {
    Watcher = nullptr;
  }
}

__attribute__((destructor)) void HookDetach() { delete std::exchange(Watcher, nullptr); }

}  // namespace

extern "C" int32_t YBCGetHookInfo(TYBCHookInfo* info) {
  if (info == nullptr) return 0;
  *info = TYBCHookInfo{};
  try {
    if (Watcher != nullptr)
      *info = Watcher->Take();
    else
      info->LastInputTick = platform::SystemTicks().Now();
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t YBCProhibitHotkey(int32_t prohibit) {
  try {
    return Watcher != nullptr && Watcher->ProhibitHotkeys(prohibit != 0) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
