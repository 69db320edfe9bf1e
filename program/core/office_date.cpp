/*
 * Converts between QDateTime and the program's day-count doubles measured from kEpoch, and formats
 * short clock times. Conversions take the local date and time as they are.
 */
#include "core/office_date.h"

#include <QRegularExpression>
#include <cmath>

namespace office {

namespace {

const QDate kEpoch(1899, 12, 30);

}  // namespace

double DateTimeOf(const QDateTime& local) {
  // For example, 2012-01-01 12:00 gives 40909.5.
  return double(kEpoch.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

QDateTime LocalDateTimeOf(double dateTime) {
  const double day = std::floor(dateTime);
  // Milliseconds are rounded, then capped, so a fraction rounding up to a full day stays on its
  // date and yields a valid QTime.
  const auto ms = std::min<int64_t>(std::llround((dateTime - day) * kMillisecondsPerDay), 86399999);
  return QDateTime(kEpoch.addDays(int64_t(day)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// trunc rounds toward zero, unlike the floor in LocalDateTimeOf, so the two disagree for negative
// date-times.
int64_t DayNumber(double dateTime) { return int64_t(std::trunc(dateTime)); }

int64_t DayNumberOf(const QDate& date) { return kEpoch.daysTo(date); }

QDate DateOfDayNumber(int64_t day) { return kEpoch.addDays(day); }

double AddSeconds(double dateTime, int64_t seconds) { return dateTime + double(seconds) / 86400.0; }

double TSystemDayClock::Now() const { return DateTimeOf(QDateTime::currentDateTime()); }

QString ShortTimeText(const QTime& time, const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  // The seconds field and the separator before it.
  static const QRegularExpression seconds(QStringLiteral("[^hHmaAp\\s]?s+"));
  format.remove(seconds);
  return locale.toString(time, format.trimmed());
}

}  // namespace office
