#include "platform/browser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace platform {

void OpenInBrowser(const QString& url, std::function<void(bool opened)> done, std::chrono::milliseconds patience) {
  // Owned by the application, so an opener still running at the end is not left behind.
  auto* opener = new QProcess(QCoreApplication::instance());
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  // Once: the first of start failure, the opener's end and the patience running out.
  const auto tell = [answer](bool opened) {
    if (!*answer) return;
    const auto once = std::exchange(*answer, nullptr);
    once(opened);
  };
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    tell(false);
    opener->deleteLater();
  });
  QObject::connect(opener, &QProcess::finished, opener, [opener, tell](int status, QProcess::ExitStatus how) {
    tell(how == QProcess::NormalExit && status == 0);
    opener->deleteLater();
  });
  QTimer::singleShot(patience, opener, [tell] { tell(true); });
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->start();
}

}  // namespace platform
