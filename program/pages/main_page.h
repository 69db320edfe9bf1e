// The main page: the clock time of the next rest, the rest-now button and the way to the plan
// page without the health test.
#pragma once

#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class QLabel;
class TYBCSkinButton;
class TYBCSkinHyperlinkLabel;

class TYBCOfficeMirrorMainForm final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorMainForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

  // Shows the moment the next rest is due, in the locale's short time format.
  void RefreshNextRestTime();
  QLabel* TimeLabel() const { return FTimeLabel; }
  TYBCSkinHyperlinkLabel* AdjustPlanLink() const { return FAdjustPlan; }

 private:
  void RestNowClick();

  QLabel* FTimeLabel = nullptr;
  TYBCSkinButton* FRestNow = nullptr;
  TYBCSkinHyperlinkLabel* FAdjustPlan = nullptr;
  office::TPageContext FContext;
};
