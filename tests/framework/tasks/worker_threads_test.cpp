// The task workers that the end sequence waits for.
#include "tasks/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, JoinAllWaitsForRunningWorkersAndWhatTheyOwn) {
  ybc::TYBCWorkerThreads workers;
  std::atomic<int> ended{0};
  auto owned = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = owned;
  for (int i = 0; i < 3; ++i)
    workers.Start([&ended, owned, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * i));
      ++ended;
    });
  owned.reset();
  EXPECT_TRUE(workers.JoinAll(10s));
  EXPECT_EQ(ended.load(), 3);
  EXPECT_TRUE(watch.expired()) << "a worker's body is gone once it is joined";
}

TEST(WorkerThreads, AWorkerThatDoesNotEndIsLetGoAfterTheLimit) {
  // Never destroyed, as the process's own: a worker let go may touch it as it ends.
  static auto& workers = *new ybc::TYBCWorkerThreads;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> ended{false};
  workers.Start([released, &ended] {
    released.wait();
    ended = true;
  });
  workers.Start([] {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(workers.JoinAll(200ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(ended.load());

  // Let go, it still ends and is counted as ended.
  release.set_value();
  EXPECT_TRUE(workers.JoinAll(10s));
  EXPECT_TRUE(ended.load());
}

TEST(WorkerThreads, WithoutWorkersJoinAllReturnsAtOnce) {
  ybc::TYBCWorkerThreads workers;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(workers.JoinAll(10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
