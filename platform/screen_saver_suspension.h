// Keeping the screen saver away while the rest screen is shown.
#pragma once

#include <QString>
#include <memory>

namespace platform {

// Keeps the screen saver from starting while it lives. Both requests it makes belong to its
// own connections, so they also end with the process, however it ends.
class ScreenSaverSuspension {
 public:
  virtual ~ScreenSaverSuspension() = default;
  // The X server's screen saver is suspended for this client (MIT-SCREEN-SAVER).
  virtual bool ServerSuspended() const = 0;
  // The session bus's org.freedesktop.ScreenSaver service holds an inhibition of ours.
  virtual bool SessionInhibited() const = 0;
};

// Suspends the server's screen saver and, when the session bus has a screen saver service,
// asks it to inhibit too (application and reason are what it shows). Neither is an error when
// missing; each call to the service gives up after two seconds.
std::unique_ptr<ScreenSaverSuspension> SuspendScreenSaver(const QString& application, const QString& reason);

}  // namespace platform
