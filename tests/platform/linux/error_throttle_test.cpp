// An error passed over is said once per message and period, on the clock the throttle is given.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/error_throttle.h"
#include "stderr_capture.h"

namespace {

using namespace std::chrono_literals;
using platform::ErrorThrottle;

class ErrorThrottleTest : public ::testing::Test {
 protected:
  // The clock reads FNow on each call, so a test moves time by assigning to FNow; each message's
  // period is 60 seconds.
  ErrorThrottle FThrottle{60s, [this] { return FNow; }};
  ErrorThrottle::Clock::time_point FNow{1h};
};

TEST_F(ErrorThrottleTest, EachMessageIsSaidOncePerPeriod) {
  struct Step {
    std::chrono::seconds At;
    const char* Message;
    bool Said;
    unsigned Held;  // the count handed back when said
  };
  // Traced: "a" is said at 0 s, which starts its period; the calls at 1 s and 59 s are held, so at
  // 60 s, when the period has just run out, it is said with 2 held. A period restarts when the
  // message is said ("a" at 60 s, then at 120 s), and each message keeps its own, so "b", said at
  // 1 s, is said again at 61 s.
  const Step steps[] = {
      {0s, "a", true, 0},  {1s, "a", false, 0},  {1s, "b", true, 0},    {59s, "a", false, 0}, {60s, "a", true, 2},
      {61s, "b", true, 0}, {61s, "a", false, 0}, {119s, "a", false, 0}, {120s, "a", true, 2}, {500s, "a", true, 0},
  };
  const auto start = FNow;
  for (const Step& step : steps) {
    FNow = start + step.At;
    // Starts at 99 so that a count the throttle never writes would show; it is checked only when
    // the message is said.
    unsigned held = 99;
    EXPECT_EQ(FThrottle.Admit(step.Message, &held), step.Said) << step.Message << " at " << step.At.count() << " s";
    if (step.Said) {
      EXPECT_EQ(held, step.Held) << step.Message << " at " << step.At.count() << " s";
    }
  }
}

TEST_F(ErrorThrottleTest, TheMessagesRememberedAreBounded) {
  // Fills the throttle with kMessages distinct messages, each said once; no held count is asked
  // for here.
  for (std::size_t i = 0; i < ErrorThrottle::kMessages; ++i) ASSERT_TRUE(FThrottle.Admit(std::to_string(i)));
  EXPECT_FALSE(FThrottle.Admit("one too many")) << "held back while every remembered one is in its period";
  // Sixty seconds on, every remembered message's period has run out, so a new message gets a
  // place.
  FNow += 60s;
  EXPECT_TRUE(FThrottle.Admit("one too many")) << "the old ones made room once their period passed";
}

TEST(ReportPassedOver, SaysTheErrorOnceAndNamesWhoPassedItOver) {
  ybc::test::StderrCapture capture;
  ASSERT_TRUE(capture.Capturing());
  for (int i = 0; i < 3; ++i) {
    try {
      throw std::runtime_error("disk full");
    } catch (...) {
      // Reports the exception being handled: a standard exception shows its message, and three
      // reports of the same one give a single line.
      platform::ReportPassedOver("YBOfficeTest", "the timer step");
    }
  }
  try {
    throw 7;
  } catch (...) {
    // A thrown int is not a standard exception, so it gets the fixed wording instead of a message.
    platform::ReportPassedOver("YBOfficeTest", "the timer step");
  }
  capture.Restore();
  EXPECT_EQ(capture.Text(),
            "YBOfficeTest: the timer step failed (disk full); going on\n"
            "YBOfficeTest: the timer step failed (an error that is not a standard exception); going on\n");
}

}  // namespace
