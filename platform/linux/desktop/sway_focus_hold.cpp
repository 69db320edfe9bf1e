// sway's IPC (the i3 protocol on $SWAYSOCK): a message is "i3-ipc", its payload's length and
// type as 32-bit numbers, then the JSON payload. Subscribed events come the same way with the
// type's high bit set.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/desktop_session.h"

namespace platform {

namespace {

// The numeric i3 IPC message types for RUN_COMMAND and SUBSCRIBE.
constexpr uint32_t kRunCommand = 0;
constexpr uint32_t kSubscribe = 2;
const QByteArray kMagic("i3-ipc");
// Focus changes that come together are answered once.
constexpr int kSettleMs = 100;

// Pulls focus back to a window of process pid whose title starts with titlePrefix whenever a focus
// event leaves that process. It waits kSettleMs first, so a burst of focus events leads to one
// command.
class TSwayFocusHold final : public Watch {
 public:
  // The command uses sway criteria: the pid, plus a title regex anchored at its start.
  TSwayFocusHold(int socket, pid_t pid, const QString& titlePrefix)
      : FSocket(socket),
        FPid(pid),
        FCommand(QStringLiteral("[pid=%1 title=\"^%2\"] focus").arg(pid).arg(titlePrefix).toUtf8()) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    // Each start of the single-shot timer pushes the command later, so only the last of several
    // close events sends it.
    QObject::connect(&FSettle, &QTimer::timeout, [this] { Send(kRunCommand, FCommand); });
    FNotifier = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Read(); });
  }
  ~TSwayFocusHold() override {
    FNotifier.reset();
    close(FSocket);
  }

  bool Subscribe() { return Send(kSubscribe, "[\"window\",\"workspace\"]"); }

 private:
  bool Send(uint32_t type, const QByteArray& payload) {
    QByteArray message = kMagic;
    // The length and the type go out in host byte order.
    const uint32_t header[2] = {uint32_t(payload.size()), type};
    message.append(reinterpret_cast<const char*>(header), sizeof(header));
    message.append(payload);
    // A partial write counts as failure.
    return write(FSocket, message.constData(), size_t(message.size())) == message.size();
  }

  void Read() {
    char buffer[65536];
    const ssize_t got = read(FSocket, buffer, sizeof(buffer));
    // At end of stream or on error the notifier is turned off, so the event loop is not woken
    // again; the watch stays but does nothing.
    if (got <= 0) {
      FNotifier->setEnabled(false);
      return;
    }
    FPending.append(buffer, int(got));
    const int headerSize = int(kMagic.size() + 2 * sizeof(uint32_t));
    // Example: the header is 14 bytes (6 of magic plus two 4-byte numbers), so a 30-byte payload
    // needs 44 buffered bytes. With fewer, the loop waits for the next read.
    while (FPending.size() >= headerSize) {
      uint32_t header[2];
      std::memcpy(header, FPending.constData() + kMagic.size(), sizeof(header));
      if (FPending.size() < headerSize + int(header[0])) break;
      const QByteArray payload = FPending.mid(headerSize, int(header[0]));
      FPending.remove(0, headerSize + int(header[0]));
      // Only events, marked by the high bit, are examined; replies to commands and to the
      // subscription are dropped.
      if ((header[1] & 0x80000000u) != 0 && FocusLeftUs(payload)) FSettle.start();
    }
  }

  // A focus event whose new focus (the window, or the workspace now current) holds no window
  // of ours.
  bool FocusLeftUs(const QByteArray& payload) const {
    // Malformed JSON gives an empty object, which has no change field, so the result is false.
    const QJsonObject event = QJsonDocument::fromJson(payload).object();
    if (event.value(QStringLiteral("change")).toString() != QStringLiteral("focus")) return false;
    // Window events carry the focused container, and workspace events carry the current workspace.
    const QJsonValue focused = event.contains(QStringLiteral("container")) ? event.value(QStringLiteral("container"))
                                                                           : event.value(QStringLiteral("current"));
    return !Holds(focused);
  }
  // Searches the node and its tiled and floating children recursively.
  bool Holds(const QJsonValue& node) const {
    const QJsonObject object = node.toObject();
    if (object.value(QStringLiteral("pid")).toInteger() == FPid) return true;
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const auto& child : object.value(QLatin1String(children)).toArray()) {
        if (Holds(child)) return true;
      }
    }
    return false;
  }

  int FSocket;
  pid_t FPid;
  QByteArray FCommand;
  QByteArray FPending;
  QTimer FSettle;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

// Gives nil when SWAYSOCK is unset, empty or too long for sun_path, when the socket cannot be made
// or connected, or when subscribing fails.
std::unique_ptr<Watch> HoldSwayFocus(pid_t pid, const QString& titlePrefix) {
  const char* path = std::getenv("SWAYSOCK");
  const std::size_t length = path != nullptr ? std::strlen(path) : 0;
  // The length has to leave room for the terminating zero byte.
  if (length == 0 || length >= sizeof(sockaddr_un::sun_path)) return nullptr;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return nullptr;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path, length);  // the rest stays zero
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(socket);
    return nullptr;
  }
  auto hold = std::make_unique<TSwayFocusHold>(socket, pid, titlePrefix);
  if (!hold->Subscribe()) return nullptr;
  return hold;
}

}  // namespace platform
