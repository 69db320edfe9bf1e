// Date-times as the program counts them: days since 1899-12-30, the time of day as the
// fraction; a day number is the integer part (2012-01-01 is day 40909).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>

namespace office {

inline constexpr double kMillisecondsPerDay = 86400000.0;

double DateTimeOf(const QDateTime& local);
QDateTime LocalDateTimeOf(double dateTime);
int64_t DayNumber(double dateTime);
int64_t DayNumberOf(const QDate& date);
QDate DateOfDayNumber(int64_t day);
double AddSeconds(double dateTime, int64_t seconds);

// A clock time in the locale's short time format, hours and minutes only (some locales, C
// among them, put seconds into their short format).
QString ShortTimeText(const QTime& time, const QLocale& locale);

// The wall clock of the day, the only place the model reads calendar time from.
class IDayClock {
 public:
  virtual ~IDayClock() = default;
  // The current local date-time.
  virtual double Now() const = 0;
};

class TSystemDayClock final : public IDayClock {
 public:
  double Now() const override;
};

}  // namespace office
