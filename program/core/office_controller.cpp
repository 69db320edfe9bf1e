/*
 * Implements the controller as a thin front for the model. It builds the windows and then the
 * model from the context's makers, because the model is built on the windows. Most calls are
 * forwarded to the model, and OnScheduleChanged is raised when the next rest may have moved. The
 * model gets a callback that reports its own schedule changes without a balloon.
 */
#include "core/office_controller.h"

#include <stdexcept>

namespace office {

// Both makers are required. The model's callback captures this, which holds because the destructor
// deletes the model before the controller goes.
TOfficeController::TOfficeController(TOfficeControllerContext context) : FContext(std::move(context)) {
  if (!FContext.MakeWindows || !FContext.MakeModel) {
    throw std::invalid_argument("the controller needs the makers of its windows and model");
  }
  FWindows = FContext.MakeWindows(*this);
  FModel = FContext.MakeModel(*FWindows, [this] { ScheduleChanged(false); });
}

TOfficeController::~TOfficeController() {
  // Listeners are cleared first, so whatever the model does while being deleted reaches nobody.
  // The model is deleted before the windows it was built on.
  OnScheduleChanged = nullptr;
  OnPlanSaved = nullptr;
  delete FModel.release();
  FWindows.reset();
}

void TOfficeController::ScheduleChanged(bool showBalloon) const {
  if (OnScheduleChanged) OnScheduleChanged(showBalloon);
}

void TOfficeController::StartRest(bool immediate) {
  FModel->StartRest(immediate);
  // Only an immediate start announces a change here.
  if (immediate) ScheduleChanged(false);
}

void TOfficeController::PostponeRest(uint16_t seconds) {
  // The balloon shows only when Postpone reports true.
  if (FModel->Postpone(seconds)) ScheduleChanged(true);
}

double TOfficeController::NextRestTime() const { return FModel->NextRestTime(); }

uint32_t TOfficeController::WorkSeconds() const { return FModel->WorkSeconds(); }

bool TOfficeController::QueryStatistics(const QString& where, ybc::ComPtr<IYBCData>& data) {
  return FModel->QueryStatistics(where, data);
}

bool TOfficeController::QueryDailyStatistics(int64_t firstDay, int64_t lastDay, ybc::ComPtr<IYBCData>& rows) {
  return FModel->QueryDailyStatistics(firstDay, lastDay, rows);
}

std::map<int64_t, int64_t> TOfficeController::ShortBreaksTaken(int64_t firstDay, int64_t lastDay) {
  return FModel->ShortBreaksTaken(firstDay, lastDay);
}

double TOfficeController::Now() const { return FModel->Now(); }

void TOfficeController::AddExercise() { FModel->AddExercise(); }

// With PlanInForce, the profile's current risk rates replace the outcome's. The plan is set and
// saved before the short-break plan. OnPlanSaved receives the model's plan as stored.
void TOfficeController::ApplyTestPlan() {
  TYBCRestPlan plan = PlanFromTestOutcome(FHealthTest.Outcome);
  if (FHealthTest.PlanInForce) {
    // No test was taken: its scores are not the user's risk rates.
    const TYBCRestPlan current = FModel->Plan();
    plan.CSRate = current.CSRate;
    plan.DERate = current.DERate;
    plan.MHRate = current.MHRate;
  }
  FModel->SetPlan(plan);
  FModel->SaveProfile(true);
  FModel->SetShortBreakPlan(FHealthTest.Outcome.PlanShortBreaks);
  // The next rest moved with the new interval.
  ScheduleChanged(false);
  if (OnPlanSaved) OnPlanSaved(FModel->Plan());
}

TShortBreakPlan TOfficeController::ShortBreakPlan() const { return FModel->ShortBreakPlan(); }

bool TOfficeController::ConfirmRestNow() { return FWindows->ConfirmRestNow(); }

// The first call runs the probe and caches the result in the mutable optional. A context without a
// probe counts as available.
bool TOfficeController::InputCountsAvailable() const {
  // Probing the session can take a moment under Wayland: once per run.
  if (!FInputCountsAvailable) FInputCountsAvailable = !FContext.InputCountsAvailable || FContext.InputCountsAvailable();
  return *FInputCountsAvailable;
}

}  // namespace office
