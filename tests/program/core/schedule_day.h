// A working day on the schedule, as the model's timer drives it: either a tick every 500 ms, or
// sleeping through the ticks that cannot decide anything (the program's way). The day has
// typing, time away, a call, a full-screen film, a pause of the reminders (unless left out) and
// a user who postpones every other rest and takes the others on the rest screen; short eye
// breaks, when on, come between the rests. What the schedules decided is logged with its tick,
// so the two ways can be compared decision by decision.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/office_schedule.h"
#include "core/short_break_schedule.h"

namespace office::test {

struct TScheduleDay {
  std::vector<std::string> Decisions;
  int64_t Wakes = 0;  // timer wake-ups
};

inline TScheduleDay RunScheduleDay(bool sleeping, uint32_t start = 1000, bool shortBreaks = false,
                                   bool withPause = true) {
  constexpr uint32_t kTick = 500;
  constexpr uint32_t kMinute = 60000;
  constexpr uint32_t kDay = 24 * 60 * kMinute;
  constexpr uint32_t kAnswerAfter = 8000;  // the user answers the popup

  struct TWorld {
    bool InCall = false;
    bool PopupUp = false;
    bool Modal = false;
  } world;
  const TScheduleProbe probe{[&] { return world.PopupUp; }, [&] { return world.InCall; }, [&] { return world.Modal; }};

  TOfficeSchedule schedule;
  TYBCRestPlan plan;
  plan.RestInterval = 45;
  plan.RestTime = 5;
  plan.NaturalRestTime = 3;
  schedule.SetPlan(plan);
  schedule.Start(start);
  TShortBreakSchedule breaks;
  breaks.SetPlan({shortBreaks, 20, 20}, start);
  auto quiet = [&](uint32_t now) { return std::min(schedule.QuietTicks(now, 1), breaks.QuietTicks(now, 1)); };

  TScheduleDay day;
  auto log = [&](uint32_t elapsed, const std::string& what) {
    day.Decisions.push_back(std::to_string(elapsed / kTick) + " " + what);
  };

  uint32_t lastInput = start;
  int offers = 0;
  uint32_t answerAt = 0;   // elapsed time the popup is answered, while it is up
  uint32_t restEndAt = 0;  // elapsed time the rest screen's countdown runs out, while it is up
  uint32_t armedAt = 0;
  int armed = 1;

  // Away from 12:00 to 12:45, 16:00 to 16:02 and 17:00 to 17:20; a call from 10:00 to 10:40;
  // a full-screen film from 14:00 to 15:30; typing every 7 s otherwise (from 8:00 to 19:00).
  // The reminders paused from 17:59:59.5 for 50 minutes, over the rest due at 18:05.
  auto hour = [](double h) { return uint32_t(h * 60 * kMinute); };
  auto away = [&](uint32_t t) {
    return t < hour(8) || t >= hour(19) || (t >= hour(12) && t < hour(12.75)) ||
           (t >= hour(16) && t < hour(16) + 2 * kMinute) || (t >= hour(17) && t < hour(17) + 20 * kMinute);
  };

  auto rearm = [&](uint32_t elapsed) {
    if (!sleeping) return;
    schedule.SkipTicks(int(std::min<int64_t>((elapsed - armedAt) / kTick, armed - 1)));
    armed = quiet(start + elapsed);
    armedAt = elapsed;
  };

  for (uint32_t elapsed = kTick; elapsed <= kDay; elapsed += kTick) {
    const uint32_t now = start + elapsed;
    // The world moves on, whether the timer looks or not.
    if (!away(elapsed) && !world.Modal && elapsed % 7000 == 0) lastInput = now;
    world.InCall = elapsed >= hour(10) && elapsed < hour(10) + 40 * kMinute;
    if (!sleeping || elapsed == armedAt + uint32_t(armed) * kTick) {
      ++day.Wakes;
      if (sleeping) schedule.SkipTicks(armed - 1);
      const bool flushTick = schedule.CountTick();
      if (flushTick) {
        const TFlushTimes times = schedule.MeasureFlush(lastInput, now);
        log(elapsed, "flush " + std::to_string(times.Computer) + " " + std::to_string(times.Operation));
        if (const auto rest = schedule.Flushed(lastInput, now, false, probe)) {
          log(elapsed, std::string(rest->Natural ? "natural" : "software") + " rest " + std::to_string(rest->Start) +
                           "-" + std::to_string(rest->End));
          schedule.EndRest(*rest);
          breaks.Restart(rest->End);
        }
        breaks.Flushed(lastInput, now);
      }
      const TTickDecision decision = schedule.CheckRest(now, probe);
      if (decision.PauseEnded) log(elapsed, "pause ended");
      if (decision.ScheduleChanged) log(elapsed, "schedule changed");
      if (decision.OfferRest) {
        ++offers;
        world.PopupUp = true;
        answerAt = elapsed + kAnswerAfter;
        log(elapsed, "offer");
      }
      const TShortBreakHolds holds{schedule.SecondsUntilRest(now) <= 0,
                                   schedule.SoftwareResting() || schedule.NaturalResting(), schedule.FullScreenHolds(),
                                   schedule.Paused(now)};
      if (breaks.Check(now, flushTick, holds, probe.CallActive)) log(elapsed, "short break");
      armedAt = elapsed;
      armed = sleeping ? quiet(now) : 1;
    }
    // The user acts between this tick and the next.
    if (withPause && elapsed == hour(18) - kTick) {
      schedule.Pause(now, 50 * kMinute);
      log(elapsed, "paused");
      rearm(elapsed);
    }
    const bool film = elapsed >= hour(14) && elapsed < hour(15.5);
    if (film != schedule.FullScreen()) {
      schedule.SetFullScreen(film, false);
      rearm(elapsed);
    }
    if (world.PopupUp && elapsed == answerAt) {
      world.PopupUp = false;
      if (offers % 2 == 1) {
        log(elapsed, schedule.Postpone(300, now) ? "postponed" : "not postponed");
      } else {
        schedule.BeginSoftwareRest(now);
        world.Modal = true;
        restEndAt = elapsed + plan.RestTime * kMinute;
      }
      rearm(elapsed);
    }
    if (world.Modal && elapsed == restEndAt) {
      world.Modal = false;
      schedule.RestScreenClosed(false, now);
      breaks.Restart(now);
      log(elapsed, "rest screen closed");
      rearm(elapsed);
    }
  }
  return day;
}

}  // namespace office::test
