// Whether an application records from a microphone: asked of the sound server, or read from
// the sound cards' capture states when no server answers. Nothing of the sound is read.
#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace platform {

// Asks the user's sound server (PulseAudio, or PipeWire through its PulseAudio service)
// whether a recording stream runs on a source that is not the monitor of an output. Nothing
// when no server answers within the timeout; never starts a server.
std::optional<bool> SoundServerRecording(std::chrono::milliseconds timeout);

// Whether a capture device under the sound card folder (/proc/asound in the system) is
// running: card*/pcm*c/sub*/status reads "state: RUNNING".
bool SoundCardCapturing(const QString& cardFolder);

}  // namespace platform
