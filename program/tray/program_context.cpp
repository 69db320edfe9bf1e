#include "tray/program_context.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <cstdio>

#include "platform/desktop_session.h"

#include "core/qt_text.h"
#include "platform/browser.h"
#include "platform/input_source.h"
#include "platform/install.h"
#include "platform/remote_control.h"
#include "platform/sleep_watch.h"
#include "rest/chime_player.h"
#include "tray/remote_commands.h"
#include "tray/remote_control_xml.h"

QString MakerHomePage(IYBCConfig* config) {
  const QString built = QStringLiteral(YBC_HOME_PAGE);
  ybc::BStr value;
  ybc::Check(config->ReadMasterString(ybc::BStr(u"伏案宝"), ybc::BStr(u"主页"), office::ToBStr(built), value.Out()));
  QString address = office::FromBStr(value);
  // Stored empty by a build that named no site: a later build's site counts.
  if (address.isEmpty()) address = built;
  while (address.endsWith(u'/')) address.chop(1);
  return address;
}

void ReportLine(IYBCDebugger& debugger, const QString& line) {
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  debugger.WriteLog(office::ToBStr(line));  // a row that cannot be written is lost
}

TYBCOfficeMainFormContext ProgramMainFormContext(TYBCFramework& framework) {
  TYBCOfficeMainFormContext context;
  ybc::ComPtr<IYBCUtils> utils = framework.Utils;
  context.Services.ActivateWindow = [utils](uintptr_t window) {
    YBCBool ok = YBC_FALSE;
    return YBCSucceeded(utils->ActivateWindow(window, &ok)) && YBCToBool(ok);
  };
  context.Services.OpenUrl = [](const QString& url, std::function<void()> notOpened) {
    platform::OpenInBrowser(url, [notOpened = std::move(notOpened)](bool opened) {
      if (!opened) notOpened();
    });
  };
  ybc::ComPtr<IYBCDebugger> debugger = framework.Debugger;
  context.Services.WriteLog = [debugger](const QString& text) { debugger->WriteLog(office::ToBStr(text)); };
  context.Services.Windows = platform::UserWindowDirectory();
  context.HomePage = MakerHomePage(framework.Config.Get());
  context.ProgramFolder = QCoreApplication::applicationDirPath() + u'/';
  context.WriteInstallFolder = [](const QString& folder) {
    platform::WriteInstallValue(QStringLiteral("伏案宝"), QStringLiteral("Install"), folder);
  };
  context.Services.ConnectNotifications = platform::ConnectNotificationService;
  // Wayland desktops may tile (sway); an X11 window manager places the window as it is.
  context.Services.DialogWindow = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
  // A full-screen window, seen through the X server or the compositor, and a program keeping
  // the session awake (a video, a presentation) all hold a rest back alike.
  context.WatchFullScreen = [](std::function<void(bool)> onChange) {
    return platform::WatchAny({platform::WatchFullScreen,
                               [](std::function<void(bool)> part) {
                                 return platform::WatchWaylandFullScreen(QStringLiteral("YBOffice"), std::move(part));
                               },
                               [](std::function<void(bool)> part) {
                                 return platform::WatchKwinFullScreen(QStringLiteral("YBOffice"), std::move(part));
                               },
                               platform::WatchIdleInhibited},
                              std::move(onChange));
  };
  context.NotificationAreaPresent = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  context.WatchNotificationArea = platform::WatchNotificationArea;
  context.WatchClockSet = platform::WatchClockSet;
  context.WatchSleep = [](std::function<void(bool)> onSleep) {
    return platform::WatchSleep(QStringLiteral("伏案宝"), std::move(onSleep));
  };
  context.RestWindows =
      office::ProgramRestWindowsContext(framework.Config, context.Services.ActivateWindow, context.ProgramFolder);
  // The windows of a rest are the model's; what the user does in them goes to the controller.
  context.Controller.MakeWindows = [rest = context.RestWindows](office::IOfficeController& controller) {
    return std::make_unique<office::TRestWindows>(rest, controller);
  };
  auto chime = std::make_shared<office::TChimePlayer>(context.ProgramFolder + QStringLiteral("Sounds/Chime.wav"));
  context.Controller.MakeModel = [&framework, chime](office::IOfficeWindows& windows,
                                                     std::function<void()> scheduleChanged) {
    TYBCOfficeDBContext model =
        ProgramOfficeDBContext(framework.Manager, framework.Config, windows,
                               [debugger = framework.Debugger](const QString& line) { ReportLine(*debugger, line); });
    model.ScheduleChanged = std::move(scheduleChanged);
    model.PlayChime = [chime] { chime->Play(); };
    return std::make_unique<TYBCOfficeDB>(std::move(model));
  };
  context.Controller.InputCountsAvailable = platform::InputCountsAvailable;
  context.OfferRemoteControl = [debugger = framework.Debugger](platform::TRemoteCommands commands) {
    return platform::OfferRemoteControl(QString::fromUtf16(office::kRemoteControlName),
                                        QString::fromUtf8(office::kRemoteControlXml), std::move(commands),
                                        // A desktop without a session bus is no fault: the log says it.
                                        [debugger](const QString& line) { debugger->WriteLog(office::ToBStr(line)); });
  };
  return context;
}
