// The tray controller as the pages and the rest windows see it: the one object through which
// they reach the activity and rest model and switch pages. The program has one; the pages
// find it here.
#pragma once

#include <QString>
#include <cstdint>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace office {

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
  // The local date-time by the model's day clock, which tells the pages what today is.
  virtual double Now() const = 0;
  virtual void AddExercise() = 0;
  // Stores the health test's outcome as the rest plan.
  virtual void ApplyTestPlan() = 0;
  // Opens the plan page on the plan in force, without the test: its "确定" then stores the
  // plan and keeps the risk rates.
  virtual void AdjustCurrentPlan() = 0;
  // Pages 0 to 8; another index leaves no page shown.
  virtual void ShowPage(int index) = 0;
  // Hides the main window with the main page behind it for the next opening.
  virtual void ReturnToMainPage() = 0;
  // The rest-now confirmation; true when the rest may start.
  virtual bool ConfirmRestNow() = 0;
  // Whether this session counts key strokes and clicks (a Wayland compositor tells idle time
  // only).
  virtual bool InputCountsAvailable() const = 0;
};

// The controller of this process; throws std::logic_error when there is none.
IOfficeController& OfficeController();

// Makes a controller the process's one while it lives.
class TOfficeControllerRegistration {
 public:
  explicit TOfficeControllerRegistration(IOfficeController& controller);
  ~TOfficeControllerRegistration();
  TOfficeControllerRegistration(const TOfficeControllerRegistration&) = delete;
  TOfficeControllerRegistration& operator=(const TOfficeControllerRegistration&) = delete;

 private:
  IOfficeController* FPrevious;
};

}  // namespace office
