// The pipe that wakes a thread out of poll.
#include "platform/linux/wake_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace {

bool Readable(const platform::WakePipe& pipe, int timeoutMs) {
  pollfd wait{pipe.ReadEnd(), POLLIN, 0};
  return ::poll(&wait, 1, timeoutMs) == 1 && (wait.revents & POLLIN) != 0;
}

TEST(WakePipe, AWakeFromAnotherThreadEndsAPollAndTheBytesArriveInOrder) {
  const platform::WakePipe pipe;
  ASSERT_TRUE(pipe.Valid());
  EXPECT_EQ(pipe.Error(), 0);
  EXPECT_FALSE(Readable(pipe, 0));
  std::thread waker([&] {
    pipe.Wake(15);
    pipe.Wake(2);
  });
  // Generous: only a machine that stalls for a minute fails it.
  EXPECT_TRUE(Readable(pipe, 60000));
  waker.join();
  unsigned char bytes[4] = {};
  ASSERT_EQ(pipe.Take(bytes, sizeof(bytes)), 2u);
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(pipe.Take(bytes, sizeof(bytes)), 0u);
}

TEST(WakePipe, AFullPipeNeverBlocksAWakeAndDrainEmptiesIt) {
  const platform::WakePipe pipe;
  ASSERT_TRUE(pipe.Valid());
  // More than a pipe holds: the extra wake-ups are dropped, the writer goes on.
  for (int i = 0; i < 200000; ++i) pipe.Wake();
  EXPECT_TRUE(Readable(pipe, 0));
  pipe.Drain();
  EXPECT_FALSE(Readable(pipe, 0));
  pipe.Wake();
  EXPECT_TRUE(Readable(pipe, 0));
}

}  // namespace
