// Whether the user is in a call, so that a rest does not interrupt it.
#pragma once

namespace platform {

class ICallDetector {
 public:
  virtual ~ICallDetector() = default;
  // True while a camera or a microphone is in use. Looks only at whether a device is in use,
  // never at what it records; returns within a few milliseconds.
  virtual bool CallActive() = 0;
};

// The detector of the user's own session.
ICallDetector& SystemCallDetector();

}  // namespace platform
