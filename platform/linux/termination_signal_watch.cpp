// A self-pipe: the handler only writes the signal's number into a pipe that the event loop
// reads. signalfd would need the signals blocked in every thread, and threads that already
// run when the watch is made (the framework's) keep the mask they started with.
#include <sched.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "platform/linux/wake_pipe.h"
#include "platform/session_watch.h"

namespace platform {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The write end of the live watch's pipe, or -1; and how many handlers are using it now, so
// that the watch does not close it under a handler running on another thread.
std::atomic<int> gWriteEnd{-1};
std::atomic<int> gHandlersRunning{0};
// Set once the process has begun to end: the signals stay ignored.
std::atomic<bool> gAbsorbing{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

void WriteSignalNumber(int number) {
  const int savedErrno = errno;
  gHandlersRunning.fetch_add(1);
  const int fd = gWriteEnd.load();
  if (fd >= 0) {
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe drops the number: the loop is that far behind and has plenty to read.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  gHandlersRunning.fetch_sub(1);
  errno = savedErrno;
}

class TerminationSignalWatch final : public Watch {
 public:
  explicit TerminationSignalWatch(std::function<void(int)> onSignal) : FOnSignal(std::move(onSignal)) {
    if (!FPipe.Valid()) throw std::system_error(FPipe.Error(), std::generic_category(), "pipe2");
    int free = -1;
    if (!gWriteEnd.compare_exchange_strong(free, FPipe.WriteEnd())) {
      throw std::logic_error("termination signals are already watched");
    }
    struct sigaction action {};
    action.sa_handler = &WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &FPrevious[i]);
    FNotifier = std::make_unique<QSocketNotifier>(FPipe.ReadEnd(), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Deliver(); });
  }

  TerminationSignalWatch(const TerminationSignalWatch&) = delete;
  TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

  ~TerminationSignalWatch() override {
    *FAlive = false;
    if (!gAbsorbing.load()) {
      for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &FPrevious[i], nullptr);
    }
    gWriteEnd.store(-1);
    // A handler that read the old descriptor finishes with one non-blocking write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (gHandlersRunning.load() != 0 && std::chrono::steady_clock::now() < deadline) sched_yield();
  }

 private:
  void Deliver() {
    const auto alive = FAlive;
    // The callback may end the watch: call a copy, and stop once the watch is gone.
    const auto onSignal = FOnSignal;
    unsigned char numbers[64];
    for (;;) {
      const size_t count = FPipe.Take(numbers, sizeof(numbers));
      if (count == 0) return;
      for (size_t i = 0; i < count; ++i) {
        onSignal(numbers[i]);
        if (!*alive) return;
      }
    }
  }

  std::function<void(int)> FOnSignal;
  WakePipe FPipe;
  std::array<struct sigaction, kSignals.size()> FPrevious{};
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace

void AbsorbTerminationSignals() {
  gAbsorbing.store(true);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int number : kSignals) sigaction(number, &ignore, nullptr);
}

std::unique_ptr<Watch> WatchTerminationSignals(std::function<void(int)> onSignal) {
  return std::make_unique<TerminationSignalWatch>(std::move(onSignal));
}

}  // namespace platform
