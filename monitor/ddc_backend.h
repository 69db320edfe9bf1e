// External monitors through DDC/CI with libddcutil, loaded at run time. Monitor handle i is
// the i-th display that ddcutil detects; brightness is the monitor's own VCP 0x10 value.
#pragma once

#include <memory>

#include "monitor/backend.h"

namespace ybc::monitor {

class TDdcBackend final : public TMonitorBackend {
 public:
  // Loads libddcutil and detects the displays; nil when there are none or no I2C devices.
  static std::unique_ptr<TDdcBackend> Create();
  ~TDdcBackend() override;

  std::optional<TYBCMonitorCaps> Capabilities(YBCMonitorHandle monitor) override;
  std::optional<TBrightness> Brightness(YBCMonitorHandle monitor) override;
  bool SetBrightness(YBCMonitorHandle monitor, uint32_t value) override;

 private:
  struct TLibrary;
  explicit TDdcBackend(std::unique_ptr<TLibrary> library);

  std::unique_ptr<TLibrary> FLibrary;
};

}  // namespace ybc::monitor
