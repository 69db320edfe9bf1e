/*
 * Skinned picture elements register with their window's skin manager through a link object and
 * take their state picture and position from it. They report visibility, move and resize changes
 * back so the manager can recompose the window. A press on a drag point passes on to the window,
 * and a left press then release inside the element fires OnClick or the built-in Click. The
 * backdrop lowers itself and resizes the window to its own bottom-right corner.
 */
#include "skin/skin_image.h"

#include <QMouseEvent>

#include "skin/skin_config.h"

TYBCSkinImage::TYBCSkinImage(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCPictureControl(owner), FLink(std::make_unique<TYBCSkinEventObject>(this)) {
  setObjectName(elementName);
  SetAutoSize(true);
  // Without a manager the section comes from an empty class name, so a plain name "Name" gives
  // ".Name" and "<Name" gives "Name".
  FSection = manager != nullptr ? manager->SectionOf(elementName) : ybc::SkinSectionName(QString(), elementName);
  if (manager != nullptr) manager->RegisterElement(FLink.get());
  TYBCSkinImage::UpdateSkin(true);
}

TYBCSkinImage::TYBCSkinImage(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImage(manager->Form(), elementName, manager) {}

TYBCSkinImage::~TYBCSkinImage() {
  // Set first, so an UpdateSkin reached during teardown returns at once.
  FDestroying = true;
  if (TYBCSkinManager* manager = Manager()) manager->UnregisterElement(FLink.get());
}

void TYBCSkinImage::UpdateSkin(bool setPosition) {
  if (FDestroying || Manager() == nullptr) return;
  Manager()->ApplyImageState(this, QStringLiteral("Image"), setPosition);
}

bool TYBCSkinImage::ExcludesDrag(QPoint) const { return false; }

void TYBCSkinImage::NotifyChanged() {
  if (TYBCSkinManager* manager = Manager()) manager->Changed(this);
}

void TYBCSkinImage::PictureChanged() {
  TYBCSkinManager* manager = Manager();
  if (isHidden() || manager == nullptr) return;
  // A layered window is recomposed through the manager, so the widget repaints itself only in the
  // other modes.
  if (manager->LayerMode() != TYBCLayerMode::Layered) update();
  manager->Changed(this);
}

void TYBCSkinImage::changeEvent(QEvent* event) {
  TYBCPictureControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateSkin(false);
}

bool TYBCSkinImage::event(QEvent* event) {
  const bool handled = TYBCPictureControl::event(event);
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) NotifyChanged();
  return handled;
}

// Geometry events that Qt delivers late, when a hidden window is shown, repeat the current
// bounds; only real changes count.
void TYBCSkinImage::moveEvent(QMoveEvent* event) {
  if (!isHidden() && event->oldPos() != event->pos()) NotifyChanged();
}

void TYBCSkinImage::resizeEvent(QResizeEvent* event) {
  if (!isHidden() && event->oldSize().isValid() && event->oldSize() != event->size()) NotifyChanged();
}

// A press on a point that drags the window goes on to the window, as the window's hit test
// would have taken it before any element saw it.
void TYBCSkinImage::mousePressEvent(QMouseEvent* event) {
  TYBCSkinManager* manager = Manager();
  if (manager != nullptr && manager->IsDragPointAt(this, event->position().toPoint())) {
    event->ignore();
    return;
  }
  // Only a left press that was not on a drag point arms the click that the release checks for.
  if (event->button() == Qt::LeftButton) FClickArmed = true;
}

// The click comes last: its handler may close or hide the window.
void TYBCSkinImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FClickArmed) return;
  FClickArmed = false;
  // A release outside the element's rectangle disarms the click without firing it.
  if (!rect().contains(event->position().toPoint())) return;
  if (OnClick) {
    OnClick(this);
  } else {
    Click();
  }
}

TYBCSkinBackground::TYBCSkinBackground(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinImage(owner, elementName, manager) {
  BecomeBackdrop();
}

TYBCSkinBackground::TYBCSkinBackground(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImage(manager, elementName) {
  BecomeBackdrop();
}

void TYBCSkinBackground::BecomeBackdrop() {
  FIsBackdrop = true;
  lower();
  if (TYBCSkinManager* manager = Manager(); manager != nullptr && manager->Form() != nullptr) {
    // The window takes the backdrop's right and bottom edges as its size: a backdrop at (0,0) that
    // is 400x300 makes the window 400x300.
    manager->Form()->resize(x() + width(), y() + height());
  }
}

bool TYBCSkinImageCaptionExclude::ExcludesDrag(QPoint point) const { return !isHidden() && geometry().contains(point); }
