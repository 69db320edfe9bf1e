/*
 * Converts between calendar parts, whole milliseconds since 1899-12-30, and the framework's double
 * date-time. Conversions between parts and doubles both go through milliseconds, and LocalNow
 * chains the local clock through both.
 */
#include "base/date_time.h"

#include <QDateTime>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace ybc {

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::chrono::sys_days kEpoch{std::chrono::year{1899} / 12 / 30};

// Rounds toward minus infinity, unlike plain division: FloorDiv(-1, 86400000) is -1, where / gives
// 0.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

int64_t PartsToMilliseconds(const DateTimeParts& parts) {
  const std::chrono::year_month_day date{std::chrono::year{parts.Year}, std::chrono::month{parts.Month},
                                         std::chrono::day{parts.Day}};
  // ok() rejects days a month lacks, such as February 30.
  if (parts.Year < 1 || parts.Year > 9999 || !date.ok()) throw std::invalid_argument("invalid date");
  if (parts.Hour > 23 || parts.Minute > 59 || parts.Second > 59 || parts.Millisecond > 999) {
    throw std::invalid_argument("invalid time of day");
  }
  // Example: 1900-01-01 12:00 is 2 days after the epoch, so the result is 2 × 86400000 + 43200000
  // = 216000000.
  const int64_t days = (std::chrono::sys_days(date) - kEpoch).count();
  return days * kMillisecondsPerDay + ((int64_t(parts.Hour) * 60 + parts.Minute) * 60 + parts.Second) * 1000 +
         parts.Millisecond;
}

DateTimeParts MillisecondsToParts(int64_t milliseconds) {
  const int64_t days = FloorDiv(milliseconds, kMillisecondsPerDay);
  // Floor division keeps time between 0 and 86399999, even before the epoch.
  int64_t time = milliseconds - days * kMillisecondsPerDay;
  const std::chrono::year_month_day date{kEpoch + std::chrono::days(days)};
  DateTimeParts parts;
  parts.Year = uint16_t(int(date.year()));
  parts.Month = uint16_t(unsigned(date.month()));
  parts.Day = uint16_t(unsigned(date.day()));
  parts.Millisecond = uint16_t(time % 1000);
  time /= 1000;
  parts.Second = uint16_t(time % 60);
  time /= 60;
  parts.Minute = uint16_t(time % 60);
  parts.Hour = uint16_t(time / 60);
  return parts;
}

double MillisecondsToDateTime(int64_t milliseconds) {
  const int64_t days = FloorDiv(milliseconds, kMillisecondsPerDay);
  const double fraction = double(milliseconds - days * kMillisecondsPerDay) / kMillisecondsPerDay;
  // Example: -64800000 ms gives days -1 and fraction 0.25, so -1.25; 216000000 gives 2.5.
  return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

int64_t DateTimeToMilliseconds(double dateTime) {
  const double days = std::trunc(dateTime);
  // The absolute value is taken because the fraction counts forward on both sides of zero;
  // rounding to the nearest millisecond absorbs floating-point error.
  const int64_t time = std::llround(std::fabs(dateTime - days) * kMillisecondsPerDay);
  return int64_t(days) * kMillisecondsPerDay + time;
}

double LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return MillisecondsToDateTime(
      PartsToMilliseconds({uint16_t(date.year()), uint16_t(date.month()), uint16_t(date.day()), uint16_t(time.hour()),
                           uint16_t(time.minute()), uint16_t(time.second()), uint16_t(time.msec())}));
}

}  // namespace ybc
