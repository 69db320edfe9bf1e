// Skinned buttons: four state pictures ("Image" normal, "Image2" hover, "Image3" pressed,
// "Image4" disabled), an optional linked picture element that follows the same state, and
// the close and close-to-hide buttons.
#pragma once

#include <QPointer>

#include "skin/skin_image.h"

class TYBCSkinButton : public TYBCSkinImageCaptionExclude {
 public:
  TYBCSkinButton(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCSkinButton(TYBCSkinManager* manager, const QString& elementName);

  // A picture element that shows the same state key as the button, changed in one rendering.
  TYBCSkinImage* LinkedImage() const { return FLinkedImage; }
  void SetLinkedImage(TYBCSkinImage* image) { FLinkedImage = image; }
  bool Pressed() const { return FPressed; }
  bool Hover() const { return FHover; }

  void UpdateSkin(bool setPosition) override;

 protected:
  // What a click does when the window assigned no click event of its own; nothing here.
  virtual void ClickAction() {}
  void Click() override { ClickAction(); }

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString StateKey() const;

  QPointer<TYBCSkinImage> FLinkedImage;
  bool FPressed = false;
  bool FHover = false;
};

// Closes the window the button lies on.
class TYBCSkinCloseButton : public TYBCSkinButton {
 public:
  using TYBCSkinButton::TYBCSkinButton;

 protected:
  void ClickAction() override;
};

// Hides the window the button lies on; the program goes on in the notification area.
class TYBCSkinCloseToHideButton : public TYBCSkinCloseButton {
 public:
  using TYBCSkinCloseButton::TYBCSkinCloseButton;

 protected:
  void ClickAction() override;
};
