// The controller: the one object through which the pages, the rest windows and the tray reach
// the activity and rest model. It owns the model, the windows of a rest the model opens, and
// the health test of this run; the tray hears from it when the schedule changed.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/health_test.h"
#include "core/office_db.h"
#include "core/office_windows.h"
#include "core/rest_plan.h"

namespace office {

// The controller as the pages and the rest windows see it; they are given it when made.
class IOfficeController {
 public:
  virtual ~IOfficeController() = default;

  virtual void StartRest(bool immediate) = 0;
  virtual void PostponeRest(uint16_t seconds) = 0;
  // Local date-time of the next rest.
  virtual double NextRestTime() const = 0;
  virtual uint32_t WorkSeconds() const = 0;
  virtual bool QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) = 0;
  // One row per day of the days firstDay to lastDay that have one, oldest first.
  virtual bool QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) = 0;
  // The short breaks taken on the days firstDay to lastDay that had any, by day.
  virtual std::map<int64_t, int64_t> ShortBreaksTaken(int64_t firstDay, int64_t lastDay) = 0;
  // The local date-time by the model's day clock, which tells the pages what today is.
  virtual double Now() const = 0;
  virtual void AddExercise() = 0;
  // Stores the health test's outcome as the rest plan and the short-break setting; opened on
  // the plan in force, the risk rates stay as they are.
  virtual void ApplyTestPlan() = 0;
  // The short-break setting in force.
  virtual TShortBreakPlan ShortBreakPlan() const = 0;
  // The rest-now confirmation; true when the rest may start.
  virtual bool ConfirmRestNow() = 0;
  // Whether this session counts key strokes and clicks (a Wayland compositor tells idle time
  // only).
  virtual bool InputCountsAvailable() const = 0;
  // The health test of this run.
  virtual THealthTest& HealthTest() = 0;
};

// What the controller is made with.
struct TOfficeControllerContext {
  // Makes the windows of a rest; they reach the model through the given controller.
  std::function<std::unique_ptr<IOfficeWindows>(IOfficeController& controller)> MakeWindows;
  // Makes the activity and rest model on those windows; it calls scheduleChanged when the next
  // rest moved, or a rest began or ended.
  std::function<std::unique_ptr<TYBCOfficeDB>(IOfficeWindows& windows, std::function<void()> scheduleChanged)>
      MakeModel;
  // Whether the session's input source counts keys and clicks; asked once. None: it does.
  std::function<bool()> InputCountsAvailable;
};

class TOfficeController final : public IOfficeController {
 public:
  // Throws when the windows or the model cannot be made.
  explicit TOfficeController(TOfficeControllerContext context);
  // The model goes first (its last flush may end a rest), telling no one; then the windows.
  ~TOfficeController() override;
  TOfficeController(const TOfficeController&) = delete;
  TOfficeController& operator=(const TOfficeController&) = delete;

  // Hears that the next rest moved or a rest began or ended; showBalloon when the user
  // postponed the rest. The tray's hint and main page follow it.
  std::function<void(bool showBalloon)> OnScheduleChanged;
  // Hears that a plan was stored.
  std::function<void(const TYBCRestPlan& plan)> OnPlanSaved;

  TYBCOfficeDB& Model() const { return *FModel; }
  IOfficeWindows& Windows() const { return *FWindows; }

  void StartRest(bool immediate) override;
  void PostponeRest(uint16_t seconds) override;
  double NextRestTime() const override;
  uint32_t WorkSeconds() const override;
  bool QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) override;
  bool QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) override;
  std::map<int64_t, int64_t> ShortBreaksTaken(int64_t firstDay, int64_t lastDay) override;
  double Now() const override;
  void AddExercise() override;
  void ApplyTestPlan() override;
  TShortBreakPlan ShortBreakPlan() const override;
  bool ConfirmRestNow() override;
  bool InputCountsAvailable() const override;
  THealthTest& HealthTest() override { return FHealthTest; }

 private:
  void ScheduleChanged(bool showBalloon) const;

  TOfficeControllerContext FContext;
  THealthTest FHealthTest;
  std::unique_ptr<IOfficeWindows> FWindows;
  std::unique_ptr<TYBCOfficeDB> FModel;
  mutable std::optional<bool> FInputCountsAvailable;
};

}  // namespace office
