// A real-time timer armed for the end of time with TFD_TIMER_CANCEL_ON_SET: it never expires,
// and a read fails with ECANCELED once the clock has been set. Arming it again clears that.
#include <sys/timerfd.h>

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/linux/file_descriptor.h"
#include "platform/session_watch.h"

namespace platform {

namespace {

bool ArmUntilTheClockIsSet(int timer) {
  itimerspec never{};
  never.it_value.tv_sec = std::numeric_limits<time_t>::max();
  return ::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

class ClockSetWatch final : public Watch {
 public:
  ClockSetWatch(std::function<void()> onSet, int timer) : FOnSet(std::move(onSet)), FTimer(timer) {
    if (FTimer.Get() < 0 || !ArmUntilTheClockIsSet(FTimer.Get())) {
      throw std::system_error(errno, std::generic_category(), "timerfd");
    }
    FNotifier = std::make_unique<QSocketNotifier>(FTimer.Get(), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Deliver(); });
  }

  ClockSetWatch(const ClockSetWatch&) = delete;
  ClockSetWatch& operator=(const ClockSetWatch&) = delete;

 private:
  void Deliver() {
    uint64_t expirations = 0;
    if (::read(FTimer.Get(), &expirations, sizeof(expirations)) >= 0 || errno != ECANCELED) return;
    // Until it is armed again the timer stays readable; a timer that cannot be armed would
    // wake the loop forever, so it is given up.
    if (!ArmUntilTheClockIsSet(FTimer.Get())) FNotifier->setEnabled(false);
    const auto onSet = FOnSet;
    onSet();
  }

  std::function<void()> FOnSet;
  FileDescriptor FTimer;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

std::unique_ptr<Watch> WatchClockSet(std::function<void()> onSet) {
  return std::make_unique<ClockSetWatch>(std::move(onSet),
                                         ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
}

}  // namespace platform
