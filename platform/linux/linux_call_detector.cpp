/*
 * Counts a call as active when a microphone is being recorded or a camera scan cannot rule out
 * camera use.
 */
#include "platform/linux/linux_call_detector.h"

#include <utility>

#include "platform/linux/sound_capture.h"

namespace platform {

LinuxCallDetector::LinuxCallDetector(CallDetectorSettings settings)
    : FSettings(std::move(settings)), FCameras(FSettings.DeviceFolder) {}

bool LinuxCallDetector::CallActive() {
  // Every call records a microphone, so the cheap question comes first.
  const std::optional<bool> recording = SoundServerRecording(FSettings.SoundServerTimeout);
  // When the sound server gives no answer, the sound card folder is checked instead.
  if (recording ? *recording : SoundCardCapturing(FSettings.SoundCardFolder)) return true;
  const auto deadline = std::chrono::steady_clock::now() + FSettings.CameraScanBudget;
  // Any camera answer other than NotInUse, within the scan budget, counts as a call.
  return FCameras.Continue(deadline) != CameraScan::Answer::NotInUse;
}

ICallDetector& SystemCallDetector() {
  // Built with default settings on first use and then shared by every caller.
  static LinuxCallDetector detector;
  return detector;
}

}  // namespace platform
