// One way of reaching the monitors: a test file, the laptop backlight or DDC/CI.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "monitor/monitor_common.h"

namespace ybc::monitor {

struct TBrightness {
  uint32_t Minimum = 0;
  uint32_t Current = 0;
  uint32_t Maximum = 0;
};

class TMonitorBackend {
 public:
  virtual ~TMonitorBackend() = default;
  // Nothing when the monitor cannot be reached.
  virtual std::optional<TYBCMonitorCaps> Capabilities(YBCMonitorHandle monitor) = 0;
  virtual std::optional<TBrightness> Brightness(YBCMonitorHandle monitor) = 0;
  // The value is clamped to the monitor's range.
  virtual bool SetBrightness(YBCMonitorHandle monitor, uint32_t value) = 0;
};

inline uint32_t Clamp(uint32_t value, const TBrightness& range) {
  if (value < range.Minimum) return range.Minimum;
  if (value > range.Maximum) return range.Maximum;
  return value;
}

// The first backend that applies: the file named by YBC_MONITOR_FILE when that is set, else
// the laptop backlight, else DDC/CI monitors; nil when none does.
std::unique_ptr<TMonitorBackend> ChooseBackend();

}  // namespace ybc::monitor
