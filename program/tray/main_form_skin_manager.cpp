/*
 * RenderLayered asks BuildLayeredImage for the finished picture, then walks FShownHeight toward
 * that picture's height and hands vertically scaled copies to Push, which presents each one and
 * reports its height to OnShown. The full-height image is always pushed last, so FShownHeight and
 * the shown window end equal to the target.
 */
#include "tray/main_form_skin_manager.h"

#include <QPainter>
#include <cstdlib>

TYBCOfficeMainFormSkinManager::TYBCOfficeMainFormSkinManager(QWidget* form, const QString& className)
    : TYBCSkinManager(form, className) {}

QImage TYBCOfficeMainFormSkinManager::BuildLayeredImage() {
  TYBCSkinImage* backdrop = FindBackdrop();
  QWidget* form = Form();
  if (backdrop == nullptr || backdrop->Picture().isNull() || form == nullptr) return {};
  // The backdrop at the window's height: its top rows kept, any rows below it opaque black.
  const int width = backdrop->Picture().width();
  // A laid-out height set beforehand wins over the window's current height.
  const int height = FLayoutHeight > 0 ? FLayoutHeight : form->height();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // Rows below the backdrop picture keep this black when the height exceeds the picture's.
  image.fill(Qt::black);
  QPainter painter(&image);
  // Source mode copies the backdrop's alpha as it is, rather than blending it over the black.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, backdrop->Picture());
  for (QObject* child : form->children()) {
    if (!child->isWidgetType() || child == backdrop) continue;
    auto* control = static_cast<QWidget*>(child);
    // The link and the status bar are left out here because they are drawn into the bar picture
    // below.
    if (control->isWindow() || control->isHidden() || control == FLink || control == FStatusBar) continue;
    ComposeControl(painter, control, control->pos());
  }
  if (FStatusBar != nullptr && !FStatusBar->Picture().isNull()) {
    QImage bar = FStatusBar->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (FLink != nullptr && !FLink->isHidden()) {
      QPainter barPainter(&bar);
      // The link's y is in window coordinates, and the bar starts at height minus bar height. With
      // height 300, bar 40 and link y 270, the link lands at y 10 inside the bar.
      ComposeControl(barPainter, FLink, QPoint(FLink->x(), bar.height() + FLink->y() - height));
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, height - bar.height(), bar);
  }
  return image;
}

void TYBCOfficeMainFormSkinManager::Push(const QImage& image) {
  PresentLayered(image);
  if (OnShown) OnShown(image.height());
}

void TYBCOfficeMainFormSkinManager::RenderLayered() {
  const QImage image = BuildLayeredImage();
  if (image.isNull()) return;
  const int target = image.height();
  if (target != FShownHeight) {
    const int difference = target - FShownHeight;
    // At a difference of 8 or more, the step is an eighth, cut toward zero. For example, 100 to
    // 180 gives a step of 10, so frames are shown at 110 to 170. A smaller difference moves one
    // row at a time.
    const int step = std::abs(difference) < 8 ? (difference > 0 ? 1 : -1) : difference / 8;
    while (true) {
      FShownHeight += step;
      // The loop stops before pushing a frame at or past the target, so the full image is pushed
      // only once, below.
      if ((step > 0 && FShownHeight >= target) || (step < 0 && FShownHeight <= target)) break;
      Push(image.scaled(image.width(), FShownHeight));
    }
    // The last step can pass the target. From 0 to 21 with step 2 it stops at 22, so the height is
    // set back exactly.
    FShownHeight = target;
  }
  Push(image);
}
