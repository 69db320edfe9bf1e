/*
 * Picks a state picture key from the enabled, pressed and hover flags and asks the skin manager to
 * apply it to the button, and to the linked picture when one is set. Mouse and hover events update
 * the flags and re-apply the key without moving the element.
 */
#include "skin/skin_button.h"

#include <QMouseEvent>

TYBCSkinButton::TYBCSkinButton(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinImageCaptionExclude(owner, elementName, manager) {
  TYBCSkinButton::UpdateSkin(true);
}

TYBCSkinButton::TYBCSkinButton(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImageCaptionExclude(manager, elementName) {
  TYBCSkinButton::UpdateSkin(true);
}

QString TYBCSkinButton::StateKey() const {
  // Disabled wins over pressed, and pressed over hover: a disabled button under the pointer shows
  // Image4.
  if (!IsEnabledFlag()) return QStringLiteral("Image4");
  if (FPressed) return QStringLiteral("Image3");
  if (FHover) return QStringLiteral("Image2");
  return QStringLiteral("Image");
}

void TYBCSkinButton::UpdateSkin(bool setPosition) {
  TYBCSkinManager* manager = Manager();
  if (IsDestroying() || manager == nullptr) return;
  const QString key = StateKey();
  if (FLinkedImage == nullptr) {
    manager->ApplyImageState(this, key, setPosition);
    return;
  }
  // Both changes are bracketed by BeginUpdate and EndUpdate so that they reach the host as one
  // rendering.
  manager->BeginUpdate();
  manager->ApplyImageState(this, key, setPosition);
  manager->ApplyImageState(FLinkedImage, key, setPosition);
  manager->EndUpdate();
}

void TYBCSkinButton::mousePressEvent(QMouseEvent* event) {
  TYBCSkinImageCaptionExclude::mousePressEvent(event);
  // Only a left press that the base accepted counts.
  if (!event->isAccepted() || event->button() != Qt::LeftButton) return;
  FPressed = true;
  UpdateSkin(false);
}

void TYBCSkinButton::mouseReleaseEvent(QMouseEvent* event) {
  // Pressed is cleared, and the picture re-applied, before the base sees the release.
  if (event->button() == Qt::LeftButton && FPressed) {
    FPressed = false;
    UpdateSkin(false);
  }
  TYBCSkinImageCaptionExclude::mouseReleaseEvent(event);
}

void TYBCSkinButton::enterEvent(QEnterEvent* event) {
  TYBCSkinImageCaptionExclude::enterEvent(event);
  FHover = true;
  UpdateSkin(false);
}

void TYBCSkinButton::leaveEvent(QEvent* event) {
  TYBCSkinImageCaptionExclude::leaveEvent(event);
  FHover = false;
  UpdateSkin(false);
}

void TYBCSkinCloseButton::ClickAction() { window()->close(); }

void TYBCSkinCloseToHideButton::ClickAction() { window()->hide(); }
