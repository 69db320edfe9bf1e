// logind's PrepareForSleep signal and a "delay" inhibitor lock on the system bus, through
// sd-bus: the lock is a file descriptor that logind waits on before the machine sleeps;
// closing it lets the machine go.
#include "platform/sleep_watch.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/linux/file_descriptor.h"

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// A call to logind waits at most two seconds (the bus counts in microseconds).
constexpr uint64_t kCallTimeoutUs = 2'000'000;

struct TBusCloser {
  void operator()(sd_bus* bus) const noexcept { sd_bus_flush_close_unref(bus); }
};
struct TSlotUnref {
  void operator()(sd_bus_slot* slot) const noexcept { sd_bus_slot_unref(slot); }
};

class TSleepWatch final : public Watch {
 public:
  TSleepWatch(QString who, std::function<void(bool)> onSleep) : FWho(std::move(who)), FOnSleep(std::move(onSleep)) {}
  TSleepWatch(const TSleepWatch&) = delete;
  TSleepWatch& operator=(const TSleepWatch&) = delete;
  ~TSleepWatch() override { *FAlive = false; }

  // False when the system bus or logind cannot be reached.
  bool Start() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) return false;
    FBus.reset(bus);
    if (sd_bus_set_method_call_timeout(bus, kCallTimeoutUs) < 0) return false;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus, &slot, kService, kPath, kManager, "PrepareForSleep", &TSleepWatch::Announced, this) <
        0) {
      return false;
    }
    FSlot.reset(slot);
    if (!TakeDelayLock()) return false;
    FNotifier = std::make_unique<QSocketNotifier>(sd_bus_get_fd(bus), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Process(); });
    return true;
  }

 private:
  static int Announced(sd_bus_message* message, void* watch, sd_bus_error*) {
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0) {
      static_cast<TSleepWatch*>(watch)->FAnnounced.push_back(sleeping != 0);
    }
    return 0;
  }

  // The callback may end the watch: it runs only once sd-bus is done with a round. A call made
  // meanwhile (the lock taken again) may have queued more, so rounds go on until none is left.
  void Process() {
    const auto alive = FAlive;
    const auto onSleep = FOnSleep;
    for (;;) {
      while (sd_bus_process(FBus.get(), nullptr) > 0) {
      }
      if (FAnnounced.empty()) return;
      for (const bool sleeping : std::exchange(FAnnounced, {})) {
        if (sleeping) {
          // Held until the program is ready, then let go: the machine may sleep.
          const auto lock = std::move(FLock);
          onSleep(true);
        } else {
          TakeDelayLock();
          onSleep(false);
        }
        if (!*alive) return;
      }
    }
  }

  bool TakeDelayLock() {
    sd_bus_message* reply = nullptr;
    const QByteArray who = FWho.toUtf8();
    int fd = -1;
    const bool taken = sd_bus_call_method(FBus.get(), kService, kPath, kManager, "Inhibit", nullptr, &reply, "ssss",
                                          "sleep", who.constData(), "正在保存统计数据", "delay") >= 0 &&
                       sd_bus_message_read(reply, "h", &fd) >= 0;
    // The descriptor belongs to the reply: a copy of our own outlives it.
    if (taken) FLock = std::make_unique<FileDescriptor>(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
    sd_bus_message_unref(reply);
    return taken && FLock->Get() >= 0;
  }

  QString FWho;
  std::function<void(bool)> FOnSleep;
  std::unique_ptr<sd_bus, TBusCloser> FBus;
  std::unique_ptr<sd_bus_slot, TSlotUnref> FSlot;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::unique_ptr<FileDescriptor> FLock;
  std::vector<bool> FAnnounced;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Watch> WatchSleep(const QString& who, std::function<void(bool sleeping)> onSleep) {
  auto watch = std::make_unique<TSleepWatch>(who, std::move(onSleep));
  if (!watch->Start()) return nullptr;
  return watch;
}

}  // namespace platform
