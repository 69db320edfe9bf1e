// Page mirrors: a page window shown inside a layered window. The layered window is drawn
// from one composed image, so the page cannot paint onto it; instead the page, a child window
// lying exactly over the mirror element, takes the mouse and keyboard as usual while its
// rendering is captured into the mirror's picture, which the layered window composes.
#pragma once

#include <QPointer>
#include <cstdint>
#include <utility>

#include "skin/embedded_form.h"
#include "skin/picture_control.h"

class TYBCLayeredMirrorForm;

// The mirror element on the host window.
class TYBCSkinLayeredMirror : public TYBCPictureControl {
 public:
  // Makes a mirror of class T on the manager's window, placed by the element's section, with
  // its page window (T's CreateMirrorForm) and registered with a skinned host. Further
  // arguments go to T's constructor.
  template <class T, class... TArgs>
  static T* Create(TYBCSkinManager* manager, uint8_t alpha, const QString& elementName, TArgs&&... args) {
    auto* mirror = new T(manager, alpha, elementName, std::forward<TArgs>(args)...);
    mirror->Attach(alpha);
    return mirror;
  }
  ~TYBCSkinLayeredMirror() override;

  TYBCLayeredMirrorForm* MirrorForm() const { return FMirrorForm; }
  TYBCSkinManager* Manager() const { return FManager; }
  // The host is going away before the mirror: forget it.
  void DetachFromHost();

 protected:
  TYBCSkinLayeredMirror(TYBCSkinManager* manager, uint8_t alpha, const QString& elementName);
  // The page window shown by this mirror; the base makes a plain one.
  virtual TYBCLayeredMirrorForm* CreateMirrorForm(uint8_t alpha);

  void PictureChanged() override;
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Attach(uint8_t alpha);
  void NotifyChanged();

  QPointer<TYBCSkinManager> FManager;
  QPointer<TYBCLayeredMirrorForm> FMirrorForm;
};

// The page window behind a mirror.
class TYBCLayeredMirrorForm : public TYBCEmbeddedForm {
 public:
  TYBCLayeredMirrorForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const QString& className = {});
  ~TYBCLayeredMirrorForm() override;
  TYBCLayeredMirrorForm(const TYBCLayeredMirrorForm&) = delete;
  TYBCLayeredMirrorForm& operator=(const TYBCLayeredMirrorForm&) = delete;

  uint8_t Alpha() const { return FAlpha; }
  bool Frozen() const { return FFrozen; }
  void SetFrozen(bool value) { FFrozen = value; }
  TYBCSkinLayeredMirror* Mirror() const { return FMirror; }
  // The mirror is going away: the page is on its own and renders no more.
  void Detach();

  // Lies over the mirror again.
  void Reposition();
  // Shows exactly while the host shows.
  void SyncVisible();
  // Captures the page and publishes it as the mirror's picture; nothing while hidden or
  // frozen, and nothing published when the capture did not change.
  void RenderToMirror();
  // A control of the page changed its look: render once the event loop comes round.
  void ScheduleRefresh();

 protected:
  bool event(QEvent* event) override;

 private:
  class TRefreshEvent;
  QImage Capture();

  uint8_t FAlpha;
  bool FFrozen = false;
  QPointer<TYBCSkinLayeredMirror> FMirror;
  bool FRefreshPosted = false;
};
