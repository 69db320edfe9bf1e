// A skinned tab: "Image" normal, "Image2" hover, "Image3" selected, "Image4" selected and
// hovered. Selecting a tab deselects the other tabs of its group on the same parent.
#pragma once

#include <functional>

#include "skin/skin_image.h"

class TYBCSkinTab : public TYBCSkinImageCaptionExclude {
 public:
  using TChangeEvent = std::function<void(TYBCSkinTab* sender)>;

  TYBCSkinTab(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCSkinTab(TYBCSkinManager* manager, const QString& elementName);

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool Hover() const { return FHover; }
  bool Selected() const { return FSelected; }
  // Nothing when the value is the current one or the tab has no manager. Selecting first
  // deselects every selected tab of the group (each fires its OnChange), then refreshes this
  // tab and fires its OnChange.
  void SetSelected(bool value);
  TChangeEvent OnChange;

  void UpdateSkin(bool setPosition) override;

 protected:
  // A click selects; it never deselects.
  void Click() override { SetSelected(true); }
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int FGroupIndex = 0;
  bool FHover = false;
  bool FSelected = false;
};
