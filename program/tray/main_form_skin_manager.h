// The tray window's skin manager: composes the window at its current height with the status
// bar (and the link inside it) at the bottom, and animates a change of height.
#pragma once

#include <QPointer>
#include <functional>

#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_manager.h"

class TYBCOfficeMainFormSkinManager final : public TYBCSkinManager {
 public:
  TYBCOfficeMainFormSkinManager(QWidget* form, const QString& className);

  int ShownHeight() const { return FShownHeight; }
  void SetShownHeight(int value) { FShownHeight = value; }
  // The height the window is laid out for; the window takes it through the animation, so a
  // visible window never jumps there first. 0: the window's own height.
  int LayoutHeight() const { return FLayoutHeight; }
  void SetLayoutHeight(int value) { FLayoutHeight = value; }
  // The window's own status bar picture and the link drawn inside it.
  void SetStatusBar(TYBCSkinImage* statusBar) { FStatusBar = statusBar; }
  void SetLink(TYBCSkinHyperlinkLabel* link) { FLink = link; }

  QImage BuildLayeredImage() override;
  void RenderLayered() override;

  // Told of every height the window shows, in order; for tests and measurements.
  std::function<void(int height)> OnShown;

 private:
  void Push(const QImage& image);

  int FShownHeight = 0;
  int FLayoutHeight = 0;
  QPointer<TYBCSkinImage> FStatusBar;
  QPointer<TYBCSkinHyperlinkLabel> FLink;
};
