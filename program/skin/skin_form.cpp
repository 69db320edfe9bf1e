#include "skin/skin_form.h"

#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

#include "skin/layered_mirror.h"
#include "skin/window_messages.h"

TYBCSkinForm::TYBCSkinForm(const QString& className, QWidget* parent, Qt::WindowFlags flags)
    : TYBCBaseForm(parent, flags | Qt::Window | Qt::FramelessWindowHint),
      FSkinManager(std::make_unique<TYBCSkinManager>(this, className)) {
  // The backdrop covers the whole window; erasing first would only flicker.
  setAttribute(Qt::WA_NoSystemBackground);
  WireSkinManager();
}

TYBCSkinForm::~TYBCSkinForm() {
  // Mirrors still on the window go with it; they must not reach back into a dying list.
  for (TYBCSkinLayeredMirror* mirror : std::exchange(FMirrors, {})) mirror->DetachFromHost();
}

void TYBCSkinForm::ReplaceSkinManager(std::unique_ptr<TYBCSkinManager> manager) {
  FSkinManager = std::move(manager);
  WireSkinManager();
}

void TYBCSkinForm::WireSkinManager() {
  // A page control that changed its look on a layered host re-renders its page.
  FSkinManager->OnControlPaint = [this](QWidget* control) {
    for (TYBCSkinLayeredMirror* mirror : FMirrors) {
      TYBCLayeredMirrorForm* page = mirror->MirrorForm();
      if (page != nullptr && (page == control || page->isAncestorOf(control))) page->ScheduleRefresh();
    }
  };
}

void TYBCSkinForm::RegisterMirror(TYBCSkinLayeredMirror* mirror) {
  if (mirror != nullptr && std::find(FMirrors.begin(), FMirrors.end(), mirror) == FMirrors.end()) {
    FMirrors.push_back(mirror);
  }
}

void TYBCSkinForm::UnregisterMirror(TYBCSkinLayeredMirror* mirror) {
  FMirrors.erase(std::remove(FMirrors.begin(), FMirrors.end(), mirror), FMirrors.end());
}

void TYBCSkinForm::DragPointContextMenu(QPoint) {}

void TYBCSkinForm::RenderMirrors() {
  // Last registered first, as the pages were stacked.
  std::for_each(FMirrors.rbegin(), FMirrors.rend(), [](TYBCSkinLayeredMirror* mirror) {
    if (TYBCLayeredMirrorForm* page = mirror->MirrorForm()) page->RenderToMirror();
  });
}

bool TYBCSkinForm::event(QEvent* event) {
  if (event->type() == ybc::kRefreshMirrorEvent) {
    RenderMirrors();
    return true;
  }
  return TYBCBaseForm::event(event);
}

void TYBCSkinForm::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!FSkinManager->IsDragPoint(point)) {
    TYBCBaseForm::mousePressEvent(event);
    return;
  }
  if (event->button() == Qt::RightButton) {
    DragPointContextMenu(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // The window manager moves the window, so snapping and moves between monitors behave;
  // without one the window follows the mouse itself.
  QWindow* handle = windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return;
  FDragging = true;
  FDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TYBCSkinForm::mouseMoveEvent(QMouseEvent* event) {
  if (FDragging && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - FDragOffset);
    return;
  }
  TYBCBaseForm::mouseMoveEvent(event);
}

void TYBCSkinForm::mouseReleaseEvent(QMouseEvent* event) {
  if (FDragging && event->button() == Qt::LeftButton) {
    FDragging = false;
    return;
  }
  TYBCBaseForm::mouseReleaseEvent(event);
}

void TYBCSkinForm::moveEvent(QMoveEvent* event) {
  TYBCBaseForm::moveEvent(event);
  for (TYBCSkinLayeredMirror* mirror : FMirrors) {
    if (TYBCLayeredMirrorForm* page = mirror->MirrorForm()) page->Reposition();
  }
}

void TYBCSkinForm::showEvent(QShowEvent* event) {
  TYBCBaseForm::showEvent(event);
  for (TYBCSkinLayeredMirror* mirror : FMirrors) {
    if (TYBCLayeredMirrorForm* page = mirror->MirrorForm()) page->SyncVisible();
  }
  // Pages built or changed while the window was hidden are rendered before it first paints.
  RenderMirrors();
}

void TYBCSkinForm::hideEvent(QHideEvent* event) {
  TYBCBaseForm::hideEvent(event);
  for (TYBCSkinLayeredMirror* mirror : FMirrors) {
    if (TYBCLayeredMirrorForm* page = mirror->MirrorForm()) page->SyncVisible();
  }
}

void TYBCSkinForm::changeEvent(QEvent* event) {
  TYBCBaseForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) RenderMirrors();
}
