/*
 * Decides when a short break is due from 32-bit millisecond ticks. FBase marks where the current
 * interval started: Check moves it past the end of a card it lets show, and Restart resets it,
 * called when the plan is switched on or when Flushed sees a long enough idle spell. Check
 * rechecks a held break only on flush ticks, and QuietTicks says how many 500 ms ticks may pass
 * before a check matters.
 */
#include "core/short_break_schedule.h"

#include <algorithm>

#include "platform/tick_source.h"

namespace office {
namespace {

constexpr uint32_t kNegativeSpan = 0x7FFFFFFF;
constexpr uint32_t kTickMs = 500;

uint32_t Span(uint32_t start, uint32_t end) { return platform::TickDiff(start, end); }

}  // namespace

void TShortBreakSchedule::SetPlan(const TShortBreakPlan& plan, uint32_t now) {
  if (plan.Enabled && !FPlan.Enabled) Restart(now);
  FPlan = ClampedShortBreakPlan(plan);
}

void TShortBreakSchedule::Restart(uint32_t now) {
  FBase = now;
  FWaiting = false;
}

void TShortBreakSchedule::Flushed(uint32_t lastInput, uint32_t now) {
  if (!FPlan.Enabled) return;
  const uint32_t away = Span(lastInput, now);
  // Idleness as long as a break counts as one: with 20 s breaks, 20,000 ms without input restarts
  // the interval. A span above kNegativeSpan, input after now, is ignored.
  if (away <= kNegativeSpan && away >= uint32_t(FPlan.Seconds) * 1000) Restart(now);
}

bool TShortBreakSchedule::Check(uint32_t now, bool flushTick, const TShortBreakHolds& holds,
                                const std::function<bool()>& callActive) {
  if (!FPlan.Enabled || MillisecondsUntilDue(now) > 0) {
    FWaiting = false;
    return false;
  }
  if (FWaiting && !flushTick) return false;
  const bool held = holds.RestDue || holds.Resting || holds.FullScreen || holds.Paused;
  FWaiting = held || (FDeferOnCall && callActive());
  if (FWaiting) return false;
  // The next one counts from the end of this one.
  FBase = now + uint32_t(FPlan.Seconds) * 1000;
  return true;
}

int TShortBreakSchedule::QuietTicks(uint32_t now, uint32_t clockScale) const {
  if (!FPlan.Enabled) return kNever;
  const uint32_t untilDue = MillisecondsUntilDue(now);
  if (untilDue == 0) return FWaiting ? kNever : 1;
  const uint64_t scale = std::max(clockScale, 1u);
  const uint64_t realMs = (uint64_t(untilDue) + scale - 1) / scale;
  // untilDue is in clock time; dividing by the scale rounds up to real milliseconds, then to whole
  // ticks, at least 1: 1,200 ms at scale 1 gives 3.
  return int(std::clamp<uint64_t>((realMs + kTickMs - 1) / kTickMs, 1, kNever));
}

uint32_t TShortBreakSchedule::MillisecondsUntilDue(uint32_t now) const {
  const uint32_t interval = uint32_t(FPlan.Interval) * 60 * 1000;
  const uint32_t elapsed = Span(FBase, now);
  // The base lies ahead while a card is up: a whole interval and the rest of the card.
  if (elapsed > kNegativeSpan) return interval + Span(now, FBase);
  return elapsed >= interval ? 0 : interval - elapsed;
}

}  // namespace office
