/*
 * Chooses the monitor backend: a non-empty YBC_MONITOR_FILE selects the file backend; otherwise
 * the backlight backend is used when it found a device, and otherwise TDdcBackend::Create decides.
 */
#include <cstdlib>

#include "monitor/backend.h"
#include "monitor/backlight_backend.h"
#include "monitor/ddc_backend.h"
#include "monitor/file_backend.h"

namespace ybc::monitor {

std::unique_ptr<TMonitorBackend> ChooseBackend() {
  if (const char* file = std::getenv("YBC_MONITOR_FILE"); file != nullptr && *file != '\0') {
    return std::make_unique<TFileBackend>(file);
  }
  if (auto backlight = std::make_unique<TBacklightBackend>(); backlight->Available()) return backlight;
  return TDdcBackend::Create();
}

}  // namespace ybc::monitor
