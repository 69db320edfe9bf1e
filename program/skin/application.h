// The program's application object: the last handler of every exception an event handler
// lets go, so no error ever leaves the event loop.
#pragma once

#include <QApplication>
#include <functional>

class TYBCApplication : public QApplication {
 public:
  using TExceptionEvent = std::function<void(const QString& text)>;

  TYBCApplication(int& argc, char** argv);

  // Called with the exception's text; the event counts as not handled.
  static void SetExceptionHandler(TExceptionEvent handler);

  bool notify(QObject* receiver, QEvent* event) override;
};
