// The chime of a rest's begin and end: off unless switched on, never during a call.
#include "office_db_fixture.h"

namespace office::test {
namespace {

// Counts chimes by giving the model a PlayChime that only increments Chimes.
class OfficeChimeTest : public OfficeDBTest {
 protected:
  // Each call replaces Model with a new one over a fresh copy of the fixture's context, so a test
  // can check what outlives a model.
  TYBCOfficeDB& MakeWithChime() {
    TYBCOfficeDBContext context = Context();
    context.PlayChime = [this] { ++Chimes; };
    Model = std::make_unique<TYBCOfficeDB>(std::move(context));
    return *Model;
  }
  int Chimes = 0;
};

TEST_F(OfficeChimeTest, OffByDefaultAndNothingIsAsked) {
  MakeWithChime();
  EXPECT_FALSE(Model->ChimeEnabled());
  Model->StartRest(true);
  ASSERT_EQ(Windows.RestScreens.size(), 1u);
  EXPECT_EQ(Chimes, 0);
  EXPECT_EQ(Calls.Queries, 0) << "no call is looked for without a chime to play";
}

TEST_F(OfficeChimeTest, ARestBeginsAndEndsWithAChimeUnlessACallGoesOn) {
  struct TCase {
    const char* Name;
    bool InCall;
    int32_t ScreenResult;
    int Chimes;
  };
  // The countdown running out chimes at begin and end. A stop by the user chimes only at the
  // begin. While a call goes on, neither chimes.
  const TCase cases[] = {
      {"countdown ran out", false, TFakeWindows::kClosedByCountdown, 2},
      {"stopped by the user, who is there", false, kRestStoppedByUser, 1},
      {"in a call", true, TFakeWindows::kClosedByCountdown, 0},
  };
  for (const TCase& c : cases) {
    MakeWithChime();
    Model->SetChimeEnabled(true);
    Calls.InCall = c.InCall;
    // Runs while the rest screen is shown, so it checks the begin chime has already played by
    // then.
    Windows.OnRestScreen = [&](uint16_t) {
      EXPECT_EQ(Chimes, c.InCall ? 0 : 1) << c.Name << ": the chime comes as the rest begins";
      return c.ScreenResult;
    };
    Chimes = 0;
    Model->StartRest(true);
    EXPECT_EQ(Chimes, c.Chimes) << c.Name;
    Model.reset();
    // Fresh fake windows for each case, so rest screens and handlers do not carry over.
    Windows = TFakeWindows();
  }
}

TEST_F(OfficeChimeTest, TheSettingIsStoredAndAFailingCallDetectorKeepsItQuiet) {
  MakeWithChime();
  Model->SetChimeEnabled(true);
  Model.reset();
  MakeWithChime();
  ASSERT_TRUE(Model->ChimeEnabled()) << "stored";
  // A failing call detector does not stop the rest: no chime plays, and the failure is reported
  // once.
  Calls.Failure = "the sound server went away";
  Model->StartRest(true);
  EXPECT_EQ(Windows.RestScreens.size(), 1u) << "the rest goes on";
  EXPECT_EQ(Chimes, 0);
  EXPECT_EQ(Reports.size(), 1) << "said once";
  Model->SetChimeEnabled(false);
  Model.reset();
  MakeWithChime();
  EXPECT_FALSE(Model->ChimeEnabled());
}

}  // namespace
}  // namespace office::test
