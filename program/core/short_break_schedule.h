// Short eye breaks between rests: every few minutes of work a card asks the user to look into
// the distance for some seconds. Ticks and inputs in, decisions out: no timer, no database, no
// windows; the activity and rest model shows the card when this says so.
#pragma once

#include <cstdint>
#include <functional>

#include "core/short_break_plan.h"

namespace office {

// What holds a due short break back, besides a call.
struct TShortBreakHolds {
  bool RestDue = false;     // the rest is due (offered, or itself held back)
  bool Resting = false;     // a rest on the rest screen or away from the computer goes on
  bool FullScreen = false;  // a full-screen program defers reminders
  bool Paused = false;      // the user paused reminders
};

class TShortBreakSchedule {
 public:
  // Switching on starts counting from now; a new interval counts from the last break.
  void SetPlan(const TShortBreakPlan& plan, uint32_t now);
  const TShortBreakPlan& Plan() const { return FPlan; }
  void SetDeferOnCall(bool value) { FDeferOnCall = value; }
  // A work stretch begins (the program started, a rest ended): the next short break comes a
  // whole interval later.
  void Restart(uint32_t now);
  // After a flush: time away of at least a short break's length counts as one.
  void Flushed(uint32_t lastInput, uint32_t now);
  // Every timer tick: true when the card is to be shown now (the next one then counts from
  // its end). A due break that was held is looked at again only on a flush tick, so sleeping
  // until the flush decides as ticking does; the call is asked only of a due break.
  bool Check(uint32_t now, bool flushTick, const TShortBreakHolds& holds, const std::function<bool()>& callActive);
  // The timer ticks that may pass before a short break can fall due; kNever while none can
  // (off, or due and held: then the flush looks again).
  int QuietTicks(uint32_t now, uint32_t clockScale) const;
  static constexpr int kNever = 1 << 30;
  // Whether one is due and waits for what holds it.
  bool Waiting() const { return FWaiting; }

 private:
  // Milliseconds of the tick counter until the next one falls due; zero when due.
  uint32_t MillisecondsUntilDue(uint32_t now) const;

  TShortBreakPlan FPlan;
  bool FDeferOnCall = true;
  bool FWaiting = false;
  uint32_t FBase = 0;  // the work since this tick counts towards the next short break
};

}  // namespace office
