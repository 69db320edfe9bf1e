// A skinned check box: "Image" unchecked, "Image2" hovered, "Image3" checked, "Image4"
// checked and hovered, "Image5" disabled, "Image6" disabled and checked. A click toggles it.
#pragma once

#include <functional>

#include "skin/skin_image.h"

class TYBCSkinCheckBox : public TYBCSkinImageCaptionExclude {
 public:
  TYBCSkinCheckBox(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCSkinCheckBox(TYBCSkinManager* manager, const QString& elementName);

  bool Checked() const { return FChecked; }
  // Refreshes the picture and fires OnChange when the value differs from the current one.
  void SetChecked(bool value);
  std::function<void(TYBCSkinCheckBox* sender)> OnChange;
  bool Hover() const { return FHover; }

  void UpdateSkin(bool setPosition) override;

 protected:
  void Click() override { SetChecked(!FChecked); }
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool FChecked = false;
  bool FHover = false;
};
