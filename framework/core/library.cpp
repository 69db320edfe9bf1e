// The library's start and end sequences and its single export.
#include <memory>
#include <thread>

#include "base/sync_helper.h"
#include "core/registry.h"

namespace {

std::unique_ptr<TYBCSyncHelper>& Relay() {
  static std::unique_ptr<TYBCSyncHelper> relay;
  return relay;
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
  }
}
