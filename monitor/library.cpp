// The library's three exports over the first backend that applies.
#include "monitor/backend.h"
#include "monitor/monitor_common.h"
#include "platform/error_throttle.h"
#include "platform/mutex.h"

namespace {

// One mutex serialises all three exports, including the first choice of backend.
ybc::TYBCMutex BackendLock;

// Chosen on first use.
ybc::monitor::TMonitorBackend* Backend() YBC_REQUIRES(BackendLock) {
  // Initialised once, on the first call under the lock. When it is null, every export reports
  // failure.
  static const std::unique_ptr<ybc::monitor::TMonitorBackend> backend = ybc::monitor::ChooseBackend();
  return backend.get();
}

}  // namespace

extern "C" int32_t YBCGetMonitorCapabilities(YBCMonitorHandle monitor, TYBCMonitorCaps* caps) {
  // A null caps pointer is refused, and the record is cleared before anything else, so every
  // failure leaves zeros.
  if (caps == nullptr) return 0;
  *caps = TYBCMonitorCaps{};
  // Exceptions must not cross the C boundary. They are reported through the throttle and turned
  // into 0.
  try {
    ybc::TYBCLock lock(BackendLock);
    auto* backend = Backend();
    const auto found = backend != nullptr ? backend->Capabilities(monitor) : std::nullopt;
    if (!found) return 0;
    *caps = *found;
    return 1;
  } catch (...) {
    platform::ReportPassedOver("YBOfficeMonitor", "YBCGetMonitorCapabilities");
    return 0;
  }
}

extern "C" int32_t YBCGetMonitorBrightness(YBCMonitorHandle monitor, uint32_t* minimum, uint32_t* current,
                                           uint32_t* maximum) {
  // Non-null outputs are zeroed even when another pointer is null and the call is refused.
  for (uint32_t* out : {minimum, current, maximum}) {
    if (out != nullptr) *out = 0;
  }
  if (minimum == nullptr || current == nullptr || maximum == nullptr) return 0;
  try {
    ybc::TYBCLock lock(BackendLock);
    auto* backend = Backend();
    const auto brightness = backend != nullptr ? backend->Brightness(monitor) : std::nullopt;
    if (!brightness) return 0;
    *minimum = brightness->Minimum;
    *current = brightness->Current;
    *maximum = brightness->Maximum;
    return 1;
  } catch (...) {
    platform::ReportPassedOver("YBOfficeMonitor", "YBCGetMonitorBrightness");
    return 0;
  }
}

extern "C" int32_t YBCSetMonitorBrightness(YBCMonitorHandle monitor, uint32_t value) {
  try {
    ybc::TYBCLock lock(BackendLock);
    auto* backend = Backend();
    // 1 only when a backend exists and its write succeeded.
    return backend != nullptr && backend->SetBrightness(monitor, value) ? 1 : 0;
  } catch (...) {
    platform::ReportPassedOver("YBOfficeMonitor", "YBCSetMonitorBrightness");
    return 0;
  }
}
