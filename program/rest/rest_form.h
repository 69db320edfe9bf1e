// The rest screen (frmYBCOfficeRest): covers the primary screen with a darkened picture of the
// desktop and counts the rest down in large seven-segment figures; every other screen gets a
// cover with the same count. While it is up the system's shortcuts are blocked and the screen
// saver kept away, and it closes only by its own rules: when the rest is over, or by
// "StopRest" after the first minute. It offers the eye exercise (audio) and the neck and hand
// exercises (animations); exercises that ran long enough are counted.
#pragma once

#include <QImage>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/exercise_media.h"
#include "rest/exercise_players.h"
#include "rest/modal_form.h"
#include "rest/rest_windows.h"

class QLabel;
class QScreen;
class TYBCOfficeRestCoverForm;
class TYBCPictureControl;
class TYBCPrivateFont;
class TYBCSkinButton;
class TYBCSkinImage;

class TYBCOfficeRestForm final : public TYBCModalSkinForm {
 public:
  // The modal result of a rest the user ended with "StopRest".
  static constexpr int kStoppedByUser = 11;

  // Takes the pictures of every screen, then blocks the shortcuts and the screen saver.
  // Exercises that ran long enough are added through the controller.
  TYBCOfficeRestForm(const office::TRestWindowsContext& context, office::IOfficeController& controller);
  ~TYBCOfficeRestForm() override;

  // Counts the seconds down on the shown screen; kStoppedByUser when the user ended it,
  // otherwise the ordinary close result.
  int ShowRest(uint16_t seconds);

  // What the one-second timer does.
  void RestTimerTimer();
  void RefreshDisplay();
  // Whether an exercise running now has lasted longer than its limit (in seconds).
  bool CheckExercise(int eyeLimit, int neckLimit, int handLimit) const;
  // The buttons' handlers.
  void ExEye();
  void ExNeck();
  void ExHand();
  void StopFlash();
  void StopPlay();
  void StopRest();
  void Finish();

  int32_t Elapsed() const { return FElapsed; }
  int32_t Remaining() const { return FRemaining; }
  bool Exercising() const { return FExercising; }
  bool CanClose() const { return FCanClose; }
  int32_t EyeStart() const { return FEyeStart; }
  int32_t NeckStart() const { return FNeckStart; }
  int32_t HandStart() const { return FHandStart; }
  const QTimer& RestTimer() const { return FRestTimer; }
  // The parts by their design names.
  TYBCPictureControl* ScreenImage() const { return FScreenImage; }
  QLabel* InfoLabel() const { return FInfoLabel; }
  QLabel* InfoLabelSmall() const { return FInfoLabelSmall; }
  QLabel* StopRestLabel() const { return FStopRestLabel; }
  // Under "StopPlay" while the eye exercise plays on a desktop without a sound device.
  QLabel* SoundNote() const { return FSoundNote; }
  QWidget* FlashMirror() const { return FFlashMirror; }
  TYBCAnimationPlayer* FlashPlayer() const { return FFlashPlayer; }
  TYBCExerciseAudio& EyeAudio() { return FEyeAudio; }
  TYBCSkinButton* StopRestButton() const { return FStopRestButton; }
  TYBCSkinButton* StopFlashButton() const { return FStopFlashButton; }
  TYBCSkinButton* StopPlayButton() const { return FStopPlayButton; }
  TYBCSkinButton* ExEyeButton() const { return FExEyeButton; }
  TYBCSkinButton* ExNeckButton() const { return FExNeckButton; }
  TYBCSkinButton* ExHandButton() const { return FExHandButton; }
  TYBCSkinImage* CountdownImage() const { return FCountdownImage; }
  TYBCSkinImage* RestStopImage() const { return FRestStopImage; }
  TYBCSkinImage* RestTimeImage() const { return FRestTimeImage; }
  // The covers of the other screens, in the order of the screens.
  std::vector<TYBCOfficeRestCoverForm*> Covers() const;
  // The seven-segment face of the counts.
  const QString& CountFamily() const { return FCountFamily; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A window manager that sizes the screen its own way gets everything placed for that size.
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The shortcuts stay blocked while it lives.
  class THotkeyBlock;

  void BuildElements();
  // Places everything for the window's size; again when the screens change.
  void PlaceElements();
  void PlaceStopRestCount();
  // The film's frame, player and close button for the film loaded, or for any film.
  void PlaceFilm();
  // The rest screen on the primary screen, a cover on every other one.
  void ArrangeScreens();
  // Puts the rest screen over the whole of a screen; again when the screen has changed.
  void CoverScreen(QScreen* screen);
  QImage DimmedPictureOf(QScreen* screen);
  // Counts an exercise that ran long enough as the screen goes.
  void AddExerciseSafely();
  void ShowAnimation(const QString& file);
  void CloseAudio();
  void EndExerciseView();
  // Ends everything the screen holds while it is up; once.
  void ReleaseAll();
  // Puts the screen and its covers above every other window again and takes the keyboard
  // focus back: a window that came up or took the focus during the rest goes behind it.
  void KeepInFront();

  office::TRestWindowsContext FContext;
  office::IOfficeController& FController;
  office::TExerciseMedia FMedia;
  QTimer FRestTimer;
  QScreen* FScreen = nullptr;
  std::map<QScreen*, QImage> FPictures;
  std::map<QScreen*, std::unique_ptr<TYBCOfficeRestCoverForm>> FCovers;
  std::unique_ptr<TYBCPrivateFont> FCountFont;
  QString FCountFamily;
  std::unique_ptr<THotkeyBlock> FHotkeyBlock;
  std::unique_ptr<platform::ScreenSaverSuspension> FScreenSaver;
  std::unique_ptr<platform::Watch> FMappedWatch;
  std::unique_ptr<platform::Watch> FFrontHold;
  // Waits a moment after the screen lost the focus before it takes it back, so that two
  // windows that both insist on the front do not flicker.
  QTimer FRegainFront;
  TYBCExerciseAudio FEyeAudio;

  TYBCPictureControl* FScreenImage = nullptr;
  QLabel* FInfoLabel = nullptr;
  TYBCAnimationPlayer* FFlashPlayer = nullptr;
  QLabel* FInfoLabelSmall = nullptr;
  QLabel* FStopRestLabel = nullptr;
  QLabel* FSoundNote = nullptr;
  QWidget* FFlashMirror = nullptr;

  TYBCSkinImage* FCountdownImage = nullptr;
  int32_t FEyeStart = 0;
  int32_t FHandStart = 0;
  int32_t FNeckStart = 0;
  bool FCanClose = false;
  bool FClosed = false;
  bool FExercising = false;
  TYBCSkinImage* FRestStopImage = nullptr;
  TYBCSkinImage* FRestTimeImage = nullptr;
  int32_t FElapsed = 1;
  int32_t FRemaining = 0;
  TYBCSkinButton* FStopRestButton = nullptr;
  TYBCSkinButton* FStopFlashButton = nullptr;
  TYBCSkinButton* FStopPlayButton = nullptr;
  TYBCSkinButton* FExEyeButton = nullptr;
  TYBCSkinButton* FExNeckButton = nullptr;
  TYBCSkinButton* FExHandButton = nullptr;
};
