// The library's two exports; watching starts when the library is loaded.
#include <cstdio>
#include <memory>
#include <utility>

#include "hook/activity_watcher.h"
#include "hook/hook_common.h"
#include "hook/mutter_idle_watcher.h"
#include "hook/wayland_idle_watcher.h"
#include "platform/error_throttle.h"
#include "platform/input_source.h"
#include "platform/linux/input/wayland_display.h"
#include "platform/tick_source.h"

namespace {

using platform::TInputSource;

// The session's input source: the compositor's idle time in a Wayland session where it has
// one, else XInput 2; an X connection, where there is one, blocks the shortcuts either way.
class THook {
 public:
  THook() {
    const TInputSource source = platform::DetectInputSource();
    if (source == TInputSource::ExtIdleNotify || source == TInputSource::KdeIdle)
      FIdle = ybc::hook::TWaylandIdleWatcher::Start(source);
    else if (source == TInputSource::MutterIdleMonitor)
      FIdle = ybc::hook::TMutterIdleWatcher::Start();
    FInput = std::make_unique<ybc::hook::TActivityWatcher>(FIdle == nullptr);
    // The watcher says itself what it finds of the X display, now and later.
    if (FIdle != nullptr)
      std::fprintf(stderr, "YBOfficeHook: idle time from %s; key strokes and clicks are not counted\n",
                   platform::InputSourceName(source));
    else if (FInput->HasDisplay() && platform::wayland::SessionRunning())
      std::fputs("YBOfficeHook: input from XInput 2; only what X programs receive is counted\n", stderr);
  }

  TYBCHookInfo Take() {
    if (FIdle == nullptr) return FInput->Take();
    TYBCHookInfo info{};
    info.LastInputTick = FIdle->LastInputTick();
    return info;
  }

  bool ProhibitHotkeys(bool prohibit) { return FInput->ProhibitHotkeys(prohibit); }

 private:
  std::unique_ptr<ybc::hook::IIdleWatcher> FIdle;  // nil: XInput 2 counts and times the input
  std::unique_ptr<ybc::hook::TActivityWatcher> FInput;
};

THook* Hook = nullptr;

__attribute__((constructor)) void HookAttach() {
  try {
    Hook = new THook();
  } catch (...) {
    platform::ReportPassedOver("YBOfficeHook", "starting the watchers");
    Hook = nullptr;
  }
}

__attribute__((destructor)) void HookDetach() { delete std::exchange(Hook, nullptr); }

}  // namespace

extern "C" int32_t YBCGetHookInfo(TYBCHookInfo* info) {
  if (info == nullptr) return 0;
  *info = TYBCHookInfo{};
  try {
    if (Hook != nullptr)
      *info = Hook->Take();
    else
      info->LastInputTick = platform::SystemTicks().Now();
    return 1;
  } catch (...) {
    platform::ReportPassedOver("YBOfficeHook", "YBCGetHookInfo");
    return 0;
  }
}

extern "C" int32_t YBCProhibitHotkey(int32_t prohibit) {
  try {
    return Hook != nullptr && Hook->ProhibitHotkeys(prohibit != 0) ? 1 : 0;
  } catch (...) {
    platform::ReportPassedOver("YBOfficeHook", "YBCProhibitHotkey");
    return 0;
  }
}
