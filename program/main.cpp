// YBOffice, the tray program: binds the framework, registers the single instance, runs the
// tray controller's window until it closes, then undoes the binding.
//
//   YBOffice                  start (or bring the running instance to the front)
//   YBOffice --quit           ask the running instance to end, as its "退出(&X)" does
//   YBOffice --rest-now       ask the running instance for a rest now (on the session bus)
//   YBOffice --pause MINUTES  ... to pause its reminders; --resume to end the pause
//   YBOffice --status         print its state and the next rest; exit 1 when none runs
#include <QCoreApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "core/framework_binding.h"
#include "core/qt_text.h"
#include "platform/session_watch.h"
#include "platform/tick_source.h"
#include "platform/window_directory.h"
#include "skin/application.h"
#include "skin/skin_unit.h"
#include "tray/command_line.h"
#include "tray/main_form.h"
#include "tray/program_context.h"
#include "tray/qt_translations.h"

namespace {

const QString kWindowClass = QStringLiteral("TYBCOfficeMainForm");
const QString kWindowTitle = QStringLiteral("伏案宝");

bool HasArgument(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], wanted) == 0) return true;
  }
  return false;
}

// The request an installer or a script makes: the running instance closes itself.
int QuitRunningInstance() {
  try {
    const auto windows = platform::UserWindowDirectory();
    const auto window = windows->FindWindow(kWindowClass, kWindowTitle);
    if (window && windows->SendMessage(*window, YBCM_CLOSE, 0, 0)) return 0;
  } catch (const platform::WindowNotAnswering&) {
    // A hung instance is no instance that answered.
  }
  std::fputs("伏案宝: no running instance answered\n", stderr);
  return 1;
}

// Where a person sits at the screen, not a test or a service without one.
bool HasDisplay() {
  const QString platform = TYBCApplication::platformName();
  return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// Says why on standard error, in the log and, where someone can see it, in a message box.
void ReportStartFailure(TYBCFramework& framework, const QString& reason) {
  std::fprintf(stderr, "伏案宝: %s\n", reason.toLocal8Bit().constData());
  framework.Debugger->WriteLog(office::ToBStr(QStringLiteral("伏案宝无法启动: ") + reason));
  if (HasDisplay()) QMessageBox::critical(nullptr, kWindowTitle, reason);
}

int Run(TYBCApplication& application) {
  TYBCFrameworkBinding binding;
  TYBCFramework& framework = binding.Get();
  try {
    if (!framework.RegisterApplication()) return 0;
  } catch (const ybc::FrameworkError&) {
    // The framework has said why (standard error and the log).
    return 1;
  }
  if (platform::TestClockScale() > 1) {
    std::fprintf(stderr, "伏案宝: the clock runs %u times fast (YBC_TEST_CLOCK_SCALE), for tests only\n",
                 platform::TestClockScale());
  }

  std::unique_ptr<TYBCOfficeMainForm> mainForm;
  try {
    mainForm = std::make_unique<TYBCOfficeMainForm>(ProgramMainFormContext(framework));
  } catch (const std::exception& error) {
    ReportStartFailure(framework, QString::fromUtf8(error.what()));
    return 1;
  }
  // Session end and termination signals close the program the normal way: the last
  // statistics are written as the window goes. Once that has begun, further signals (a logout
  // sends more than one) are absorbed, so the end runs to its end.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, mainForm.get(),
                   [&mainForm](QSessionManager&) { mainForm->close(); });
  const auto terminationWatch = platform::WatchTerminationSignals([&mainForm](int) {
    platform::AbsorbTerminationSignals();
    mainForm->close();
  });
  if (mainForm->ShowAtStart()) mainForm->show();

  const int status = TYBCApplication::exec();
  platform::AbsorbTerminationSignals();
  mainForm.reset();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (HasArgument(argc, argv, "--quit")) {
    QCoreApplication application(argc, argv);
    return QuitRunningInstance();
  }
  // The commands for a running instance need neither a display nor the framework.
  for (const char* option : {"--rest-now", "--pause", "--resume", "--status"}) {
    if (!HasArgument(argc, argv, option)) continue;
    const QCoreApplication application(argc, argv);
    return office::RunRemoteCommandLine(QCoreApplication::arguments()).value_or(2);
  }

  TYBCApplication application(argc, argv);
  TYBCApplication::setApplicationName(QStringLiteral("YBOffice"));
  TYBCApplication::setApplicationDisplayName(kWindowTitle);
  // The program lives in the notification area; only "退出(&X)" ends it.
  TYBCApplication::setQuitOnLastWindowClosed(false);
  // Menus and balloons too.
  TYBCApplication::setFont(ybc::GeneralFont());
  // The file dialog and message boxes speak the program's Chinese.
  office::InstallQtTranslations();

  try {
    return Run(application);
  } catch (const std::exception& error) {
    // Before the log is there (the framework's services), standard error is all there is.
    std::fprintf(stderr, "伏案宝: %s\n", error.what());
    return 1;
  }
}
