// Date-times as they cross the framework: a double counting days since 1899-12-30 with the
// time of day as the fraction. Arithmetic is done on whole milliseconds.
#pragma once

#include <cstdint>

namespace ybc {

struct DateTimeParts {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Milliseconds since 1899-12-30 00:00 of valid parts (years 1 to 9999); throws
// std::invalid_argument otherwise.
int64_t PartsToMilliseconds(const DateTimeParts& parts);
DateTimeParts MillisecondsToParts(int64_t milliseconds);

// Before 1899-12-30 the integer part counts days back while the fraction still counts the
// time of day forward, so -1.25 is 1899-12-29 06:00.
double MillisecondsToDateTime(int64_t milliseconds);
int64_t DateTimeToMilliseconds(double dateTime);

// The local wall-clock time, with milliseconds.
double LocalNow();

}  // namespace ybc
