// The rest plan adjustment (frmYBCOfficeMirrorAdjustPlan): three sliders and a check box over
// the plan the health test suggested, and the short breaks' check box with their two sliders; "Execute" stores it,
// "Default" brings the suggestion back, "Back" returns to the test's result without storing anything.
#pragma once

#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class QLabel;
class QSlider;
class TYBCSkinButton;
class TYBCSkinCheckBox;

class TYBCOfficeMirrorAdjustPlanForm final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorAdjustPlanForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

  QSlider* IntervalTrackBar() const { return FIntervalTrackBar; }
  QSlider* TimeTrackBar() const { return FTimeTrackBar; }
  QSlider* NaturalTrackBar() const { return FNaturalTrackBar; }
  QLabel* IntervalValueLabel() const { return FIntervalValueLabel; }
  QLabel* TimeValueLabel() const { return FTimeValueLabel; }
  QLabel* NaturalValueLabel() const { return FNaturalValueLabel; }
  TYBCSkinCheckBox* NaturalEnabled() const { return FNaturalEnabled; }
  QSlider* ShortBreakIntervalTrackBar() const { return FShortBreakIntervalTrackBar; }
  QSlider* ShortBreakSecondsTrackBar() const { return FShortBreakSecondsTrackBar; }
  QLabel* ShortBreakIntervalValueLabel() const { return FShortBreakIntervalValueLabel; }
  QLabel* ShortBreakSecondsValueLabel() const { return FShortBreakSecondsValueLabel; }
  TYBCSkinCheckBox* ShortBreaksEnabled() const { return FShortBreaksEnabled; }
  TYBCSkinButton* Execute() const { return FExecute; }
  TYBCSkinButton* Default() const { return FDefault; }
  TYBCSkinButton* Back() const { return FBack; }

  // The sliders and the check box take the plan of the test outcome.
  void DefaultClick();
  // The outcome takes the sliders and the check box; the plan is applied and the window hides.
  void ExecuteClick();

 private:
  QSlider* MakeTrackBar(const QString& name, QRect designed, int minimum, int maximum, int position, QLabel* value,
                        const QString& unit);

  QLabel* FIntervalValueLabel = nullptr;
  QLabel* FTimeValueLabel = nullptr;
  QLabel* FNaturalValueLabel = nullptr;
  QSlider* FIntervalTrackBar = nullptr;
  QSlider* FTimeTrackBar = nullptr;
  QSlider* FNaturalTrackBar = nullptr;
  TYBCSkinCheckBox* FNaturalEnabled = nullptr;
  QLabel* FShortBreakIntervalValueLabel = nullptr;
  QLabel* FShortBreakSecondsValueLabel = nullptr;
  QSlider* FShortBreakIntervalTrackBar = nullptr;
  QSlider* FShortBreakSecondsTrackBar = nullptr;
  TYBCSkinCheckBox* FShortBreaksEnabled = nullptr;
  TYBCSkinButton* FExecute = nullptr;
  TYBCSkinButton* FDefault = nullptr;
  TYBCSkinButton* FBack = nullptr;
  office::TPageContext FContext;
};
