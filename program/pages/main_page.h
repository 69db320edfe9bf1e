// The main page: the clock time of the next rest and the rest-now button.
#pragma once

#include "skin/layered_mirror_skin.h"

class QLabel;
class TYBCSkinButton;

class TYBCOfficeMirrorMainForm final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorMainForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha);

  // Shows the moment the next rest is due, in the locale's short time format.
  void RefreshNextRestTime();
  QLabel* TimeLabel() const { return FTimeLabel; }

 private:
  void RestNowClick();

  QLabel* FTimeLabel = nullptr;
  TYBCSkinButton* FRestNow = nullptr;
};
