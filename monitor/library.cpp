// The library's three exports over the first backend that applies.
#include <mutex>

#include "monitor/backend.h"
#include "monitor/monitor_common.h"

namespace {

std::mutex BackendLock;

// Chosen on first use; the caller holds BackendLock.
ybc::monitor::TMonitorBackend* Backend() {
  static const std::unique_ptr<ybc::monitor::TMonitorBackend> backend = ybc::monitor::ChooseBackend();
  return backend.get();
}

}  // namespace

extern "C" int32_t YBCGetMonitorCapabilities(YBCMonitorHandle monitor, TYBCMonitorCaps* caps) {
  if (caps == nullptr) return 0;
  *caps = TYBCMonitorCaps{};
  try {
    std::lock_guard lock(BackendLock);
    auto* backend = Backend();
    const auto found = backend != nullptr ? backend->Capabilities(monitor) : std::nullopt;
    if (!found) return 0;
    *caps = *found;
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t YBCGetMonitorBrightness(YBCMonitorHandle monitor, uint32_t* minimum, uint32_t* current,
                                           uint32_t* maximum) {
  for (uint32_t* out : {minimum, current, maximum}) {
    if (out != nullptr) *out = 0;
  }
  if (minimum == nullptr || current == nullptr || maximum == nullptr) return 0;
  try {
    std::lock_guard lock(BackendLock);
    auto* backend = Backend();
    const auto brightness = backend != nullptr ? backend->Brightness(monitor) : std::nullopt;
    if (!brightness) return 0;
    *minimum = brightness->Minimum;
    *current = brightness->Current;
    *maximum = brightness->Maximum;
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t YBCSetMonitorBrightness(YBCMonitorHandle monitor, uint32_t value) {
  try {
    std::lock_guard lock(BackendLock);
    auto* backend = Backend();
    return backend != nullptr && backend->SetBrightness(monitor, value) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
