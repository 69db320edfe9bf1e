// A working day of the rest schedule on a fast clock, driven as the program's timer drives it
// (sleeping through the ticks that cannot decide anything) and by a tick every 500 ms, with
// short eye breaks off (as for every user who has not turned them on) and on:
//
//   bench_model_day
//
// Prints the wake-ups of each and whether every decision (flushes with their times, offers,
// postponements, natural and software rests, the pause's end, short breaks) came at the same
// tick; exits 1 when not. The same day without its pause of the reminders gives the pause's cost.
#include <chrono>
#include <cstdio>

#include "schedule_day.h"

namespace {

bool RunDay(bool shortBreaks) {
  const auto begin = std::chrono::steady_clock::now();
  const office::test::TScheduleDay ticking = office::test::RunScheduleDay(false, 1000, shortBreaks);
  const office::test::TScheduleDay sleeping = office::test::RunScheduleDay(true, 1000, shortBreaks);
  const office::test::TScheduleDay unpaused = office::test::RunScheduleDay(true, 1000, shortBreaks, false);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  const bool same = ticking.Decisions == sleeping.Decisions;
  std::printf("short breaks %s: a day of %zu decisions, simulated twice in %.0f ms\n", shortBreaks ? "on" : "off",
              ticking.Decisions.size(), ms);
  std::printf("  every 500 ms: %lld wake-ups (%.3f a second)\n", static_cast<long long>(ticking.Wakes),
              double(ticking.Wakes) / 86400.0);
  std::printf("  sleeping:     %lld wake-ups (%.3f a second)\n", static_cast<long long>(sleeping.Wakes),
              double(sleeping.Wakes) / 86400.0);
  std::printf("  without the pause: %lld wake-ups (%.3f a second)\n", static_cast<long long>(unpaused.Wakes),
              double(unpaused.Wakes) / 86400.0);
  std::printf("  same decisions at the same ticks: %s\n", same ? "yes" : "NO");
  return same;
}

}  // namespace

int main() {
  const bool off = RunDay(false);
  const bool on = RunDay(true);
  return off && on ? 0 : 1;
}
