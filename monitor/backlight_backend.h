// The laptop panel's backlight under /sys/class/backlight, in percent (1 to 100; 0 would
// switch some panels off). It is written through logind, so no root rights are needed; a
// brightness file the user may write is written directly when logind refuses. Every monitor
// handle means the built-in panel.
#pragma once

#include <functional>
#include <string>

#include "monitor/backend.h"

namespace ybc::monitor {

// Asks the session manager to set a backlight device (by name) to a raw value.
using TBacklightWriter = std::function<bool(const std::string& device, uint32_t raw)>;

// Sets the backlight through logind's SetBrightness on the caller's session.
bool SetBacklightThroughLogind(const std::string& device, uint32_t raw);

class TBacklightBackend final : public TMonitorBackend {
 public:
  // Picks the panel's device below Root (firmware before platform before raw interfaces).
  explicit TBacklightBackend(std::string root = "/sys/class/backlight",
                             TBacklightWriter writer = SetBacklightThroughLogind);

  // A usable device was found.
  bool Available() const { return !FDevice.empty(); }
  const std::string& Device() const { return FDevice; }

  std::optional<TYBCMonitorCaps> Capabilities(YBCMonitorHandle monitor) override;
  std::optional<TBrightness> Brightness(YBCMonitorHandle monitor) override;
  bool SetBrightness(YBCMonitorHandle monitor, uint32_t value) override;

 private:
  std::string FRoot;
  TBacklightWriter FWriter;
  std::string FDevice;
};

}  // namespace ybc::monitor
