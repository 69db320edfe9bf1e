#include "core/office_schedule.h"

#include <algorithm>

#include "platform/tick_source.h"

namespace office {
namespace {

constexpr uint32_t kNegativeSpan = 0x7FFFFFFF;
constexpr int kFlushEvery = 20;  // timer ticks: every 10 seconds
constexpr uint32_t kTickMs = 500;

uint32_t Span(uint32_t start, uint32_t end) { return platform::TickDiff(start, end); }

// A span this long is a start that lies after the end (the counter is read modulo 2^32).
bool Negative(uint32_t span) { return span > kNegativeSpan; }

}  // namespace

int64_t TEndedRest::Milliseconds() const { return int64_t(Span(Start, End)); }

bool TOfficeSchedule::CountTick() {
  FTickCounter = (FTickCounter + 1) % kFlushEvery;
  return FTickCounter == 0;
}

int TOfficeSchedule::QuietTicks(uint32_t now, uint32_t clockScale) const {
  const int untilFlush = kFlushEvery - FTickCounter;
  // A pause holds everything but the flush until its end; the tick after that ends it.
  if (FPaused) return int(std::min<uint64_t>(untilFlush, TicksCovering(MillisecondsUntilPauseEnd(now), clockScale)));
  if (FRestWaitsForCall) return 1;  // the call's end is looked for every tick
  if (SecondsUntilRest(now) <= 0) {
    // A due rest held by a rest in progress is freed only by a flush, and one held by a
    // full-screen program by news of it, which arms the timer again; the popup every tick.
    const bool freedByFlushOrNews = FNaturalResting || FSoftwareResting || FScreenSaverFullScreen || FullScreenDefers();
    return freedByFlushOrNews ? untilFlush : 1;
  }
  return int(std::min<uint64_t>(untilFlush, TicksCovering(MillisecondsUntilDue(now), clockScale)));
}

uint64_t TOfficeSchedule::TicksCovering(uint32_t milliseconds, uint32_t clockScale) {
  const uint64_t scale = std::max(clockScale, 1u);
  const uint64_t realMs = (uint64_t(milliseconds) + scale - 1) / scale;
  return std::max<uint64_t>((realMs + kTickMs - 1) / kTickMs, 1);
}

void TOfficeSchedule::SkipTicks(int count) {
  FTickCounter = std::clamp(FTickCounter + count, FTickCounter, kFlushEvery - 1);
}

void TOfficeSchedule::Start(uint32_t now) {
  FRestDueBase = now;
  FWorkStartTick = now;
  FLastFlushTick = now;
  FLastOperationTick = now;
  FLastInputTick = now;
}

TTickDecision TOfficeSchedule::CheckRest(uint32_t now, const TScheduleProbe& probe) {
  TTickDecision decision;
  if (FPaused && !Paused(now)) {
    FPaused = false;
    decision.PauseEnded = true;
    decision.ScheduleChanged = true;
  }
  const bool due = !Held(probe) && SecondsUntilRest(now) <= 0;
  // Only a due rest asks whether a call is going on, so nothing is polled while working.
  const bool waitsForCall = due && FDeferOnCall && probe.CallActive();
  decision.ScheduleChanged = decision.ScheduleChanged || waitsForCall != FRestWaitsForCall;
  FRestWaitsForCall = waitsForCall;
  decision.OfferRest = due && !waitsForCall;
  return decision;
}

bool TOfficeSchedule::Held(const TScheduleProbe& probe) const {
  return FPaused || FScreenSaverFullScreen || FullScreenDefers() || FSoftwareResting || FNaturalResting ||
         probe.PopupUp();
}

int64_t TOfficeSchedule::SecondsUntilRest(uint32_t now) const {
  const int64_t interval = int64_t(FPlan.RestInterval) * 60;
  const uint32_t elapsed = Span(FRestDueBase, now);
  // A postponement can put the base ahead of now.
  if (Negative(elapsed)) return interval + int64_t(Span(now, FRestDueBase) / 1000);
  return interval - int64_t(elapsed / 1000);
}

int64_t TOfficeSchedule::MillisecondsUntilRest(uint32_t now) const {
  const int64_t interval = int64_t(FPlan.RestInterval) * 60 * 1000;
  const uint32_t elapsed = Span(FRestDueBase, now);
  if (Negative(elapsed)) return interval + int64_t(Span(now, FRestDueBase));
  return interval - int64_t(elapsed);
}

uint32_t TOfficeSchedule::MillisecondsUntilDue(uint32_t now) const {
  const uint32_t interval = uint32_t(std::max(FPlan.RestInterval, 0)) * 60 * 1000;
  const uint32_t elapsed = Span(FRestDueBase, now);
  if (Negative(elapsed)) return interval + Span(now, FRestDueBase);
  return elapsed >= interval ? 0 : interval - elapsed;
}

uint32_t TOfficeSchedule::MillisecondsUntilPauseEnd(uint32_t now) const {
  if (!FPaused) return 0;
  const uint32_t left = Span(now, FPauseEnd);
  return Negative(left) ? 0 : left;
}

void TOfficeSchedule::Pause(uint32_t now, uint32_t milliseconds) {
  FPaused = milliseconds > 0;
  FPauseEnd = now + milliseconds;
  FRestWaitsForCall = false;  // nothing waits while the reminders are held
}

uint32_t TOfficeSchedule::WorkSeconds(uint32_t now) const { return Span(FWorkStartTick, now) / 1000; }

bool TOfficeSchedule::CanPostpone(uint32_t now) const { return Span(FRestDueBase, now) < kNegativeSpan; }

bool TOfficeSchedule::Postpone(uint16_t seconds, uint32_t now) {
  if (!CanPostpone(now)) return false;
  const uint32_t by = uint32_t(seconds) * 1000;
  FRestDueBase += by;
  // A rest held back past its time (a full-screen program, a call) would fall due at once.
  const uint32_t earliest = now + by - uint32_t(FPlan.RestInterval) * 60 * 1000;
  if (Negative(Span(earliest, FRestDueBase))) FRestDueBase = earliest;
  return true;
}

TFlushTimes TOfficeSchedule::MeasureFlush(uint32_t lastInput, uint32_t now) {
  TFlushTimes times;
  if (!FSoftwareResting) {
    times.Operation = Span(FLastOperationTick, lastInput);
    if (Negative(times.Operation)) times.Operation = 0;
  }
  times.Computer = Span(FLastFlushTick, now);
  FLastInputTick = lastInput;
  return times;
}

std::optional<TEndedRest> TOfficeSchedule::Flushed(uint32_t lastInput, uint32_t now, bool final,
                                                   const TScheduleProbe& probe) {
  FLastFlushTick = now;
  FLastOperationTick = now;
  if (FSoftwareResting) return SoftwareRestOver(lastInput, now, final, probe);
  if (DetectNaturalRest(lastInput, now) && !final) return std::nullopt;  // the user is still away
  // A rest in progress ends even when detection was switched off meanwhile.
  if (!FNaturalResting) return std::nullopt;
  return TEndedRest{true, FRestStartTick, final ? now : lastInput, !final};
}

std::optional<TEndedRest> TOfficeSchedule::SoftwareRestOver(uint32_t lastInput, uint32_t now, bool final,
                                                            const TScheduleProbe& probe) const {
  if (probe.ModalWindowUp()) return std::nullopt;
  // No input since the rest screen closed: the user has not come back yet.
  if (!final && !Negative(Span(lastInput, FWorkStartTick))) return std::nullopt;
  return TEndedRest{false, FRestStartTick, final ? now : lastInput, true};
}

// True while the user has been away long enough for a natural rest; one begins then, unless a
// full-screen program defers it.
bool TOfficeSchedule::DetectNaturalRest(uint32_t lastInput, uint32_t now) {
  if (!FPlan.NaturalRestEnabled) return false;
  const uint32_t threshold = NaturalRestThreshold();
  if (Span(lastInput, now) < threshold || Span(FWorkStartTick, now) < threshold) return false;
  if (!FNaturalResting && !FullScreenDefers()) {
    FNaturalResting = true;
    FRestStartTick = RestStartFrom(lastInput);
  }
  return true;
}

void TOfficeSchedule::EndRest(const TEndedRest& rest) {
  FRestDueBase = rest.End;
  FWorkStartTick = rest.End;
  (rest.Natural ? FNaturalResting : FSoftwareResting) = false;
}

void TOfficeSchedule::Woke(uint32_t now) {
  // The program did not run while the machine slept.
  FLastFlushTick = now;
  FLastOperationTick = now;
  // The user was away all the while: a natural rest from the last input, as after any time
  // away. The next flush ends it at once when the user is back (the key that woke the machine).
  if (!FPlan.NaturalRestEnabled || FSoftwareResting || FNaturalResting || FullScreenDefers()) return;
  const uint32_t start = RestStartFrom(FLastInputTick);
  if (Span(start, now) < NaturalRestThreshold()) return;
  FNaturalResting = true;
  FRestStartTick = start;
}

uint32_t TOfficeSchedule::NaturalRestThreshold() const { return uint32_t(FPlan.NaturalRestTime) * 60 * 1000; }

uint32_t TOfficeSchedule::RestStartFrom(uint32_t lastInput) const {
  return Negative(Span(FWorkStartTick, lastInput)) ? FWorkStartTick : lastInput;
}

void TOfficeSchedule::BeginSoftwareRest(uint32_t now) {
  FSoftwareResting = true;
  FRestDueBase = now;
}

uint32_t TOfficeSchedule::SoftwareRestSoFar(uint32_t now) const { return Span(FRestDueBase, now); }

void TOfficeSchedule::RestScreenClosed(bool stoppedByUser, uint32_t now) {
  // Otherwise the countdown ran out: the rest lasts until the user comes back (a later flush).
  if (!stoppedByUser) FRestStartTick = FRestDueBase;
  FRestDueBase = now;
  FWorkStartTick = now;
}

void TOfficeSchedule::SetFullScreen(bool active, bool screenSaver) {
  FFullScreen = active;
  FScreenSaverFullScreen = active && screenSaver;
}

}  // namespace office
