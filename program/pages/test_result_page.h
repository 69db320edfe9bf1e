// The health test's result (frmYBCOfficeMirrorTestResult): the three risk bars, the advice and
// the suggested plan, which the user accepts at once or adjusts.
#pragma once

#include <array>

#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class TYBCOfficeTestBar;
class TYBCSkinButton;
class TYBCSkinLabel;

class TYBCOfficeMirrorTestResultForm final : public TYBCLayeredMirrorSkinForm {
 public:
  // Sets the suggested interval and rest length in the controller's test outcome.
  TYBCOfficeMirrorTestResultForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

  TYBCOfficeTestBar* DERate() const { return FDERate; }
  TYBCOfficeTestBar* CSRate() const { return FCSRate; }
  TYBCOfficeTestBar* MHRate() const { return FMHRate; }
  // Advise1 (the plan) to Advise4 (hands).
  TYBCSkinLabel* Advise(int number) const { return FAdvise.at(size_t(number - 1)); }
  TYBCSkinButton* Execute() const { return FExecute; }
  TYBCSkinButton* Adjust() const { return FAdjust; }

 private:
  TYBCOfficeTestBar* FDERate = nullptr;
  TYBCOfficeTestBar* FCSRate = nullptr;
  TYBCOfficeTestBar* FMHRate = nullptr;
  std::array<TYBCSkinLabel*, 4> FAdvise{};
  TYBCSkinButton* FExecute = nullptr;
  TYBCSkinButton* FAdjust = nullptr;
  office::TPageContext FContext;
};
