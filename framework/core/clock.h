// The settable clock (unitYBCClock): a base moment plus the ticks elapsed since it was taken,
// so it follows the tick counter rather than later changes of the system clock.
#pragma once

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "platform/mutex.h"
#include "platform/tick_source.h"

class TYBCClock final : public TYBCInterfacedObject<IYBCClock> {
 public:
  // Starts at the local wall-clock time; the tick source must outlive the clock.
  explicit TYBCClock(const platform::ITickSource& ticks);

  YBCResult YBC_CALL GetDate(uint16_t* year, uint16_t* month, uint16_t* day) override;
  YBCResult YBC_CALL GetDateTime(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour, uint16_t* minute,
                                 uint16_t* second, uint16_t* millisecond) override;
  YBCResult YBC_CALL GetTime(uint16_t* hour, uint16_t* minute, uint16_t* second, uint16_t* millisecond) override;
  YBCResult YBC_CALL SetDate(uint16_t year, uint16_t month, uint16_t day) override;
  YBCResult YBC_CALL SetDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                 uint16_t second, uint16_t millisecond) override;
  YBCResult YBC_CALL SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond) override;

 private:
  // The current reading in milliseconds since 1899-12-30.
  int64_t Reading() const YBC_EXCLUDES(FLock);
  // Makes the given moment (milliseconds since 1899-12-30) the reading at the current tick.
  void Rebase(int64_t moment) YBC_EXCLUDES(FLock);

  const platform::ITickSource& FTicks;
  // The shared clock is read by the task thread while the program may set it.
  mutable ybc::TYBCMutex FLock;
  double FBaseTime YBC_GUARDED_BY(FLock);
  uint32_t FBaseTick YBC_GUARDED_BY(FLock);
};
