// A monitor described by a small text file, for tests and demonstrations. Lines "key=value"
// with the keys supported, settable, minimum, maximum and brightness; "#" starts a comment.
// The file is read on every call, so it may be edited while the program runs.
#pragma once

#include <string>

#include "monitor/backend.h"

namespace ybc::monitor {

class TFileBackend final : public TMonitorBackend {
 public:
  explicit TFileBackend(std::string path) : FPath(std::move(path)) {}

  std::optional<TYBCMonitorCaps> Capabilities(YBCMonitorHandle monitor) override;
  std::optional<TBrightness> Brightness(YBCMonitorHandle monitor) override;
  bool SetBrightness(YBCMonitorHandle monitor, uint32_t value) override;

 private:
  std::string FPath;
};

}  // namespace ybc::monitor
