/*
 * Joins a mirror element on a layered host to its page window. The mirror makes the page as a
 * sibling lying over it, and the page renders itself into an image. That image becomes the
 * mirror's picture, and the mirror reports the change to the host's skin manager through Changed
 * so the host composes again. Renders are requested by posting a refresh event; the page's pending
 * flag is set while such an event waits. The mirror owns the page and deletes it after cutting the
 * page's link back.
 */
#include "skin/layered_mirror.h"

#include <QCoreApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>

#include "skin/skin_form.h"
#include "skin/skin_image.h"
#include "skin/window_messages.h"

// FManager is set only at the end, because SetPicture and the geometry's move and resize events
// all check it; until then they tell the host nothing. The backdrop is drawn at its offset from
// the mirror: with the backdrop at (0,0) and the mirror at (20,30), it is drawn at (-20,-30),
// which leaves exactly the part under the mirror.
TYBCSkinLayeredMirror::TYBCSkinLayeredMirror(TYBCSkinManager* manager, uint8_t, const QString& elementName)
    : TYBCPictureControl(manager->Form()) {
  setObjectName(elementName);
  manager->ApplyGeometry(this, elementName, true);
  if (const TYBCSkinImage* backdrop = manager->FindBackdrop()) {
    // Until the page first renders, the mirror shows the backdrop beneath it.
    QImage under(size(), QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::transparent);
    QPainter painter(&under);
    painter.drawImage(backdrop->pos() - pos(), backdrop->Picture());
    painter.end();
    SetPicture(under);
  }
  FManager = manager;
}

TYBCSkinLayeredMirror::~TYBCSkinLayeredMirror() {
  if (FManager != nullptr) {
    if (auto* host = dynamic_cast<TYBCSkinForm*>(FManager->Form())) host->UnregisterMirror(this);
  }
  if (FMirrorForm != nullptr) {
    FMirrorForm->Detach();
    delete FMirrorForm.data();
  }
}

// Called by Create after construction, since a virtual CreateMirrorForm called from the base
// constructor would not reach the derived class.
void TYBCSkinLayeredMirror::Attach(uint8_t alpha) {
  FMirrorForm = CreateMirrorForm(alpha);
  if (FManager != nullptr) {
    if (auto* host = dynamic_cast<TYBCSkinForm*>(FManager->Form())) host->RegisterMirror(this);
  }
}

void TYBCSkinLayeredMirror::DetachFromHost() { FManager = nullptr; }

TYBCLayeredMirrorForm* TYBCSkinLayeredMirror::CreateMirrorForm(uint8_t alpha) {
  return new TYBCLayeredMirrorForm(this, alpha);
}

void TYBCSkinLayeredMirror::NotifyChanged() {
  if (FManager != nullptr) FManager->Changed(nullptr);
}

// A layered host composes from pictures alone, so only the other modes repaint the widget; the
// host is told in either case.
void TYBCSkinLayeredMirror::PictureChanged() {
  if (isHidden() || FManager == nullptr) return;
  if (FManager->LayerMode() != TYBCLayerMode::Layered) update();
  NotifyChanged();
}

bool TYBCSkinLayeredMirror::event(QEvent* event) {
  const bool handled = TYBCPictureControl::event(event);
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) NotifyChanged();
  return handled;
}

// Events that Qt delivers late, while a hidden window is prepared for showing or rendering,
// repeat the current bounds; only real changes count.
void TYBCSkinLayeredMirror::moveEvent(QMoveEvent* event) {
  TYBCPictureControl::moveEvent(event);
  if (!isHidden() && event->oldPos() != event->pos()) NotifyChanged();
}

void TYBCSkinLayeredMirror::resizeEvent(QResizeEvent* event) {
  TYBCPictureControl::resizeEvent(event);
  // An invalid old size marks the first resize, which is not a change.
  if (!isHidden() && event->oldSize().isValid() && event->oldSize() != event->size()) NotifyChanged();
}

// Clears the page's pending mark when it is handled or dropped, whichever comes first.
class TYBCLayeredMirrorForm::TRefreshEvent final : public QEvent {
 public:
  // Qt deletes a posted event after delivering it or when it is removed, so the destructor clears
  // the flag in both cases; the QPointer skips a page already gone.
  explicit TRefreshEvent(TYBCLayeredMirrorForm* page) : QEvent(ybc::kRefreshMirrorEvent), FPage(page) {
    FPage->FRefreshPosted = true;
  }
  ~TRefreshEvent() override {
    if (FPage != nullptr) FPage->FRefreshPosted = false;
  }

 private:
  QPointer<TYBCLayeredMirrorForm> FPage;
};

// The page takes the mirror's parent, so both share coordinates, and its host is the manager's
// window rather than the window of that parent.
TYBCLayeredMirrorForm::TYBCLayeredMirrorForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const QString& className)
    : TYBCEmbeddedForm(mirror->parentWidget(), className), FAlpha(alpha), FMirror(mirror) {
  if (mirror->Manager() != nullptr) SetHostForm(mirror->Manager()->Form());
  resize(mirror->size());
  Reposition();
  SyncVisible();
}

void TYBCLayeredMirrorForm::Detach() {
  SetHostForm(nullptr);
  FFrozen = true;
  FMirror = nullptr;
}

void TYBCLayeredMirrorForm::Reposition() {
  if (FMirror != nullptr && parentWidget() == FMirror->parentWidget()) move(FMirror->pos());
}

void TYBCLayeredMirrorForm::SyncVisible() {
  if (HostForm() != nullptr) setVisible(HostForm()->isVisible());
}

QImage TYBCLayeredMirrorForm::Capture() {
  QImage capture(size(), QImage::Format_ARGB32_Premultiplied);
  capture.fill(palette().color(QPalette::Window));
  TYBCSkinManager* hostManager = FMirror->Manager();
  if (hostManager != nullptr) {
    TYBCSkinManager::TComposingScope composing(*hostManager);
    render(&capture, QPoint(), QRegion(), QWidget::DrawChildren);
  } else {
    render(&capture, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  return capture;
}

void TYBCLayeredMirrorForm::RenderToMirror() {
  if (FFrozen || FMirror == nullptr || !isVisible() || size().isEmpty()) return;
  QImage picture = Capture();
  const TYBCSkinImage* backdrop = FMirror->Manager() != nullptr ? FMirror->Manager()->FindBackdrop() : nullptr;
  // With partial alpha the page is laid over the backdrop at that opacity: alpha 128 gives
  // 128/255, about 0.5.
  if (FAlpha != 255 && backdrop != nullptr) {
    QImage under(size(), QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::transparent);
    QPainter painter(&under);
    painter.drawImage(backdrop->pos() - FMirror->pos(), backdrop->Picture());
    painter.setOpacity(FAlpha / 255.0);
    painter.drawImage(0, 0, picture);
    painter.end();
    picture = under;
  }
  // An unchanged capture is not published, so a repaint it causes cannot ask for another.
  if (picture == FMirror->Picture()) return;
  FMirror->SetPicture(picture);
}

// A refresh still posted is dropped while the page is whole: QWidget's own destructor would
// drop it later, when the event's pointer no longer reaches a page.
TYBCLayeredMirrorForm::~TYBCLayeredMirrorForm() {
  QCoreApplication::removePostedEvents(this, ybc::kRefreshMirrorEvent);
}

void TYBCLayeredMirrorForm::ScheduleRefresh() {
  // At most one refresh is queued; requests made in the meantime fall into it.
  if (FRefreshPosted || FFrozen) return;
  QCoreApplication::postEvent(this, new TRefreshEvent(this));
}

bool TYBCLayeredMirrorForm::event(QEvent* event) {
  if (event->type() == ybc::kRefreshMirrorEvent) {
    RenderToMirror();
    return true;
  }
  return TYBCEmbeddedForm::event(event);
}
