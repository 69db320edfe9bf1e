#include "registry.h"

#include "data/data.h"

namespace ybc {

namespace {

template <class I>
ComPtr<IYBCInterface> AsRoot(const ComPtr<I>& service) {
  return service ? service.template Query<IYBCInterface>() : ComPtr<IYBCInterface>();
}

}  // namespace

TYBCRegistry& Registry() {
  static TYBCRegistry registry;
  return registry;
}

void TYBCRegistry::Load() {}

void TYBCRegistry::Unload() {
  Clock.Reset();
  Config.Reset();
  MasterDatabase.Reset();
  Debugger.Reset();
  Internet.Reset();
  Manager.Reset();
  Utils.Reset();
}

ComPtr<IYBCInterface> TYBCRegistry::Query(int32_t kind) const {
  switch (kind) {
    case YBC_KIND_CONFIG:
    case YBC_KIND_CONFIG2:
      return AsRoot(Config);
    case YBC_KIND_INTERNET:
      return AsRoot(Internet);
    case YBC_KIND_DEBUGGER:
      return AsRoot(Debugger);
    case YBC_KIND_UTILS:
      return AsRoot(Utils);
    case YBC_KIND_MANAGER:
      return AsRoot(Manager);
    case YBC_KIND_DATA:
      return AsRoot(CreateData());
    default:
      return {};
  }
}

}  // namespace ybc
