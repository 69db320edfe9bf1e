/*
 * Wraps event delivery so an exception thrown by an event handler is caught in notify and passed
 * as text to one process-wide handler, which SetExceptionHandler sets.
 */
#include "skin/application.h"

#include <exception>

#include "platform/error_throttle.h"

namespace {

// A function-local static, built on first use, so the handler can be set before or after any other
// static exists.
TYBCApplication::TExceptionEvent& Handler() {
  static TYBCApplication::TExceptionEvent handler;
  return handler;
}

void Report(const QString& text) {
  // Nothing may escape from here either.
  try {
    if (Handler()) Handler()(text);
  } catch (...) {
    platform::ReportPassedOver("伏案宝", "reporting an error of the event loop");
  }
}

}  // namespace

TYBCApplication::TYBCApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TYBCApplication::SetExceptionHandler(TExceptionEvent handler) { Handler() = std::move(handler); }

bool TYBCApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    Report(QStringLiteral("unknown exception"));
  }
  return false;
}
