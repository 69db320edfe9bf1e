/*
 * Picks the check box's state picture from its enabled flag, checked value and hover flag, and
 * hands that key to the manager. Construction, a new value and mouse entry or exit each call
 * UpdateSkin to repaint.
 */
#include "skin/skin_check_box.h"

TYBCSkinCheckBox::TYBCSkinCheckBox(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinImageCaptionExclude(owner, elementName, manager) {
  // Called with the class qualified, so the check box's own state picture and position apply after
  // the base constructor applied plain "Image".
  TYBCSkinCheckBox::UpdateSkin(true);
}

TYBCSkinCheckBox::TYBCSkinCheckBox(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImageCaptionExclude(manager, elementName) {
  TYBCSkinCheckBox::UpdateSkin(true);
}

void TYBCSkinCheckBox::UpdateSkin(bool setPosition) {
  TYBCSkinManager* manager = Manager();
  if (IsDestroying() || manager == nullptr) return;
  const bool enabled = IsEnabledFlag();
  // Disabled wins over hover: a disabled checked box shows Image6 even under the mouse, while an
  // enabled, hovered, checked box shows Image4.
  const QString key = !enabled && FChecked ? QStringLiteral("Image6")
                      : !enabled           ? QStringLiteral("Image5")
                      : FHover && FChecked ? QStringLiteral("Image4")
                      : FHover             ? QStringLiteral("Image2")
                      : FChecked           ? QStringLiteral("Image3")
                                           : QStringLiteral("Image");
  manager->ApplyImageState(this, key, setPosition);
}

void TYBCSkinCheckBox::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  UpdateSkin(false);
  if (OnChange) OnChange(this);
}

void TYBCSkinCheckBox::enterEvent(QEnterEvent* event) {
  TYBCSkinImageCaptionExclude::enterEvent(event);
  FHover = true;
  UpdateSkin(false);
}

void TYBCSkinCheckBox::leaveEvent(QEvent* event) {
  TYBCSkinImageCaptionExclude::leaveEvent(event);
  FHover = false;
  UpdateSkin(false);
}
