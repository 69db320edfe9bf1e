// The application message hook of the skin: re-posts timer ticks of the active window as
// refresh requests, so page windows re-render into their mirrors while a caret blinks or a
// control animates.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "skin/window_messages.h"

// Watches every event of the application. A timer tick delivered to the active window or to
// an object inside it (the caret blink of an edit, a style animation; the program's own QTimer
// objects excluded) posts one kRefreshMirrorEvent to that window; no timer of its own runs, so
// an idle program is never woken by it. Ticks arriving while a refresh is still queued are
// absorbed by it.
class TYBCAppEvents final : public QObject {
 public:
  TYBCAppEvents();
  ~TYBCAppEvents() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class RefreshEvent;
  QWidget* Target() const;

  QPointer<QWidget> FLastActive;  // the last window activated, for ticks while none is active
  bool FPending = false;
};
