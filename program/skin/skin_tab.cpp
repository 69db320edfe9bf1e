/*
 * Implements a four-state skinned tab. Hover comes from the enter and leave events, and selection
 * from SetSelected or a click. UpdateSkin maps the two flags to a picture key. Selecting a tab
 * walks its siblings and deselects those that share its group index.
 */
#include "skin/skin_tab.h"

#include <QPointer>

TYBCSkinTab::TYBCSkinTab(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinImageCaptionExclude(owner, elementName, manager) {
  TYBCSkinTab::UpdateSkin(true);
}

TYBCSkinTab::TYBCSkinTab(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImageCaptionExclude(manager, elementName) {
  TYBCSkinTab::UpdateSkin(true);
}

void TYBCSkinTab::UpdateSkin(bool setPosition) {
  TYBCSkinManager* manager = Manager();
  if (IsDestroying() || manager == nullptr) return;
  const QString key = FHover && FSelected ? QStringLiteral("Image4")
                      : FHover            ? QStringLiteral("Image2")
                      : FSelected         ? QStringLiteral("Image3")
                                          : QStringLiteral("Image");
  manager->ApplyImageState(this, key, setPosition);
}

void TYBCSkinTab::SetSelected(bool value) {
  // Without a manager, neither the flag nor the picture changes.
  if (value == FSelected || Manager() == nullptr) return;
  FSelected = value;
  if (value && parentWidget() != nullptr) {
    // The group is collected first: an OnChange handler may change the parent's children.
    QList<QPointer<TYBCSkinTab>> group;
    for (QObject* child : parentWidget()->children()) {
      // Only direct children of the same parent are compared; tabs elsewhere keep their state.
      auto* tab = dynamic_cast<TYBCSkinTab*>(child);
      if (tab != nullptr && tab != this && tab->FGroupIndex == FGroupIndex) group.append(tab);
    }
    for (const QPointer<TYBCSkinTab>& tab : group) {
      // A QPointer turns null if a handler deleted its tab; SetSelected(false) on a tab that is
      // not selected returns at once.
      if (tab != nullptr) tab->SetSelected(false);
    }
  }
  UpdateSkin(false);
  if (OnChange) OnChange(this);
}

void TYBCSkinTab::enterEvent(QEnterEvent* event) {
  TYBCSkinImageCaptionExclude::enterEvent(event);
  FHover = true;
  UpdateSkin(false);
}

void TYBCSkinTab::leaveEvent(QEvent* event) {
  TYBCSkinImageCaptionExclude::leaveEvent(event);
  FHover = false;
  UpdateSkin(false);
}
