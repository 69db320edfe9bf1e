// What a screen other than the primary shows during a rest: its own darkened picture with the
// rest screen's countdown, so no second monitor is left to work on. It shows the rest
// screen's countdown picture, so it reads the rest screen's skin sections. The window manager
// does not manage it (it takes no focus, and a manager could make an inactive window
// translucent): it lies exactly on its screen, and the rest screen keeps it on top.
#pragma once

#include <QImage>

#include "skin/skin_form.h"

class QLabel;
class QScreen;
class TYBCPictureControl;
class TYBCSkinImage;

class TYBCOfficeRestCoverForm final : public TYBCSkinForm {
 public:
  // Covers the screen with the darkened picture; the count in the given font family.
  TYBCOfficeRestCoverForm(QScreen* screen, const QImage& dimmedPicture, const QString& countFamily);

  QScreen* CoveredScreen() const { return FScreen; }
  // Follows the screen's geometry.
  void Cover(const QImage& dimmedPicture);
  // Shows it above every other window.
  void ShowOnTop();
  // Shows the seconds of rest left.
  void ShowCount(int64_t seconds);
  QLabel* CountLabel() const { return FCountLabel; }
  TYBCPictureControl* ScreenImage() const { return FScreenImage; }

 protected:
  // Only the rest screen ends a cover, by destroying it.
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Place();

  QScreen* FScreen;
  TYBCPictureControl* FScreenImage = nullptr;
  TYBCSkinImage* FCountdownImage = nullptr;
  QLabel* FCountLabel = nullptr;
};
