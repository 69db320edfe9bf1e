// The work schedule on the 32-bit tick counter: when the next rest falls due, postponing it,
// rests taken on the rest screen and rests detected from idle time, and what holds a due rest
// back. Ticks and inputs in, decisions out: no timer, no database, no windows; the activity
// and rest model acts on what it decides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/rest_plan.h"

namespace office {

// Questions the schedule asks only when their answer counts: a call detector is not polled
// while the user works, and the windows are asked only what a decision needs.
struct TScheduleProbe {
  std::function<bool()> PopupUp;        // the rest reminder popup is showing
  std::function<bool()> CallActive;     // a call goes on
  std::function<bool()> ModalWindowUp;  // a modal window (the rest screen) is up
};

// What the rest check of one timer tick decided.
struct TTickDecision {
  // A due rest began or stopped waiting for a call: the tray renews its display.
  bool ScheduleChanged = false;
  // The rest is due and nothing holds it: offer it.
  bool OfferRest = false;
  // A pause of the reminders ran out at this tick.
  bool PauseEnded = false;
};

// The milliseconds a flush adds to the day.
struct TFlushTimes {
  uint32_t Computer = 0;
  uint32_t Operation = 0;  // up to the last input, none while a rest screen's rest lasts
};

// A rest that a flush found over; the model records it, then calls EndRest.
struct TEndedRest {
  bool Natural = false;
  uint32_t Start = 0;
  uint32_t End = 0;  // the user's first input, or the flush itself when final
  bool ScheduleChanged = false;
  int64_t Milliseconds() const;
};

class TOfficeSchedule {
 public:
  // Every timer tick: true on each twentieth (every 10 seconds), when the statistics are due.
  bool CountTick();
  // The timer ticks that may pass before one of them can decide something: up to the tick of
  // the next flush, or to the first tick at or after the rest falls due; while a rest is due,
  // one (the popup, a call), or up to the flush when only a flush or news of the full-screen
  // program can free it. A tick is 500 ms of real time, while the tick counter runs
  // clockScale times as fast (the end-to-end tests' fast clock).
  int QuietTicks(uint32_t now, uint32_t clockScale) const;
  // Ticks that passed with nothing to decide, never reaching the tick of a flush.
  void SkipTicks(int count);
  // A new work stretch from now, as at the model's start.
  void Start(uint32_t now);
  void SetPlan(const TYBCRestPlan& plan) { FPlan = plan; }

  // After the flush of a tick: whether a rest is due and what holds it back.
  TTickDecision CheckRest(uint32_t now, const TScheduleProbe& probe);
  // Whole seconds of work left before the next rest; zero or less when it is due.
  int64_t SecondsUntilRest(uint32_t now) const;
  // The same in milliseconds, for the time of day it falls due at.
  int64_t MillisecondsUntilRest(uint32_t now) const;
  uint32_t WorkSeconds(uint32_t now) const;
  bool CanPostpone(uint32_t now) const;
  // Moves the next rest on by the seconds, never to sooner than the seconds from now; false
  // when the schedule lies ahead already (postponed before).
  bool Postpone(uint16_t seconds, uint32_t now);

  // The times since the last flush; the last input is kept for a wake-up.
  TFlushTimes MeasureFlush(uint32_t lastInput, uint32_t now);
  // After the flush's statistics are written: a natural rest may begin, a rest may be over.
  std::optional<TEndedRest> Flushed(uint32_t lastInput, uint32_t now, bool final, const TScheduleProbe& probe);
  // The recorded rest is over: the next work stretch starts at its end.
  void EndRest(const TEndedRest& rest);
  // The machine woke: the time asleep was no computer time, but time away.
  void Woke(uint32_t now);

  // The rest screen opens: a software rest from now.
  void BeginSoftwareRest(uint32_t now);
  // Milliseconds since the rest screen opened.
  uint32_t SoftwareRestSoFar(uint32_t now) const;
  // The rest screen closed; a rest whose countdown ran out lasts until the user comes back.
  void RestScreenClosed(bool stoppedByUser, uint32_t now);
  // A software rest that is not left pending (stopped by the user, or the screen failed).
  void DropSoftwareRest() { FSoftwareResting = false; }

  // Holds every reminder for the milliseconds from now; counting goes on. At its end the rest
  // stands as the time worked made it: due then if it fell due meanwhile.
  void Pause(uint32_t now, uint32_t milliseconds);
  // Ends a pause at once.
  void Resume() { FPaused = false; }
  // Whether a pause holds the reminders at this tick (one that ran out is over, even before
  // the tick that tells it).
  bool Paused(uint32_t now) const { return MillisecondsUntilPauseEnd(now) > 0; }

  // Only the foreground program reports full screen; the screen saver's counts regardless.
  void SetFullScreen(bool active, bool screenSaver);
  void SetDeferOnFullScreen(bool value) { FDeferOnFullScreen = value; }
  void SetDeferOnCall(bool value) { FDeferOnCall = value; }
  // A full-screen program holds reminders back.
  bool FullScreenDefers() const { return FDeferOnFullScreen && FFullScreen; }
  // Full screen holds reminders back: a program the user defers for, or the screen saver.
  bool FullScreenHolds() const { return FScreenSaverFullScreen || FullScreenDefers(); }
  bool FullScreen() const { return FFullScreen; }
  bool DeferOnFullScreen() const { return FDeferOnFullScreen; }
  bool DeferOnCall() const { return FDeferOnCall; }
  bool RestWaitsForCall() const { return FRestWaitsForCall; }
  bool SoftwareResting() const { return FSoftwareResting; }
  bool NaturalResting() const { return FNaturalResting; }

 private:
  bool Held(const TScheduleProbe& probe) const;
  uint32_t NaturalRestThreshold() const;
  // Milliseconds of the tick counter until the rest falls due; zero when it is due.
  uint32_t MillisecondsUntilDue(uint32_t now) const;
  // Milliseconds of the tick counter until the pause ends; zero when there is none.
  uint32_t MillisecondsUntilPauseEnd(uint32_t now) const;
  // The timer ticks of real time that cover the milliseconds of the tick counter.
  static uint64_t TicksCovering(uint32_t milliseconds, uint32_t clockScale);
  // The start of a rest from the last input, but not before the work stretch began.
  uint32_t RestStartFrom(uint32_t lastInput) const;
  std::optional<TEndedRest> SoftwareRestOver(uint32_t lastInput, uint32_t now, bool final,
                                             const TScheduleProbe& probe) const;
  bool DetectNaturalRest(uint32_t lastInput, uint32_t now);

  TYBCRestPlan FPlan;
  int32_t FTickCounter = 0;
  uint32_t FRestDueBase = 0;
  uint32_t FWorkStartTick = 0;
  uint32_t FLastFlushTick = 0;
  uint32_t FLastOperationTick = 0;
  uint32_t FLastInputTick = 0;
  uint32_t FRestStartTick = 0;
  bool FSoftwareResting = false;
  bool FNaturalResting = false;
  bool FFullScreen = false;
  bool FScreenSaverFullScreen = false;
  bool FDeferOnFullScreen = true;
  bool FDeferOnCall = true;
  bool FRestWaitsForCall = false;
  bool FPaused = false;
  uint32_t FPauseEnd = 0;
};

}  // namespace office
