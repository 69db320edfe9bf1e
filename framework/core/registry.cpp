#include "registry.h"

#include "clock.h"
#include "data/data.h"
#include "tasks/internet.h"
#include "tick_source.h"
#include "utils.h"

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

void TYBCRegistry::Load() {
  // 1. The framework lock is ready with the registry itself.
  // 2. Utilities.
  Utils = MakeObject<TYBCUtils, IYBCUtils>();
  // 3. The shared clock, which starts at this moment.
  Clock = MakeObject<TYBCClock, IYBCClock>(platform::SystemTicks());
  // 4. The internet service.
  Internet = MakeObject<TYBCInternet, IYBCInternet>();
}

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
    case YBC_KIND_CLOCK:
      return AsRoot(MakeObject<TYBCClock, IYBCClock>(platform::SystemTicks()));
    default:
      return {};
  }
}

}  // namespace ybc
