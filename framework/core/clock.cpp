/*
 * Keeps a base date-time and the tick at which it was taken, both under FLock. Reading adds the
 * ticks elapsed since then to the base. Each setter takes the current reading, replaces some of
 * its parts and rebases at the current tick. The getters split one reading, so their parts always
 * agree.
 */
#include "core/clock.h"

#include "base/date_time.h"
#include "base/parameters.h"

using ybc::ClearOut;

// Base time and base tick are taken together, so the first reading is the local time at
// construction.
TYBCClock::TYBCClock(const platform::ITickSource& ticks)
    : FTicks(ticks), FBaseTime(ybc::LocalNow()), FBaseTick(ticks.Now()) {}

int64_t TYBCClock::Reading() const {
  ybc::TYBCLock lock(FLock);
  // The elapsed part is TickDiff from the base tick to now, so a base of 1000 ms read 250 ticks
  // later gives 1250.
  return ybc::DateTimeToMilliseconds(FBaseTime) + platform::TickDiff(FBaseTick, FTicks.Now());
}

void TYBCClock::Rebase(int64_t moment) {
  ybc::TYBCLock lock(FLock);
  FBaseTime = ybc::MillisecondsToDateTime(moment);
  FBaseTick = FTicks.Now();
}

YBCResult TYBCClock::GetDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  return ybc::Guard([&] {
    // One reading serves every part, so a call made across midnight never mixes the date of one
    // day with the time of the next.
    const ybc::DateTimeParts now = ybc::MillisecondsToParts(Reading());
    ClearOut(year) = now.Year;
    ClearOut(month) = now.Month;
    ClearOut(day) = now.Day;
  });
}

YBCResult TYBCClock::GetDateTime(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour, uint16_t* minute,
                                 uint16_t* second, uint16_t* millisecond) {
  return ybc::Guard([&] {
    const ybc::DateTimeParts now = ybc::MillisecondsToParts(Reading());
    ClearOut(year) = now.Year;
    ClearOut(month) = now.Month;
    ClearOut(day) = now.Day;
    ClearOut(hour) = now.Hour;
    ClearOut(minute) = now.Minute;
    ClearOut(second) = now.Second;
    ClearOut(millisecond) = now.Millisecond;
  });
}

YBCResult TYBCClock::GetTime(uint16_t* hour, uint16_t* minute, uint16_t* second, uint16_t* millisecond) {
  return ybc::Guard([&] {
    const ybc::DateTimeParts now = ybc::MillisecondsToParts(Reading());
    ClearOut(hour) = now.Hour;
    ClearOut(minute) = now.Minute;
    ClearOut(second) = now.Second;
    ClearOut(millisecond) = now.Millisecond;
  });
}

YBCResult TYBCClock::SetDate(uint16_t year, uint16_t month, uint16_t day) {
  return ybc::Guard([&] {
    // SetDate keeps the current time of day: set at 14:30 to another date, the clock reads that
    // date at 14:30 and runs on from there.
    ybc::DateTimeParts moment = ybc::MillisecondsToParts(Reading());
    moment.Year = year;
    moment.Month = month;
    moment.Day = day;
    Rebase(ybc::PartsToMilliseconds(moment));
  });
}

YBCResult TYBCClock::SetDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                 uint16_t second, uint16_t millisecond) {
  return ybc::Guard([&] { Rebase(ybc::PartsToMilliseconds({year, month, day, hour, minute, second, millisecond})); });
}

YBCResult TYBCClock::SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond) {
  return ybc::Guard([&] {
    // SetTime likewise keeps the current date and replaces only the time of day.
    ybc::DateTimeParts moment = ybc::MillisecondsToParts(Reading());
    moment.Hour = hour;
    moment.Minute = minute;
    moment.Second = second;
    moment.Millisecond = millisecond;
    Rebase(ybc::PartsToMilliseconds(moment));
  });
}
