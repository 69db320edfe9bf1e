// The monitor calibration guide (frmYBCOfficeMonitorCalibrate): covers the screen with a
// darkened picture of it and walks the user through three steps of setting brightness and
// contrast by eye against a large test box. It changes no monitor setting itself.
#pragma once

#include <QImage>

#include "rest/modal_form.h"
#include "rest/screen_picture.h"

class QLabel;
class QScreen;
class TYBCPictureControl;
class TYBCSkinButton;

class TYBCOfficeMonitorCalibrateForm final : public TYBCModalSkinForm {
 public:
  // Covers the screen with its darkened picture, taken by capture.
  TYBCOfficeMonitorCalibrateForm(QScreen* screen, const office::TScreenCapture& capture);

  QScreen* CoveredScreen() const { return FScreen; }
  int Step() const { return FStep; }
  // Shows the instruction and the test box of the current step.
  void ShowStep();
  // The box at step 1 and 3: two dark patches, RGB(0,0,0) and RGB(7,7,7), in a white frame.
  void DrawPatches();
  void NextClick();

  TYBCPictureControl* ScreenImage() const { return FScreenImage; }
  TYBCPictureControl* BoxImage() const { return FBoxImage; }
  QLabel* TitleLabel() const { return FTitleLabel; }
  QLabel* PromptLabel() const { return FPromptLabel; }
  QLabel* InfoLabel() const { return FInfoLabel; }
  TYBCSkinButton* CloseButton() const { return FCloseButton; }
  TYBCSkinButton* NextButton() const { return FNext; }
  TYBCSkinButton* DoneButton() const { return FDone; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Sizes the instruction to its text, wrapped within its width on a narrow screen.
  void FitInstruction();
  // The height of the tallest of the three instructions, so the buttons below stay clear.
  int TallestInstruction();

  QScreen* FScreen;
  int FStep = 1;
  TYBCPictureControl* FScreenImage = nullptr;
  QLabel* FTitleLabel = nullptr;
  QLabel* FPromptLabel = nullptr;
  TYBCPictureControl* FBoxImage = nullptr;
  QLabel* FInfoLabel = nullptr;
  TYBCSkinButton* FCloseButton = nullptr;
  TYBCSkinButton* FNext = nullptr;
  TYBCSkinButton* FDone = nullptr;
};
