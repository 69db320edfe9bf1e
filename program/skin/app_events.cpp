/*
 * Posts a refresh event to the active window, or to the last one active, when a timer belonging to
 * one of its widgets fires. FPending keeps at most one such event queued, and the event's
 * destructor clears it whether the event was delivered or dropped.
 */
#include "skin/app_events.h"

#include <QApplication>
#include <QTimer>

// Clears the pending mark when it is handled or dropped, whichever comes first.
class TYBCAppEvents::RefreshEvent final : public QEvent {
 public:
  explicit RefreshEvent(TYBCAppEvents* hook) : QEvent(ybc::kRefreshMirrorEvent), FHook(hook) {}
  ~RefreshEvent() override {
    if (FHook) FHook->FPending = false;
  }

 private:
  // A QPointer, so a hook destroyed before the event is not written to.
  QPointer<TYBCAppEvents> FHook;
};

TYBCAppEvents::TYBCAppEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

TYBCAppEvents::~TYBCAppEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

QWidget* TYBCAppEvents::Target() const {
  QWidget* active = QApplication::activeWindow();
  return active != nullptr ? active : FLastActive.data();
}

bool TYBCAppEvents::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
    FLastActive = static_cast<QWidget*>(watched)->window();
  } else if (event->type() == QEvent::Timer && !FPending && qobject_cast<QTimer*>(watched) == nullptr) {
    QWidget* target = Target();
    QObject* owner = watched;
    while (owner != nullptr && !owner->isWidgetType()) owner = owner->parent();
    if (target != nullptr && owner != nullptr && static_cast<QWidget*>(owner)->window() == target) {
      FPending = true;
      QCoreApplication::postEvent(target, new RefreshEvent(this));
    }
  }
  // Returns false so that every event still reaches its receiver.
  return false;
}
