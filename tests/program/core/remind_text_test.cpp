/*
 * Checks the reminder texts through tables of inputs and expected outputs: the sentence of
 * continuous work time, the countdown in whole seconds, and the timer text.
 */
#include <gtest/gtest.h>

#include "core/remind_text.h"

namespace {

TEST(RemindText, WorkTimeSentence) {
  // Leftover seconds are dropped and zero parts are left out. Under a minute there is no number at
  // all, and 2 hours 30 seconds gives hours only.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "您已经连续工作了，请注意休息。"},
      {59, "您已经连续工作了，请注意休息。"},
      {60, "您已经连续工作 1 分钟了，请注意休息。"},
      {40 * 60 + 59, "您已经连续工作 40 分钟了，请注意休息。"},
      {3600 + 5 * 60, "您已经连续工作 1 小时 5 分钟了，请注意休息。"},
      {2 * 3600, "您已经连续工作 2 小时了，请注意休息。"},
      {2 * 3600 + 30, "您已经连续工作 2 小时了，请注意休息。"},
      // Hours are taken as a 16-bit number.
      {65536u * 3600 + 3 * 3600 + 60, "您已经连续工作 3 小时 1 分钟了，请注意休息。"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(office::WorkTimeSentence(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(RemindText, CountdownShowsTheWholeSecondsLeftRoundedUp) {
  // 150 steps of 50 ms: 7.5 s show 8, the last second 1, the end 0.
  const std::pair<int, int> cases[] = {{150, 8}, {141, 8}, {140, 7}, {121, 7}, {120, 6},
                                       {21, 2},  {20, 1},  {1, 1},   {0, 0},   {-3, 0}};
  for (const auto& [steps, seconds] : cases) EXPECT_EQ(office::CountdownSeconds(steps, 50), seconds) << steps;
  // 15 steps of 200 ms is 3000 ms, exactly 3 seconds, with nothing to round up.
  EXPECT_EQ(office::CountdownSeconds(15, 200), 3);
}

TEST(RemindText, MinuteSecondTextShowsHoursFromAnHourOn) {
  // Below an hour the text is zero-padded mm:ss. From 3600 it is h:mm:ss with unpadded hours, so
  // 65535 gives 18:12:15. Negative values show as 00:00.
  const std::pair<int64_t, const char*> cases[] = {
      {300, "05:00"},  {299, "04:59"},    {59, "00:59"},     {0, "00:00"},        {-19, "00:00"},
      {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {65535, "18:12:15"}, {36000, "10:00:00"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(office::MinuteSecondText(seconds), QLatin1String(text)) << seconds;
}

}  // namespace
