/*
 * Checks the conversion between calendar dates and the day-number date-time, where 1899-12-30 is
 * day 0 and the fraction is the time of day. It also checks that the system day clock reads the
 * local time, bracketed by two reads of the current date-time.
 */
#include <gtest/gtest.h>

#include "core/office_date.h"

namespace {

TEST(DateTime, DayNumbersAndFractions) {
  EXPECT_EQ(office::DayNumberOf(QDate(2012, 1, 1)), 40909);
  EXPECT_EQ(office::DayNumberOf(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(office::DateOfDayNumber(40909), QDate(2012, 1, 1));
  const double noon = office::DateTimeOf(QDateTime(QDate(2012, 1, 1), QTime(12, 0)));
  EXPECT_DOUBLE_EQ(noon, 40909.5);
  EXPECT_EQ(office::DayNumber(noon), 40909);
  // One millisecond before midnight is still a fraction below 1, so the day number truncates to
  // 40909 and does not round up to the next day.
  EXPECT_EQ(office::DayNumber(office::DateTimeOf(QDateTime(QDate(2012, 1, 1), QTime(23, 59, 59, 999)))), 40909);
  EXPECT_EQ(office::LocalDateTimeOf(40909.75), QDateTime(QDate(2012, 1, 1), QTime(18, 0)));
  EXPECT_EQ(office::LocalDateTimeOf(office::AddSeconds(40909.5, 3661)), QDateTime(QDate(2012, 1, 1), QTime(13, 1, 1)));
  // Going back 43201 seconds from noon is 12 hours and 1 second, which gives 23:59:59 on the day
  // before.
  EXPECT_EQ(office::LocalDateTimeOf(office::AddSeconds(40909.5, -43201)),
            QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59)));
}

TEST(DateTime, SystemClockIsTheLocalTime) {
  const double before = office::DateTimeOf(QDateTime::currentDateTime());
  const double now = office::TSystemDayClock().Now();
  const double after = office::DateTimeOf(QDateTime::currentDateTime());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
