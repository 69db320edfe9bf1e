/*
 * ybc::Synchronize runs a callable on the main thread. A call from the main thread runs at once,
 * while a call from another thread is queued and blocks its caller until the main thread's event
 * loop handles it. Queued calls travel through a TYBCSyncHelper relay: each fixture owns one, and
 * the suite first makes sure a QCoreApplication exists. PumpUntil drives the event loop until a
 * condition holds, and QueuedCalls reports how many calls are waiting. An exception thrown by the
 * callable reaches the caller, and once the relay is destroyed both waiting callers and later
 * callers get runtime_error.
 */
#include "base/sync_helper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core_application.h"

namespace {

using ybc::test::PumpUntil;

class SyncHelperTest : public ::testing::Test {
 protected:
  // The application is made once for the suite, before any fixture's relay is built.
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  // No test names the relay, but queued calls need it; the lifetime test below shows what callers
  // get without one.
  TYBCSyncHelper FRelay;
};

TEST_F(SyncHelperTest, BackgroundCallRunsOnLoadingThreadAndCallerWaits) {
  const auto mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ybc::Synchronize([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  // The request waits while the main thread is busy.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The main thread has not pumped its loop yet, so the worker is still blocked inside
  // Synchronize.
  EXPECT_FALSE(returned.load());
  ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
  worker.join();
  // The callable ran on the thread that runs the tests, not on the worker.
  EXPECT_EQ(ranOn, mainId);
}

TEST_F(SyncHelperTest, RequestsQueuedWhileBusyRunInOrderInOneWake) {
  std::vector<int> order;
  std::atomic<int> returned{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) {
    workers.emplace_back([&, i] {
      ybc::Synchronize([&, i] { order.push_back(i); });
      ++returned;
    });
    // The next worker starts once this one's call waits in the queue, so the order is known.
    // The loop is not pumped meanwhile: the main thread stays busy.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The test waits up to 30 s for this worker's call to join the queue, then checks that the
    // count is exactly i + 1.
    while (ybc::QueuedCalls() < size_t(i + 1) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ybc::QueuedCalls(), size_t(i + 1));
  }
  // An event type of 0 delivers every posted event, so one delivery runs all three queued calls in
  // queue order.
  QCoreApplication::sendPostedEvents(nullptr, 0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // The callables have already run, but the workers still need time to wake up and return.
  EXPECT_TRUE(PumpUntil([&] { return returned.load() == 3; }));
  for (auto& worker : workers) worker.join();
}

TEST_F(SyncHelperTest, ExceptionIsRaisedAgainInCallingThread) {
  std::atomic<bool> caught{false};
  std::string message;
  std::thread worker([&] {
    try {
      // The error is thrown on the main thread and raised again in this worker, with its message
      // kept.
      ybc::Synchronize([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& error) {
      message = error.what();
      caught = true;
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return caught.load(); }));
  worker.join();
  EXPECT_EQ(message, "boom");
}

TEST_F(SyncHelperTest, CallFromMainThreadRunsAtOnce) {
  bool ran = false;
  // On the main thread the call is made directly, so it completes with no pumping.
  ybc::Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace

namespace {

TEST(SyncHelperLifetime, CallersFailInsteadOfHangingOnceTheRelayIsGone) {
  // There is no fixture here, so the test owns a relay it can destroy while a request is waiting.
  ybc::test::EnsureCoreApplication();
  auto relay = std::make_unique<TYBCSyncHelper>();
  std::atomic<bool> failed{false};
  bool ran = false;
  std::thread worker([&] {
    try {
      ybc::Synchronize([&] { ran = true; });
    } catch (const std::runtime_error&) {
      failed = true;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The waiting caller gets runtime_error, and its callable never runs.
  relay.reset();  // as at library unload, with the request still waiting
  worker.join();
  EXPECT_TRUE(failed.load());
  EXPECT_FALSE(ran);
  // A call made after the relay is gone fails at once instead of waiting.
  std::thread late([&] { EXPECT_THROW(ybc::Synchronize([] {}), std::runtime_error); });
  late.join();
  // Any events still posted at this point are delivered before the test ends.
  QCoreApplication::sendPostedEvents(nullptr, 0);
}

}  // namespace
