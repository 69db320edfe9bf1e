// The call detector of Linux: a camera held open by one of the user's processes, or a
// microphone recording through the sound server (the sound cards' capture states when no
// server answers).
#pragma once

#include <QString>
#include <chrono>

#include "platform/call_detector.h"
#include "platform/linux/camera_scan.h"

namespace platform {

struct CallDetectorSettings {
  QString DeviceFolder = QStringLiteral("/dev");  // cameras are its video* entries
  QString SoundCardFolder = QStringLiteral("/proc/asound");
  std::chrono::milliseconds SoundServerTimeout{20};
  // Time one check may spend looking for a camera; a longer walk goes on at the next check.
  std::chrono::microseconds CameraScanBudget{2000};
};

class LinuxCallDetector final : public ICallDetector {
 public:
  explicit LinuxCallDetector(CallDetectorSettings settings = {});
  // While a walk for cameras is unfinished the answer is true: a rest waits a moment longer
  // rather than interrupting a call.
  bool CallActive() override;

 private:
  CallDetectorSettings FSettings;
  CameraScan FCameras;
};

}  // namespace platform
