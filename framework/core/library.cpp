// The library's start and end sequences and its single export.
//
// The end sequence is the only teardown. When a process calls exit() with the library still
// loaded, the exit handlers destroy every function-local static before this library's
// destructor function runs, so nothing the end sequence uses is such a static: the relay,
// the registry and what they reach are never destroyed by static destruction
// (platform::NeverDestroyed); the end sequence empties them.
#include <memory>
#include <thread>

#include "base/sync_helper.h"
#include "core/registry.h"
#include "platform/error_throttle.h"
#include "platform/never_destroyed.h"

namespace {

std::unique_ptr<TYBCSyncHelper>& Relay() {
  static platform::NeverDestroyed<std::unique_ptr<TYBCSyncHelper>> relay;
  return relay.Get();
}

__attribute__((constructor)) void LibraryAttach() {
  ybc::Registry().Load();
  Relay() = std::make_unique<TYBCSyncHelper>();
}

__attribute__((destructor)) void LibraryDetach() {
  Relay().reset();
  ybc::Registry().Unload();
}

}  // namespace

extern "C" void YBC_CALL YBCQueryInterface(IYBCInterface** intf, int32_t kind) {
  if (intf == nullptr) return;
  try {
    IYBCInterface* result = ybc::Registry().Query(kind).Detach();
    IYBCInterface* previous = *intf;
    *intf = result;
    if (previous != nullptr) previous->Release();
  } catch (...) {
    // Nothing crosses the boundary; the variable keeps what it held.
    platform::ReportPassedOver("YBCFramework", "YBCQueryInterface");
  }
}
