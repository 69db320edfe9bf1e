/*
 * Ties the rest schedule, the short-break schedule, the statistics tables and the settings
 * together behind one single-shot Qt timer. The constructor checks the context, creates the
 * tables, loads the plan, restores a stored pause and arms the first tick. Each tick counts toward
 * a flush every 20 ticks, asks the schedule whether a rest is due and checks for a short break.
 * The timer is then armed for as many ticks as nothing can fall due in. Outside changes (plan,
 * pause, postponement, full screen, sleep) move the schedule and call RearmTimer, so a rest
 * brought sooner is not slept through.
 */
#include "core/office_db.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/folders.h"
#include "platform/screen_saver.h"
#include "platform/startup_folder.h"

namespace {

// The timer's unit: ArmTimer multiplies ticks by it and RearmTimer divides the elapsed time by it.
// It must match the schedule's 500 ms tick, or the quiet-tick count that TicksCovering gives would
// be off.
constexpr int kTimerTickMs = 500;
// A pause ends on the day after tomorrow at the latest (a day and a summer-time hour).
constexpr double kLongestPauseDays = 2;

}  // namespace

// The hook and the clock are function-local statics, so the addresses stored here stay valid for
// every model built from the context. ScheduleChanged and PlayChime stay empty, and Checked throws
// unless the caller sets ScheduleChanged first.
TYBCOfficeDBContext ProgramOfficeDBContext(ybc::ComPtr<IYBCManager> manager, ybc::ComPtr<IYBCConfig> config,
                                           office::IOfficeWindows& windows,
                                           std::function<void(const QString& line)> report) {
  static office::THookLibrary hook;
  static const office::TSystemDayClock clock;
  TYBCOfficeDBContext context;
  context.Manager = std::move(manager);
  context.Config = std::move(config);
  context.Ticks = &platform::SystemTicks();
  context.Hook = &hook;
  context.Clock = &clock;
  context.Windows = &windows;
  context.ScreenSaverRunning = platform::ScreenSaverRunning;
  context.Calls = &platform::SystemCallDetector();
  context.StartupFolder = platform::StartupFolder();
  context.ProgramFile = platform::ApplicationFile();
  context.Report = std::move(report);
  return context;
}

TYBCOfficeDBContext TYBCOfficeDB::Checked(TYBCOfficeDBContext context) {
  // Report, PlayChime, StartupFolder and ProgramFile are not checked, so each may be empty.
  if (!context.Manager || !context.Config || context.Ticks == nullptr || context.Hook == nullptr ||
      context.Clock == nullptr || context.Windows == nullptr || !context.ScheduleChanged ||
      !context.ScreenSaverRunning || context.Calls == nullptr) {
    throw std::invalid_argument("the activity and rest model needs every service of its context");
  }
  return context;
}

// FContext is initialised first from Checked, so FStatistics and FSettings read a validated
// Manager and Config. The FProbe lambdas capture this and query the model and the context on every
// call.
TYBCOfficeDB::TYBCOfficeDB(TYBCOfficeDBContext context, QObject* parent)
    : QObject(parent),
      FContext(Checked(std::move(context))),
      FStatistics(FContext.Manager),
      FSettings(FContext.Config, FContext.StartupFolder, FContext.ProgramFile),
      FProbe{[this] { return RemindWindowExists(); }, [this] { return FContext.Calls->CallActive(); },
             [this] { return FContext.Windows->ModalWindowUp(); }} {
  // Tables come before LoadProfile, so a freshly created profile table holds the default plan
  // before it is read. SetPlan's RearmTimer does nothing here, because FTimer is still null until
  // StartTimer.
  CreateTables();
  FStatistics.EnsureUsable();
  LoadProfile();
  // Every base tick of the schedule is set to now, so work time counts from construction.
  FSchedule.Start(FContext.Ticks->Now());
  FSchedule.SetDeferOnFullScreen(FSettings.DeferOnFullScreen());
  FSchedule.SetDeferOnCall(FSettings.DeferOnCall());
  FChime = FSettings.Chime();
  FShortBreaks.SetPlan(FSettings.ShortBreaks(), FContext.Ticks->Now());
  FShortBreaks.SetDeferOnCall(FSettings.DeferOnCall());
  // Runs before StartTimer, so the first QuietTicks after a restart already sees the pause.
  RestorePause();
  StartTimer();
}

void TYBCOfficeDB::StartTimer() {
  FTimer = std::make_unique<QTimer>();
  FTimer->setSingleShot(true);
  // Armed for 8 ticks, for example, the handler skips 7 and CountTick adds the eighth, so the
  // flush counter keeps pace. SkipTicks stops at 19, so a flush tick is never skipped over.
  connect(FTimer.get(), &QTimer::timeout, this, [this] {
    // The ticks slept through decided nothing; this one counts as the last of them.
    FSchedule.SkipTicks(FArmedTicks - 1);
    // Nothing may leave the event loop's call; an error costs this tick only, and is said once.
    try {
      TimerTick();
    } catch (const std::exception& error) {
      ReportOnce(QStringLiteral("伏案宝: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
      ReportOnce(QStringLiteral("伏案宝: an unknown error in the schedule's timer"));
    }
    // Re-armed even when TimerTick threw, so one error does not stop the timer for good.
    ArmTimer(QuietTicks());
    TellStateChanged();
  });
  ArmTimer(1);
}

// FArmedAt restarts with every arming, so RearmTimer can tell how much of the sleep has passed.
void TYBCOfficeDB::ArmTimer(int ticks) {
  FArmedTicks = ticks;
  FArmedAt.start();
  FTimer->start(ticks * kTimerTickMs);
}

void TYBCOfficeDB::RearmTimer() {
  if (!FTimer) return;
  // The ticks that passed since the timer was armed count, so the flush keeps its pace.
  const qint64 passed = FArmedAt.elapsed() / kTimerTickMs;
  // Armed for 10 ticks after 2600 ms, this skips 5 whole ticks; the partial tick is dropped. It
  // skips at most ticks - 1, so the last one stays for CountTick.
  FSchedule.SkipTicks(int(std::min<qint64>(passed, FArmedTicks - 1)));
  ArmTimer(QuietTicks());
  TellStateChanged();
}

// Takes the smaller of the two schedules' quiet ticks. TestClockScale divides the wait inside
// TicksCovering, so a scaled test clock wakes the timer sooner.
int TYBCOfficeDB::QuietTicks() const {
  const uint32_t now = FContext.Ticks->Now();
  const uint32_t scale = platform::TestClockScale();
  return std::min(FSchedule.QuietTicks(now, scale), FShortBreaks.QuietTicks(now, scale));
}

void TYBCOfficeDB::TellStateChanged() {
  if (OnStateChanged) OnStateChanged();
}

TYBCOfficeDB::~TYBCOfficeDB() {
  // Stopping the timer first keeps a tick from running during the final flush.
  FTimer.reset();
  // Never throw from a destructor: what is not written is said.
  try {
    // A final flush ends a rest in progress at now instead of at the last input.
    FlushStatistics(true);
    const QString unwritten = FStatistics.UnwrittenReport();
    if (!unwritten.isEmpty()) ReportOnce(unwritten);
  } catch (const std::exception& error) {
    ReportOnce(QStringLiteral("伏案宝: the last statistics could not be written: ") +
               QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ReportOnce(QStringLiteral("伏案宝: the last statistics could not be written"));
  }
}

void TYBCOfficeDB::ReportOnce(const QString& line) {
  // A repeated text fails the set insert and is dropped. A text is remembered even when Report is
  // empty.
  if (!FReported.insert(line).second || !FContext.Report) return;
  try {
    FContext.Report(line);
  } catch (...) {
    // Saying it failed as well; nothing else is left to tell.
  }
}

void TYBCOfficeDB::TimerTick() {
  // CountTick is true on every 20th tick; only then are the hook counts written.
  const bool flushTick = FSchedule.CountTick();
  if (flushTick) FlushStatistics(false);
  const office::TTickDecision decision = FSchedule.CheckRest(FContext.Ticks->Now(), FProbe);
  // Clearing the stored end keeps a finished pause from being restored at the next start.
  if (decision.PauseEnded) FSettings.SetPausedUntil(0);
  if (decision.ScheduleChanged) FContext.ScheduleChanged();
  if (decision.OfferRest) StartRest(false);
  CheckShortBreak(flushTick);
}

void TYBCOfficeDB::CheckShortBreak(bool flushTick) {
  const uint32_t now = FContext.Ticks->Now();
  const bool paused = FSchedule.Paused(now);
  // The holds are: rest due or overdue, a rest in progress, full screen, paused.
  const office::TShortBreakHolds holds{FSchedule.SecondsUntilRest(now) <= 0,
                                       FSchedule.SoftwareResting() || FSchedule.NaturalResting(),
                                       FSchedule.FullScreenHolds(), paused};
  if (!FShortBreaks.Check(now, flushTick, holds, FProbe.CallActive)) return;
  Chime();
  // The card gets Chime as its callback, so its end can sound under the same setting and call
  // check.
  FContext.Windows->ShowShortBreak(uint16_t(FShortBreaks.Plan().Seconds), [this] { Chime(); });
  FStatistics.AddShortBreak(Today(), FPlan);
}

void TYBCOfficeDB::SetShortBreakPlan(const office::TShortBreakPlan& plan) {
  FSettings.SetShortBreaks(plan);
  FShortBreaks.SetPlan(plan, FContext.Ticks->Now());
  RearmTimer();
}

int64_t TYBCOfficeDB::SecondsUntilRest() const { return FSchedule.SecondsUntilRest(FContext.Ticks->Now()); }

double TYBCOfficeDB::NextRestTime() const { return office::AddSeconds(FContext.Clock->Now(), SecondsUntilRest()); }

double TYBCOfficeDB::RestDueTime() const {
  // 90 seconds left, for example, is 90000 / 86400000 days added to the clock's date-time, which
  // keeps millisecond precision where NextRestTime rounds to whole seconds.
  return Now() + double(FSchedule.MillisecondsUntilRest(FContext.Ticks->Now())) / office::kMillisecondsPerDay;
}

uint32_t TYBCOfficeDB::MillisecondsUntil(double until) const {
  // A time three days ahead is cut to two days (172800000 ms). A time in the past gives a negative
  // count, which becomes 0.
  const double days = std::min(until - Now(), kLongestPauseDays);
  return uint32_t(std::max<int64_t>(std::llround(days * office::kMillisecondsPerDay), 0));
}

void TYBCOfficeDB::PauseUntil(double until) {
  const uint32_t milliseconds = MillisecondsUntil(until);
  FSchedule.Pause(FContext.Ticks->Now(), milliseconds);
  // With 0 ms, Schedule.Pause clears the pause, so a time not ahead ends one and stores 0.
  FPausedUntil = milliseconds > 0 ? until : 0;
  FSettings.SetPausedUntil(FPausedUntil);
  // The popup closes only when a pause actually took hold.
  if (FSchedule.Paused(FContext.Ticks->Now()) && RemindWindowExists()) {
    FContext.Windows->CloseRemindPopup(FRemindWindow);
  }
  RearmTimer();
  FContext.ScheduleChanged();
}

void TYBCOfficeDB::Resume() {
  // Not paused: nothing changes and ScheduleChanged is not told.
  if (!FSchedule.Paused(FContext.Ticks->Now())) return;
  FSchedule.Resume();
  FSettings.SetPausedUntil(0);
  RearmTimer();  // a rest that fell due meanwhile is offered at the next tick
  FContext.ScheduleChanged();
}

void TYBCOfficeDB::RestorePause() {
  const double until = FSettings.PausedUntil();
  const uint32_t milliseconds = MillisecondsUntil(until);
  // An expired or absent stored pause leaves the schedule unpaused.
  if (milliseconds == 0) return;
  FSchedule.Pause(FContext.Ticks->Now(), milliseconds);
  FPausedUntil = until;
}

bool TYBCOfficeDB::Paused() const { return FSchedule.Paused(FContext.Ticks->Now()); }

std::optional<double> TYBCOfficeDB::PausedUntil() const {
  if (!Paused()) return std::nullopt;
  return FPausedUntil;
}

office::TOfficeState TYBCOfficeDB::State() const {
  using office::TOfficeState;
  // The order sets precedence: a rest in progress shows as Resting even while paused or while the
  // popup is up.
  if (FSchedule.SoftwareResting() || FSchedule.NaturalResting()) return TOfficeState::Resting;
  if (Paused()) return TOfficeState::Paused;
  if (RemindWindowExists()) return TOfficeState::Reminding;
  if (FSchedule.RestWaitsForCall()) return TOfficeState::DeferredForCall;
  if (FSchedule.FullScreenDefers()) return TOfficeState::DeferredForFullScreen;
  return TOfficeState::Working;
}

uint32_t TYBCOfficeDB::WorkSeconds() const { return FSchedule.WorkSeconds(FContext.Ticks->Now()); }

bool TYBCOfficeDB::CanPostpone() const { return FSchedule.CanPostpone(FContext.Ticks->Now()); }

bool TYBCOfficeDB::Postpone(uint16_t seconds) {
  // Fails while the due base already lies ahead of now; the popup stays and the timer is not
  // re-armed.
  if (!FSchedule.Postpone(seconds, FContext.Ticks->Now())) return false;
  if (RemindWindowExists()) FContext.Windows->CloseRemindPopup(FRemindWindow);
  RearmTimer();
  return true;
}

void TYBCOfficeDB::FlushStatistics(bool final) {
  const TYBCHookInfo hook = FContext.Hook->GetHookInfo();
  const uint32_t now = FContext.Ticks->Now();
  // The flush must be measured before Flushed, which moves the last-flush and last-operation ticks
  // to now; in the other order both times would measure zero.
  const office::TFlushTimes times = FSchedule.MeasureFlush(hook.LastInputTick, now);
  FStatistics.Flush(Today(),
                    {times.Computer, times.Operation, hook.MouseClick, hook.MouseMove, hook.MouseWheel, hook.KeyStroke},
                    FPlan);
  // A natural or software rest that the flush found over is recorded and closed by EndRest.
  if (const auto rest = FSchedule.Flushed(hook.LastInputTick, now, final, FProbe)) EndRest(*rest, now);
  FShortBreaks.Flushed(hook.LastInputTick, now);
}

void TYBCOfficeDB::EndRest(const office::TEndedRest& rest, uint32_t now) {
  AddRest(rest.Natural, rest.Milliseconds());
  if (rest.Natural) {
    // The tick gap turns into wall time: a rest that ended 30 s before now gets an End 30 s before
    // the clock's now.
    const int64_t sinceEnd = int64_t(platform::TickDiff(rest.End, now) / 1000);
    FLastNaturalRest = TNaturalRest{office::AddSeconds(Now(), -sinceEnd), rest.Milliseconds()};
  }
  FSchedule.EndRest(rest);
  // The short-break count restarts from the rest's end, not from the flush.
  FShortBreaks.Restart(rest.End);
  if (rest.ScheduleChanged) FContext.ScheduleChanged();
}

void TYBCOfficeDB::StartRest(bool immediate) {
  // A rest in progress is closed with a final flush before a new one starts.
  if (FSchedule.SoftwareResting() || FSchedule.NaturalResting()) FlushStatistics(true);
  // While a full-screen program defers and the popup is up, neither a second popup nor the rest
  // screen opens.
  if (FSchedule.FullScreenDefers() && RemindWindowExists()) return;
  if (immediate) {
    RunRestScreen();
  } else {
    OfferRest();
  }
}

void TYBCOfficeDB::OfferRest() {
  if (RemindWindowExists()) return;
  FRemindWindow = FContext.Windows->CreateRemindPopup();
  FContext.Windows->ShowRemindPopupSliding(FRemindWindow);
}

void TYBCOfficeDB::RunRestScreen() {
  // The default result is "stopped", so if ShowRestScreen throws, the guard drops the software
  // rest.
  int32_t result = office::kRestStoppedByUser;
  FSchedule.BeginSoftwareRest(FContext.Ticks->Now());
  // However the steps below end, a rest stopped by the user is not left pending.
  struct TEndGuard {
    const int32_t& Result;
    office::TOfficeSchedule& Schedule;
    ~TEndGuard() {
      if (Result == office::kRestStoppedByUser) Schedule.DropSoftwareRest();
    }
  } guard{result, FSchedule};
  // The screen is modal: the timer (and an exercise done meanwhile) enter the model until it
  // closes; the schedule holds every rest while the software rest lasts.
  TellStateChanged();
  Chime();
  // RestTime is in minutes; the screen takes seconds.
  result = FContext.Windows->ShowRestScreen(uint16_t(FPlan.RestTime * 60));
  const uint32_t now = FContext.Ticks->Now();
  const bool stopped = result == office::kRestStoppedByUser;
  // The countdown ran out: the user, looking away, hears that the rest is over.
  if (!stopped) Chime();
  // Only a rest the user stops is recorded here. A rest whose countdown ran out lasts until input
  // returns, and a later flush records it through EndRest.
  if (stopped) AddRest(false, FSchedule.SoftwareRestSoFar(now));
  FSchedule.RestScreenClosed(stopped, now);
  FShortBreaks.Restart(now);
  TellStateChanged();
}

void TYBCOfficeDB::SetFullScreen(bool active) {
  // Only the foreground program reports full screen here; no desktop shell needs excluding.
  FSchedule.SetFullScreen(active, active && FContext.ScreenSaverRunning());
  RearmTimer();  // a rest it held may be offered now
}

void TYBCOfficeDB::PrepareForSleep(bool sleeping) {
  if (sleeping) {
    // Before sleep the statistics are written, and the schedule is left as it is.
    FlushStatistics(false);
    return;
  }
  // Woke moves the flush base to now before flushing, so the time asleep is not counted as
  // computer time.
  FSchedule.Woke(FContext.Ticks->Now());
  FlushStatistics(false);
  // The timer did not run asleep, but the tick counter did: the rest may be due now.
  RearmTimer();
  FContext.ScheduleChanged();
}

bool TYBCOfficeDB::RemindWindowExists() const {
  // Handle 0 means no popup was made; WindowExists catches a popup the user already closed.
  return FRemindWindow != 0 && FContext.Windows->WindowExists(FRemindWindow);
}

int64_t TYBCOfficeDB::Today() const { return office::DayNumber(Now()); }

double TYBCOfficeDB::Now() const { return FContext.Clock->Now(); }

void TYBCOfficeDB::AddRest(bool natural, int64_t restMs) { FStatistics.AddRest(natural, restMs, Today(), FPlan); }

void TYBCOfficeDB::AddExercise() { FStatistics.AddExercise(Today(), FPlan); }

void TYBCOfficeDB::CreateTables() {
  // CreateProfileTable is true for a new table, which then receives the default plan.
  if (FStatistics.CreateProfileTable()) LoadDefaultProfile();
  FStatistics.CreateStatisticsTable();
}

void TYBCOfficeDB::LoadDefaultProfile() {
  SetPlan(office::TYBCRestPlan{});
  SaveProfile(false);
}

void TYBCOfficeDB::LoadProfile() {
  FTestDone = FSettings.TestDone();
  const std::optional<office::TYBCRestPlan> stored = FStatistics.LoadProfile();
  if (!stored) {
    LoadDefaultProfile();
    return;
  }
  SetPlan(*stored);
  // A rest interval of 0 would remind twice a second; the stored plan is mended too.
  const office::TYBCRestPlan clamped = office::ClampedPlan(*stored);
  if (clamped == *stored) return;
  SetPlan(clamped);
  SaveProfile(false);
}

void TYBCOfficeDB::SaveProfile(bool testDone) {
  FStatistics.SaveProfile(FPlan);
  if (!testDone) return;
  FTestDone = true;
  // The test-done date comes from the day clock, the same one that Today uses.
  FSettings.SetTestDone(FContext.Clock->Now());
  // Today's row names the plan in force, the one the user has just chosen; earlier days keep theirs.
  FStatistics.SetPlanOfDay(Today(), FPlan);
}

bool TYBCOfficeDB::QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) {
  return FStatistics.QueryStatistics(where, data);
}

bool TYBCOfficeDB::QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) {
  return FStatistics.QueryDailyStatistics(firstDay, lastDay, rows);
}

std::map<int64_t, int64_t> TYBCOfficeDB::ShortBreaksTaken(int64_t firstDay, int64_t lastDay) {
  return FStatistics.ShortBreaksTaken(firstDay, lastDay);
}

void TYBCOfficeDB::SetDeferOnFullScreen(bool value) {
  // An unchanged value writes nothing and leaves the timer as it is.
  if (value == FSchedule.DeferOnFullScreen()) return;
  FSchedule.SetDeferOnFullScreen(value);
  FSettings.SetDeferOnFullScreen(value);
  RearmTimer();
}

void TYBCOfficeDB::SetDeferOnCall(bool value) {
  if (value == FSchedule.DeferOnCall()) return;
  FSchedule.SetDeferOnCall(value);
  FShortBreaks.SetDeferOnCall(value);
  FSettings.SetDeferOnCall(value);
}

void TYBCOfficeDB::SetChimeEnabled(bool value) {
  FChime = value;
  FSettings.SetChime(value);
}

void TYBCOfficeDB::Chime() {
  // The call detector is asked only when there is something to play; one that fails keeps the
  // chime quiet, never the rest from going on.
  if (!FChime || !FContext.PlayChime) return;
  try {
    // CallActive may throw. The failure is reported once and only the chime is lost.
    if (FContext.Calls->CallActive()) return;
  } catch (const std::exception& error) {
    ReportOnce(QStringLiteral("伏案宝: no chime, the call detector failed: ") + QString::fromLocal8Bit(error.what()));
    return;
  }
  FContext.PlayChime();
}

bool TYBCOfficeDB::GetAutoRun() { return FSettings.AutoRun(); }

void TYBCOfficeDB::SetAutoRun(bool value) { FSettings.SetAutoRun(value); }

void TYBCOfficeDB::UpdateAutoRunShortcut(bool enabled) { FSettings.UpdateAutoRunShortcut(enabled); }

office::TYBCRestPlan TYBCOfficeDB::Plan() const { return FPlan; }

void TYBCOfficeDB::SetPlan(const office::TYBCRestPlan& plan) {
  FPlan = plan;
  FSchedule.SetPlan(plan);
  // A shorter interval may bring the rest sooner than the timer wakes.
  RearmTimer();
}
