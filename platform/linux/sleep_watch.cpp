// logind's PrepareForSleep signal and a "delay" inhibitor lock on the system bus: the lock is a
// file descriptor that logind waits on before the machine sleeps; closing it lets it go.
#include "sleep_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kBusTimeoutMs = 2000;

class TSleepWatch final : public QObject, public Watch {
  Q_OBJECT

 public:
  TSleepWatch(QString who, std::function<void(bool)> onSleep)
      : FWho(std::move(who)), FOnSleep(std::move(onSleep)), FBus(QDBusConnection::systemBus()) {}

  // False when logind cannot be reached.
  bool Start() {
    if (!FBus.isConnected()) return false;
    if (!FBus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                      SLOT(PrepareForSleep(bool)))) {
      return false;
    }
    return TakeDelayLock();
  }

  ~TSleepWatch() override {
    FBus.disconnect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
  }

 private slots:
  void PrepareForSleep(bool sleeping) {
    // The callback may end the watch: nothing of it is touched afterwards.
    if (sleeping) {
      const auto onSleep = FOnSleep;
      const QDBusUnixFileDescriptor lock = std::exchange(FLock, {});
      onSleep(true);
      return;  // the lock's descriptor closes here: the machine may sleep
    }
    TakeDelayLock();
    const auto onSleep = FOnSleep;
    onSleep(false);
  }

 private:
  bool TakeDelayLock() {
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    request << QStringLiteral("sleep") << FWho << QStringLiteral("正在保存统计数据") << QStringLiteral("delay");
    const QDBusMessage reply = FBus.call(request, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return false;
    FLock = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
    return FLock.isValid();
  }

  QString FWho;
  std::function<void(bool)> FOnSleep;
  QDBusConnection FBus;
  QDBusUnixFileDescriptor FLock;
};

}  // namespace

std::unique_ptr<Watch> WatchSleep(const QString& who, std::function<void(bool sleeping)> onSleep) {
  auto watch = std::make_unique<TSleepWatch>(who, std::move(onSleep));
  if (!watch->Start()) return nullptr;
  return watch;
}

}  // namespace platform

#include "sleep_watch.moc"
