// The rest screen runs a nested event loop while the model's StartRest waits for it: the
// model's timer and the exercises counted on the screen enter the model meanwhile.
#include "office_db_fixture.h"

namespace office::test {
namespace {

class RestReentrancyTest : public OfficeDBTest {
 protected:
  // A software rest after twenty minutes of work whose screen stays up for Minutes, with the
  // timer ticking throughout and one exercise counted half-way; the screen closes with Result.
  void RestWithTicksAndAnExercise(uint32_t minutes, int32_t result) {
    Make();
    Run(20 * kMinute, 10000);
    Windows.OnRestScreen = [this, minutes, result](uint16_t) {
      Run(minutes * kMinute / 2, 500);
      Model->AddExercise();
      Run(minutes * kMinute / 2, 500);
      EXPECT_TRUE(Model->SoftwareResting()) << "the rest is on while the screen is up";
      EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 0) << "nothing recorded while the screen is up";
      return result;
    };
    Model->StartRest(true);
  }
};

TEST_F(RestReentrancyTest, ARestStoppedByTheUserIsRecordedOnceWithTheExerciseOfItsScreen) {
  // Longer than the interval: a nested tick that took a rest as due would open another.
  RestWithTicksAndAnExercise(61, kRestStoppedByUser);
  EXPECT_EQ(Windows.RestScreens.size(), 1u) << "no second rest screen";
  EXPECT_EQ(Windows.PopupsCreated, 0) << "no reminder while resting";
  EXPECT_FALSE(Model->SoftwareResting());
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Day(kFirstDay)["RestTime"], 61 * int64_t(kMinute));
  EXPECT_EQ(Day(kFirstDay)["Exercise"], 1);
  EXPECT_EQ(Model->SecondsUntilRest(), 3600) << "the next interval starts at the rest's end";

  Run(5 * kMinute);
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1) << "later flushes record it no more";
  EXPECT_EQ(Day(kFirstDay)["Exercise"], 1);
  EXPECT_EQ(Windows.RestScreens.size(), 1u);
}

TEST_F(RestReentrancyTest, ARestWhoseCountdownRanOutIsRecordedOnceWhenTheUserIsBack) {
  RestWithTicksAndAnExercise(5, TFakeWindows::kClosedByCountdown);
  EXPECT_TRUE(Model->SoftwareResting()) << "until the first input after the screen";
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 0);
  EXPECT_EQ(Day(kFirstDay)["Exercise"], 1);

  Flush();  // the user works again
  EXPECT_FALSE(Model->SoftwareResting());
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Day(kFirstDay)["Exercise"], 1) << "counted once";
  Run(5 * kMinute);
  EXPECT_EQ(Day(kFirstDay)["RestSoftware"], 1);
  EXPECT_EQ(Windows.RestScreens.size(), 1u);
  EXPECT_EQ(Windows.PopupsCreated, 0);
}

}  // namespace
}  // namespace office::test
