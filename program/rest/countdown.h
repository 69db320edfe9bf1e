// The rest reminder's countdown bar (unitYBCOfficeCountdown): 150 steps of 50 ms from full to
// empty, green caps and tiles in the first half, orange in the second, with the whole seconds
// left in a badge.
#pragma once

#include <QImage>
#include <QTimer>
#include <functional>

#include "skin/skin_progress_bar.h"

class TYBCOfficeCountdown final : public TYBCSkinProgressBar {
 public:
  static constexpr uint16_t kSteps = 150;
  static constexpr int kStepMs = 50;

  TYBCOfficeCountdown(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCOfficeCountdown(TYBCSkinManager* manager, const QString& elementName);

  // Position back to the maximum, the timer on.
  void StartCountdown();
  void StopCountdown();
  bool Counting() const { return FTimer.isActive(); }
  // One step down; at 0 the timer stops and OnFinished runs.
  void CountdownTick();

  // Called when the count reaches 0.
  std::function<void()> OnFinished;

  // Loads "Image" to "Image8" and the Pos and Text keys, then starts over at 150 of 150.
  void UpdateSkin(bool setPosition) override;

  // The pictures and places read from the skin.
  const QImage& Image3() const { return FImage3; }
  int TextX() const { return FTextX; }
  int TextY() const { return FTextY; }
  int TextX2() const { return FTextX2; }
  int TextY2() const { return FTextY2; }

 protected:
  void RepaintBar() override;

 private:
  void Init();

  QImage FImage4;
  QImage FImage5;
  QImage FImage3;
  QImage FImage6;
  QImage FImage7;
  QImage FImage8;
  int FTextX = 0;
  int FTextY = 0;
  int FTextX2 = 0;
  int FTextY2 = 0;
  QTimer FTimer;
};
