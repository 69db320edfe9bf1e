// The activity and rest model (unitYBCOfficeDB): reads the activity hook every 10 seconds
// into today's statistics row, keeps the work schedule, detects natural rests, opens the
// reminder popup and the rest screen, and owns the program's tables, plan and settings.
// It wires its parts: the timer steps the schedule (office_schedule.h) in ticks of 500 ms,
// sleeping through the ticks that cannot decide anything, and the model acts on its decisions
// with the windows, the tables (office_statistics.h) and the settings (office_settings.h).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/activity_hook.h"
#include "core/office_date.h"
#include "core/office_schedule.h"
#include "core/office_settings.h"
#include "core/office_state.h"
#include "core/office_statistics.h"
#include "core/office_windows.h"
#include "core/rest_plan.h"
#include "core/short_break_schedule.h"
#include "platform/call_detector.h"
#include "platform/tick_source.h"

class QTimer;

// What the model works with; every pointer must be set.
struct TYBCOfficeDBContext {
  ybc::ComPtr<IYBCManager> Manager;
  ybc::ComPtr<IYBCConfig> Config;
  const platform::ITickSource* Ticks = nullptr;
  office::IActivityHook* Hook = nullptr;
  const office::IDayClock* Clock = nullptr;
  office::IOfficeWindows* Windows = nullptr;
  // Told when the next rest moved, or a rest began or ended.
  std::function<void()> ScheduleChanged;
  std::function<bool()> ScreenSaverRunning;
  platform::ICallDetector* Calls = nullptr;
  QString StartupFolder;  // with a trailing "/", empty when unknown
  QString ProgramFile;
  // Says a line on standard error and in the log; may be empty.
  std::function<void(const QString& line)> Report;
  // Plays the chime; may be empty (no sound).
  std::function<void()> PlayChime;
};

// The context of the running program: its tick counter, hook library, wall clock, screen
// saver, call detector and folders, with the given services, windows and report.
TYBCOfficeDBContext ProgramOfficeDBContext(ybc::ComPtr<IYBCManager> manager, ybc::ComPtr<IYBCConfig> config,
                                           office::IOfficeWindows& windows,
                                           std::function<void(const QString& line)> report);

class TYBCOfficeDB final : public QObject {
 public:
  // Opens the database (or resets it), creates the tables, loads the plan and starts the timer
  // (its first tick in 500 ms). TYBCOfficeDBError "系统异常，无法访问数据库！" with the reason when there is no
  // database whose tables can be made, read and written: the program must not run as on a
  // first start over a returning user's data it cannot reach.
  explicit TYBCOfficeDB(TYBCOfficeDBContext context, QObject* parent = nullptr);
  // Stops the timer, then writes the last statistics and ends a rest in progress; what could
  // not be written is reported.
  ~TYBCOfficeDB() override;
  TYBCOfficeDB(const TYBCOfficeDB&) = delete;
  TYBCOfficeDB& operator=(const TYBCOfficeDB&) = delete;

  // Hears after every timer tick and every change from outside that State(), the next rest or
  // the pause may show something new; may be empty.
  std::function<void()> OnStateChanged;

  // Schedule.
  void TimerTick();
  void FlushStatistics(bool final);
  void StartRest(bool immediate);
  double NextRestTime() const;
  // Whole seconds of work left before the next rest is due; zero or less when it is due.
  int64_t SecondsUntilRest() const;
  uint32_t WorkSeconds() const;
  bool CanPostpone() const;
  // Moves the next rest on by the seconds, and never to sooner than the seconds from now (a
  // rest held back meanwhile is overdue); closes the reminder popup. False when the schedule
  // lies ahead already (postponed before).
  bool Postpone(uint16_t seconds);
  bool CanTest() const { return true; }
  // The local date-time of the model's day clock.
  double Now() const;
  // The local date-time the rest falls due at, to the millisecond; in the past when overdue.
  double RestDueTime() const;

  // Holds every reminder until the local date-time (a pause ends by itself, also across a
  // restart); counting goes on. At its end the rest stands as the time worked made it. A time
  // not ahead ends a pause instead. Closes the reminder popup.
  void PauseUntil(double until);
  void PauseFor(int minutes) { PauseUntil(office::AddSeconds(Now(), int64_t(minutes) * 60)); }
  void Resume();
  bool Paused() const;
  // The local date-time the pause ends at, while one lasts.
  std::optional<double> PausedUntil() const;
  office::TOfficeState State() const;
  void SetFullScreen(bool active);
  // The machine is about to sleep (true: the statistics are written now) or has woken (false:
  // the time asleep was no computer time, and the schedule's display is renewed). Asleep,
  // the user is idle like any other time away, so a long sleep ends as a natural rest.
  void PrepareForSleep(bool sleeping);

  // Profile and statistics.
  void CreateTables();
  void LoadDefaultProfile();
  void LoadProfile();
  void SaveProfile(bool testDone);
  void AddRest(bool natural, int64_t restMs);
  void AddExercise();
  // True when the query ran and gave a row; Data receives the row.
  bool QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data);
  // The rows of the days firstDay to lastDay, oldest first, every column; Rows is empty when
  // no day has one. True when the query ran.
  bool QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows);
  // The short breaks taken on the days firstDay to lastDay that had any, by day.
  std::map<int64_t, int64_t> ShortBreaksTaken(int64_t firstDay, int64_t lastDay);

  // Settings.
  void SetDeferOnFullScreen(bool value);
  void SetDeferOnCall(bool value);
  bool ChimeEnabled() const { return FChime; }
  void SetChimeEnabled(bool value);
  // The chime of a rest's (or a short break's) begin and end: when the setting is on, and never
  // during a call.
  void Chime();
  bool GetAutoRun();
  void SetAutoRun(bool value);
  void UpdateAutoRunShortcut(bool enabled);

  // Short eye breaks between rests: stored at once, counted from now when switched on.
  office::TShortBreakPlan ShortBreakPlan() const { return FShortBreaks.Plan(); }
  void SetShortBreakPlan(const office::TShortBreakPlan& plan);

  // The plan; the tray controller sets it before SaveProfile.
  office::TYBCRestPlan Plan() const;
  void SetPlan(const office::TYBCRestPlan& plan);
  int32_t RestInterval() const { return FPlan.RestInterval; }
  bool TestDone() const { return FTestDone; }
  bool DeferOnFullScreen() const { return FSchedule.DeferOnFullScreen(); }
  bool FullScreen() const { return FSchedule.FullScreen(); }
  bool DeferOnCall() const { return FSchedule.DeferOnCall(); }
  // A due rest waits for a call to end; ScheduleChanged tells when this changes.
  bool RestWaitsForCall() const { return FSchedule.RestWaitsForCall(); }
  bool SoftwareResting() const { return FSchedule.SoftwareResting(); }
  bool NaturalResting() const { return FSchedule.NaturalResting(); }
  // The natural rest recorded last in this run, for the tray to acknowledge: when it ended
  // (local date-time) and how long it lasted.
  struct TNaturalRest {
    double End = 0;
    int64_t Ms = 0;
  };
  const std::optional<TNaturalRest>& LastNaturalRest() const { return FLastNaturalRest; }
  const QTimer& Timer() const { return *FTimer; }

 private:
  // The context, unless a service is missing (std::invalid_argument).
  static TYBCOfficeDBContext Checked(TYBCOfficeDBContext context);
  void StartTimer();
  // The timer wakes after that many ticks; with nothing due it sleeps until the next flush or
  // the tick the rest falls due, rather than every tick.
  void ArmTimer(int ticks);
  // Arms the timer again after the schedule moved outside its ticks.
  void RearmTimer();
  void TellStateChanged();
  // A pause stored by an earlier run that has not ended yet holds the reminders again.
  void RestorePause();
  // Milliseconds from now to the local date-time, 0 when it is not ahead, two days at most.
  uint32_t MillisecondsUntil(double until) const;
  // The ticks the timer may sleep: neither the rest nor a short break can fall due in them.
  int QuietTicks() const;
  // Shows the short break's card when one is due and nothing holds it, and counts it.
  void CheckShortBreak(bool flushTick);
  // Reports a line once per distinct text.
  void ReportOnce(const QString& line);
  // The reminder popup, unless it is up already.
  void OfferRest();
  // The rest screen, modally; a rest the user stops is recorded now, else by a later flush.
  void RunRestScreen();
  // Records a rest the flush found over and starts the next work stretch at its end.
  void EndRest(const office::TEndedRest& rest, uint32_t now);
  bool RemindWindowExists() const;
  int64_t Today() const;

  TYBCOfficeDBContext FContext;
  office::TOfficeStatistics FStatistics;
  office::TOfficeSettings FSettings;
  office::TOfficeSchedule FSchedule;
  office::TShortBreakSchedule FShortBreaks;
  const office::TScheduleProbe FProbe;
  office::TYBCRestPlan FPlan;
  bool FTestDone = false;
  YBCHandle FRemindWindow = 0;
  double FPausedUntil = 0;
  bool FChime = false;
  std::optional<TNaturalRest> FLastNaturalRest;
  std::unique_ptr<QTimer> FTimer;
  int FArmedTicks = 1;
  QElapsedTimer FArmedAt;
  std::set<QString> FReported;
};
