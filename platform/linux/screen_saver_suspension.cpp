/*
 * Keeps the screen from blanking for as long as one object lives, in two independent ways. It
 * suspends the X server's saver through a display connection of its own, and asks the session's
 * org.freedesktop.ScreenSaver service for an inhibition, keeping the returned cookie. Either part
 * may fail alone; ServerSuspended and SessionInhibited tell which took effect. The destructor
 * undoes only what succeeded: it releases the cookie first, then lifts the suspension.
 */
#include "platform/screen_saver_suspension.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <optional>

#include <X11/Xlib.h>  // after Qt's headers
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

struct TDisplayCloser {
  void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Each bus call blocks for up to two seconds, both in the constructor and in the destructor.
constexpr int kBusTimeoutMs = 2000;

class TScreenSaverSuspension final : public ScreenSaverSuspension {
 public:
  TScreenSaverSuspension(const QString& application, const QString& reason) {
    SuspendServer();
    InhibitSession(application, reason);
  }
  ~TScreenSaverSuspension() override {
    if (FCookie) {
      QDBusMessage release = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
      release << *FCookie;
      QDBusConnection::sessionBus().call(release, QDBus::Block, kBusTimeoutMs);
    }
    if (FServerSuspended) {
      // The suspension is lifted on the same connection that set it, and XSync waits until the
      // server has handled the request before FDisplay closes.
      XScreenSaverSuspend(FDisplay.get(), False);
      XSync(FDisplay.get(), False);
    }
  }

  bool ServerSuspended() const override { return FServerSuspended; }
  bool SessionInhibited() const override { return FCookie.has_value(); }

 private:
  void SuspendServer() {
    // The suspension lasts as long as this connection.
    FDisplay.reset(XOpenDisplay(nullptr));
    int eventBase = 0;
    int errorBase = 0;
    if (!FDisplay || !XScreenSaverQueryExtension(FDisplay.get(), &eventBase, &errorBase)) return;
    XScreenSaverSuspend(FDisplay.get(), True);
    XSync(FDisplay.get(), False);
    FServerSuspended = true;
  }

  void InhibitSession(const QString& application, const QString& reason) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    request << application << reason;
    const QDBusMessage reply = bus.call(request, QDBus::Block, kBusTimeoutMs);
    // A cookie results only from a plain reply with exactly one argument that converts to an
    // unsigned integer; otherwise SessionInhibited stays false.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return;
    bool ok = false;
    const uint cookie = reply.arguments().first().toUInt(&ok);
    if (ok) FCookie = cookie;
  }

  std::unique_ptr<Display, TDisplayCloser> FDisplay;
  bool FServerSuspended = false;
  std::optional<uint> FCookie;
};

}  // namespace

std::unique_ptr<ScreenSaverSuspension> SuspendScreenSaver(const QString& application, const QString& reason) {
  return std::make_unique<TScreenSaverSuspension>(application, reason);
}

}  // namespace platform
