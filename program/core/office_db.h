// The activity and rest model (unitYBCOfficeDB): reads the activity hook every 10 seconds
// into today's statistics row, keeps the work schedule, detects natural rests, opens the
// reminder popup and the rest screen, and owns the program's tables, plan and settings.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/activity_hook.h"
#include "core/office_date.h"
#include "core/office_windows.h"
#include "core/rest_plan.h"
#include "platform/call_detector.h"
#include "platform/tick_source.h"

class QTimer;

// The model's own error; its text is shown as it is.
class TYBCOfficeDBError : public std::runtime_error {
 public:
  explicit TYBCOfficeDBError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString Text() const { return QString::fromStdString(what()); }
};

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
};

// The context of the running program: its tick counter, hook library, wall clock, screen
// saver, call detector and folders, with the given services, windows and report.
TYBCOfficeDBContext ProgramOfficeDBContext(ybc::ComPtr<IYBCManager> manager, ybc::ComPtr<IYBCConfig> config,
                                           office::IOfficeWindows& windows,
                                           std::function<void(const QString& line)> report);

class TYBCOfficeDB final : public QObject {
 public:
  // Opens the database (or resets it), creates the tables, loads the plan and starts the 500 ms
  // timer. TYBCOfficeDBError "系统异常，无法访问数据库！" with the reason when there is no
  // database whose tables can be made, read and written: the program must not run as on a
  // first start over a returning user's data it cannot reach.
  explicit TYBCOfficeDB(TYBCOfficeDBContext context, QObject* parent = nullptr);
  // Stops the timer, then writes the last statistics and ends a rest in progress; what could
  // not be written is reported.
  ~TYBCOfficeDB() override;
  TYBCOfficeDB(const TYBCOfficeDB&) = delete;
  TYBCOfficeDB& operator=(const TYBCOfficeDB&) = delete;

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

  // Settings.
  void SetDeferOnFullScreen(bool value);
  void SetDeferOnCall(bool value);
  bool GetAutoRun();
  void SetAutoRun(bool value);
  void UpdateAutoRunShortcut(bool enabled);

  // The plan; the tray controller sets it before SaveProfile.
  office::TYBCRestPlan Plan() const;
  void SetPlan(const office::TYBCRestPlan& plan);
  int32_t RestInterval() const { return FRestInterval; }
  bool TestDone() const { return FTestDone; }
  bool DeferOnFullScreen() const { return FDeferOnFullScreen; }
  bool FullScreen() const { return FFullScreen; }
  bool DeferOnCall() const { return FDeferOnCall; }
  // A due rest waits for a call to end; ScheduleChanged tells when this changes.
  bool RestWaitsForCall() const { return FRestWaitsForCall; }
  bool SoftwareResting() const { return FSoftwareResting; }
  bool NaturalResting() const { return FNaturalResting; }
  // The natural rest recorded last in this run, for the tray to acknowledge: when it ended
  // (local date-time) and how long it lasted.
  struct TNaturalRest {
    double End = 0;
    int64_t Ms = 0;
  };
  const std::optional<TNaturalRest>& LastNaturalRest() const { return FLastNaturalRest; }
  const QTimer& Timer() const { return *FTimer; }

 private:
  // Increments of a flush that could not be written yet.
  struct TFlushIncrements {
    int64_t ComputerTime = 0;
    int64_t OperationTime = 0;
    int64_t MouseClick = 0;
    int64_t MouseMove = 0;
    int64_t MouseWheel = 0;
    int64_t KeyStroke = 0;
  };
  enum class TWriteKind { NaturalRest, SoftwareRest, Exercise };
  struct TPendingWrite {
    TWriteKind Kind;
    int64_t RestMs;
    int64_t Day;  // the day it happened, whenever it gets written
  };
  struct TExecuted {
    bool Ok;
    int32_t Rows;
  };

  ybc::ComPtr<IYBCDatabase> ObtainDatabase() const;
  // Throws TYBCOfficeDBError unless the tables exist and the database takes writes.
  void EnsureDatabaseUsable();
  QString DatabaseErrorText() const;
  // Reports a line once per distinct text.
  void ReportOnce(const QString& line);
  // Reports statistics, rests and exercises that could not be written.
  void ReportUnwritten();
  bool AutoRunEntryActive() const;
  TExecuted Execute(const QString& sql);
  bool UpdateOrInsert(const QString& update, const QString& insert);
  bool WriteFlush(int64_t day, const TFlushIncrements& increments);
  bool WriteRow(const TPendingWrite& write);
  void RetryPendingWrites();
  bool RemindWindowExists() const;
  void SetRestWaitsForCall(bool waits);
  int64_t Today() const;
  bool ReadBool(const char16_t* ident, bool fallback) const;
  void WriteBool(const char16_t* ident, bool value);

  TYBCOfficeDBContext FContext;

  uint32_t FWorkStartTick = 0;
  uint32_t FLastFlushTick = 0;
  ybc::ComPtr<IYBCDatabase> FDatabase;
  bool FFullScreen = false;
  bool FDeferOnFullScreen = true;
  uint32_t FRestDueBase = 0;
  bool FNaturalResting = false;
  uint32_t FRestStartTick = 0;
  uint32_t FLastOperationTick = 0;
  YBCHandle FRemindWindow = 0;
  bool FSoftwareResting = false;
  bool FScreenSaverFullScreen = false;
  bool FTestDone = false;
  std::unique_ptr<QTimer> FTimer;
  int32_t FTickCounter = 0;
  int32_t FCSRate = 5;
  int32_t FDERate = 5;
  int32_t FMHRate = 5;
  int32_t FRestInterval = 60;
  int32_t FRestTime = 5;
  bool FNaturalRestEnabled = true;
  int32_t FNaturalRestTime = 3;
  bool FDeferOnCall = true;
  bool FRestWaitsForCall = false;
  std::optional<TNaturalRest> FLastNaturalRest;
  // The hook's last input as the last flush saw it.
  uint32_t FLastInputTick = 0;

  // Statistics whose update and insert both failed, by the day they belong to, written again
  // at the next flush.
  std::map<int64_t, TFlushIncrements> FPendingFlushes;
  std::vector<TPendingWrite> FPendingWrites;
  std::set<QString> FReported;
};
