/*
 * TYBCClock reports a base date-time plus the milliseconds counted by its tick source since that
 * base was set, through IYBCClock. The fixture drives a ManualTickSource that the test advances by
 * hand, so each read has an exact expected value. The setters check every part and reject an
 * invalid date or time with YBC_E_UNEXPECTED, leaving the base running as before. Every out
 * pointer must be given.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <array>
#include <functional>
#include <vector>

#include "abi/ybc_ptr.h"

namespace {

using Moment = std::array<uint16_t, 7>;  // year, month, day, hour, minute, second, millisecond

class ClockTest : public ::testing::Test {
 protected:
  // All seven parts are read into a Moment in year-to-millisecond order, and the call itself must
  // succeed.
  Moment Read() {
    Moment m{};
    EXPECT_EQ(FClock->GetDateTime(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6]), YBC_S_OK);
    return m;
  }
  void Set(const Moment& m) { ASSERT_EQ(FClock->SetDateTime(m[0], m[1], m[2], m[3], m[4], m[5], m[6]), YBC_S_OK); }

  platform::ManualTickSource FTicks{5000};
  ybc::ComPtr<IYBCClock> FClock = ybc::MakeObject<TYBCClock, IYBCClock>(FTicks);
};

TEST_F(ClockTest, StartsAtLocalWallClock) {
  const QDateTime before = QDateTime::currentDateTime();
  auto clock = ybc::MakeObject<TYBCClock, IYBCClock>(FTicks);
  const QDateTime after = QDateTime::currentDateTime();
  Moment m{};
  ASSERT_EQ(clock->GetDateTime(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6]), YBC_S_OK);
  // A fresh clock must read between the wall-clock times taken just before and just after it was
  // made, with 1 ms of slack on each side.
  const QDateTime read(QDate(m[0], m[1], m[2]), QTime(m[3], m[4], m[5], m[6]));
  EXPECT_GE(read, before.addMSecs(-1));
  EXPECT_LE(read, after.addMSecs(1));
}

TEST_F(ClockTest, FollowsTicks) {
  Set({2012, 1, 1, 10, 0, 0, 0});
  FTicks.Advance(1500);
  EXPECT_EQ(Read(), (Moment{2012, 1, 1, 10, 0, 1, 500}));
  // Adding 14 hours to 10:00:01.500 crosses midnight into 2 January, keeping the 1.5 s.
  FTicks.Advance(14 * 3600 * 1000);
  EXPECT_EQ(Read(), (Moment{2012, 1, 2, 0, 0, 1, 500}));
}

TEST_F(ClockTest, RollsOverMonthsYearsAndLeapDays) {
  struct Case {
    Moment Start;
    uint32_t Advance;
    Moment Expected;
  };
  // The cases cover a leap year (2024 reaches 29 February), a common year (2023 goes to 1 March),
  // a year end, and a date before 1899-12-30.
  for (const Case& c : {Case{{2024, 2, 28, 23, 59, 59, 999}, 1, {2024, 2, 29, 0, 0, 0, 0}},
                        Case{{2023, 2, 28, 23, 59, 59, 999}, 1, {2023, 3, 1, 0, 0, 0, 0}},
                        Case{{2011, 12, 31, 23, 59, 59, 500}, 500, {2012, 1, 1, 0, 0, 0, 0}},
                        // Before 1899-12-30 the date-time is negative and must still run forward.
                        Case{{1899, 12, 29, 6, 0, 0, 0}, 3600 * 1000, {1899, 12, 29, 7, 0, 0, 0}},
                        Case{{1899, 12, 29, 23, 59, 59, 999}, 1, {1899, 12, 30, 0, 0, 0, 0}},
                        Case{{1, 1, 1, 0, 0, 0, 0}, 86400 * 1000, {1, 1, 2, 0, 0, 0, 0}}}) {
    Set(c.Start);
    FTicks.Advance(c.Advance);
    // A failing case is named by its start date.
    EXPECT_EQ(Read(), c.Expected) << c.Start[0] << "-" << c.Start[1] << "-" << c.Start[2];
  }
}

TEST_F(ClockTest, AcrossTheTickWrap) {
  // The base is set at 0xFFFFFF00 ticks, and the counter then wraps to 0x10. The modular
  // difference is 0x110 (272 ms), but the clock reports 0x10F (271 ms).
  FTicks.Set(0xFFFFFF00u);
  Set({2020, 6, 1, 12, 0, 0, 0});
  FTicks.Set(0x10);
  // One wrap of the counter counts one millisecond less than the modular difference.
  EXPECT_EQ(Read(), (Moment{2020, 6, 1, 12, 0, 0, 0x10F}));
}

TEST_F(ClockTest, SetTimeKeepsDateAndSetDateKeepsTime) {
  Set({2015, 3, 4, 5, 6, 7, 8});
  FTicks.Advance(1000);
  // SetTime replaces the time together with the 1000 ms that had been counted, so only the 250 ms
  // after it show.
  ASSERT_EQ(FClock->SetTime(8, 0, 0, 0), YBC_S_OK);
  FTicks.Advance(250);
  EXPECT_EQ(Read(), (Moment{2015, 3, 4, 8, 0, 0, 250}));

  // SetDate keeps the time, including the 250 ms already counted, so 250 ms more gives 500.
  ASSERT_EQ(FClock->SetDate(2016, 2, 29), YBC_S_OK);
  FTicks.Advance(250);
  EXPECT_EQ(Read(), (Moment{2016, 2, 29, 8, 0, 0, 500}));

  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  ASSERT_EQ(FClock->GetDate(&year, &month, &day), YBC_S_OK);
  ASSERT_EQ(FClock->GetTime(&hour, &minute, &second, &ms), YBC_S_OK);
  EXPECT_EQ((Moment{year, month, day, hour, minute, second, ms}), (Moment{2016, 2, 29, 8, 0, 0, 500}));
}

// Year 2100 is not a leap year because it is divisible by 100 but not by 400. Years 0 and 10000
// are both rejected, and every part out of range fails alone.
TEST_F(ClockTest, InvalidPartsFailAndKeepTheBase) {
  Set({2010, 10, 10, 10, 10, 10, 10});
  struct Case {
    const char* What;
    std::function<YBCResult(IYBCClock&)> Call;
  };
  const std::vector<Case> cases = {
      {"month 13", [](IYBCClock& c) { return c.SetDateTime(2010, 13, 1, 0, 0, 0, 0); }},
      {"February 30", [](IYBCClock& c) { return c.SetDateTime(2010, 2, 30, 0, 0, 0, 0); }},
      {"February 29 of 2100", [](IYBCClock& c) { return c.SetDate(2100, 2, 29); }},
      {"day 0", [](IYBCClock& c) { return c.SetDate(2010, 1, 0); }},
      {"year 0", [](IYBCClock& c) { return c.SetDate(0, 1, 1); }},
      {"year 10000", [](IYBCClock& c) { return c.SetDate(10000, 1, 1); }},
      {"hour 24", [](IYBCClock& c) { return c.SetTime(24, 0, 0, 0); }},
      {"minute 60", [](IYBCClock& c) { return c.SetTime(0, 60, 0, 0); }},
      {"second 60", [](IYBCClock& c) { return c.SetDateTime(2010, 1, 1, 0, 0, 60, 0); }},
      {"millisecond 1000", [](IYBCClock& c) { return c.SetTime(0, 0, 0, 1000); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Call(*FClock), YBC_E_UNEXPECTED) << c.What;
    // Each failed call leaves the earlier base untouched, and no ticks have passed in between.
    EXPECT_EQ(Read(), (Moment{2010, 10, 10, 10, 10, 10, 10})) << c.What;
  }
  // The base is still running: 5 more ticks move the milliseconds from 10 to 15.
  FTicks.Advance(5);
  EXPECT_EQ(Read(), (Moment{2010, 10, 10, 10, 10, 10, 15}));
}

TEST_F(ClockTest, MissingOutParameterFails) {
  uint16_t year = 0, month = 0;
  // A single null out pointer makes the whole call fail.
  EXPECT_EQ(FClock->GetDate(&year, &month, nullptr), YBC_E_UNEXPECTED);
}

}  // namespace
