// Termination signals and clock sets reach the event loop; real signals, a real clock set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_application.h"
#include "platform/session_watch.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::PumpFor;
using ybc::test::PumpUntil;

std::atomic<int> gEarlierHandlerCalls{0};
void EarlierHandler(int) { ++gEarlierHandlerCalls; }

// The disposition a signal has right now.
void (*Disposition(int number))(int) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}

class TerminationSignals : public ::testing::Test {
 protected:
  void SetUp() override { ybc::test::EnsureCoreApplication(); }
};

TEST_F(TerminationSignals, FromAnotherProcessReachTheCallbackAndTheProcessLives) {
  std::vector<int> received;
  const auto watch = platform::WatchTerminationSignals([&](int number) { received.push_back(number); });
  const struct {
    int Number;
    const char* Name;
  } cases[] = {{SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}};
  for (const auto& c : cases) {
    const size_t before = received.size();
    auto sender = ChildProcess::Start({"kill", "-s", c.Name, std::to_string(getpid())});
    ASSERT_TRUE(sender);
    ASSERT_TRUE(PumpUntil([&] { return received.size() > before; })) << c.Name;
    EXPECT_EQ(received.back(), c.Number) << c.Name;
  }
  EXPECT_EQ(received.size(), std::size(cases)) << "each signal once";
}

TEST_F(TerminationSignals, TheEarlierDispositionComesBackWhenTheWatchGoes) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, &EarlierHandler);
  gEarlierHandlerCalls = 0;
  std::vector<int> received;
  auto watch = platform::WatchTerminationSignals([&](int number) { received.push_back(number); });
  raise(SIGHUP);
  ASSERT_TRUE(PumpUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(gEarlierHandlerCalls, 0) << "the watch had the signal alone";

  watch.reset();
  for (int number : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(Disposition(number), &EarlierHandler) << number;
  raise(SIGTERM);
  EXPECT_EQ(gEarlierHandlerCalls, 1);
  PumpFor(50ms);
  EXPECT_EQ(received.size(), 1u) << "nothing after the watch went";
  for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
}

TEST_F(TerminationSignals, OneWatchAtATime) {
  auto first = platform::WatchTerminationSignals([](int) {});
  EXPECT_THROW(platform::WatchTerminationSignals([](int) {}), std::logic_error);
  first.reset();
  int calls = 0;
  const auto second = platform::WatchTerminationSignals([&](int) { ++calls; });
  raise(SIGINT);
  EXPECT_TRUE(PumpUntil([&] { return calls == 1; })) << "a later watch works";
}

TEST_F(TerminationSignals, AWatchEndedByItsCallbackHearsNoMore) {
  std::vector<int> received;
  std::unique_ptr<platform::Watch> watch;
  watch = platform::WatchTerminationSignals([&](int number) {
    received.push_back(number);
    watch.reset();
  });
  // Both wait in the pipe before the loop reads them.
  raise(SIGTERM);
  raise(SIGHUP);
  ASSERT_TRUE(PumpUntil([&] { return !watch; }));
  PumpFor(50ms);
  EXPECT_EQ(received, std::vector<int>{SIGTERM});
  EXPECT_EQ(Disposition(SIGTERM), SIG_DFL);
}

// In a child process of its own: absorbing lasts for the rest of the process.
TEST_F(TerminationSignals, OnceAbsorbedFurtherSignalsNeitherReachTheWatchNorEndTheProcess) {
  EXPECT_EXIT(
      {
        int calls = 0;
        auto watch = platform::WatchTerminationSignals([&](int) { ++calls; });
        platform::AbsorbTerminationSignals();
        for (int number : {SIGTERM, SIGINT, SIGHUP}) raise(number);
        PumpFor(50ms);
        // The end goes on without the watch: a logout's second SIGTERM or SIGHUP meets no one.
        watch.reset();
        for (int number : {SIGTERM, SIGINT, SIGHUP}) raise(number);
        const bool ignored = Disposition(SIGTERM) == SIG_IGN && Disposition(SIGHUP) == SIG_IGN;
        std::exit(calls == 0 && ignored ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Whether anyone set the clock while this lived: the machine's own time service may, beside
// the test (seen on a busy machine).
class TOutsideSet {
 public:
  TOutsideSet() : FFd(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    itimerspec never{};
    never.it_value.tv_sec = std::numeric_limits<int32_t>::max();
    timerfd_settime(FFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr);
  }
  ~TOutsideSet() { close(FFd); }
  TOutsideSet(const TOutsideSet&) = delete;
  TOutsideSet& operator=(const TOutsideSet&) = delete;
  bool Happened() const {
    uint64_t expirations = 0;
    return read(FFd, &expirations, sizeof(expirations)) < 0 && errno == ECANCELED;
  }

 private:
  int FFd;
};

TEST(ClockSet, EverySetOfTheClockIsReported) {
  ybc::test::EnsureCoreApplication();
  if (geteuid() != 0) GTEST_SKIP() << "setting the clock needs root (CAP_SYS_TIME); run as root to test this";
  int sets = 0;
  std::unique_ptr<platform::Watch> watch;
  // A quiet while counts only when nobody else set the clock in it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int before = sets;
    const TOutsideSet outside;
    if (!watch) watch = platform::WatchClockSet([&] { ++sets; });
    PumpFor(100ms);
    if (outside.Happened()) continue;
    EXPECT_EQ(sets, before) << "a running clock is not a set clock";
    break;
  }
  sets = 0;
  for (int round = 1; round <= 2; ++round) {
    // Set to the time it is: any set counts, and nobody else's clock moves.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (clock_settime(CLOCK_REALTIME, &now) != 0) {
      ASSERT_EQ(errno, EPERM);
      GTEST_SKIP() << "this root may not set the clock (no CAP_SYS_TIME)";
    }
    EXPECT_TRUE(PumpUntil([&] { return sets >= round; })) << "round " << round;
  }
  const TOutsideSet outside;
  PumpFor(50ms);
  if (!outside.Happened()) {
    EXPECT_EQ(sets, 2) << "once per set";
  }
}

}  // namespace
