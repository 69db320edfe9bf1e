// Skinned picture elements: the plain element, the backdrop that sizes its window, and the
// base of elements over which the window does not drag.
//
// A constructor applies its own class's skin state when it ends (UpdateSkin(true)); a
// derived class does the same at the end of its constructor, so the element ends up in the
// state of its final class, as virtual calls from a base constructor cannot reach it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "skin/picture_control.h"
#include "skin/skin_manager.h"

class TYBCSkinImage : public TYBCPictureControl {
 public:
  using TClickEvent = std::function<void(TYBCSkinImage* sender)>;

  // The element on the owner (which becomes its parent), its section named from the element
  // name and the class of the manager's window. The object name is the element name.
  TYBCSkinImage(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  // The element on the manager's window.
  TYBCSkinImage(TYBCSkinManager* manager, const QString& elementName);
  ~TYBCSkinImage() override;

  const QString& Section() const { return FSection; }
  const QString& ImageName() const { return FImageName; }
  bool IsBackdrop() const { return FIsBackdrop; }
  // The manager the element is registered with; nullptr once that manager is gone.
  TYBCSkinManager* Manager() const { return FLink->Manager(); }

  // Chooses the state picture of the element and applies it; nothing while the element is
  // being destroyed or has no manager.
  virtual void UpdateSkin(bool setPosition);
  // Whether the point (in the window's coordinates) keeps the window from dragging.
  virtual bool ExcludesDrag(QPoint point) const;

  // A window's own reaction to a click; assigning it replaces the element's built-in one.
  TClickEvent OnClick;

 protected:
  // The built-in reaction to a click.
  virtual void Click() {}
  bool IsDestroying() const { return FDestroying; }
  // The element's own enabled flag (a disabled parent leaves it as it is).
  bool IsEnabledFlag() const { return isEnabledTo(parentWidget()); }

  void PictureChanged() override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  bool FIsBackdrop = false;

 private:
  friend class TYBCSkinManager;
  void NotifyChanged();

  QString FSection;
  QString FImageName;
  bool FLoading = false;
  bool FDestroying = false;
  bool FClickArmed = false;
  std::unique_ptr<TYBCSkinEventObject> FLink;
};

// The window's backdrop: lies beneath every other control and gives the window its size.
class TYBCSkinBackground : public TYBCSkinImage {
 public:
  TYBCSkinBackground(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCSkinBackground(TYBCSkinManager* manager, const QString& elementName);

 private:
  void BecomeBackdrop();
};

// An element over which the window does not drag while it is visible.
class TYBCSkinImageCaptionExclude : public TYBCSkinImage {
 public:
  using TYBCSkinImage::TYBCSkinImage;
  bool ExcludesDrag(QPoint point) const override;
};
