#include "program_context.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

#include "desktop_session.h"

#include "browser.h"
#include "input_source.h"
#include "install.h"
#include "qt_text.h"

QString MakerHomePage(IYBCConfig* config) {
  ybc::BStr value;
  ybc::Check(config->ReadMasterString(ybc::BStr(u"伏案宝"), ybc::BStr(u"主页"),
                                      office::ToBStr(QStringLiteral(YBC_HOME_PAGE)), value.Out()));
  QString address = office::FromBStr(value);
  while (address.endsWith(u'/')) address.chop(1);
  return address;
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
  context.MakeModel = [&framework](office::IOfficeWindows& windows) {
    return std::make_unique<TYBCOfficeDB>(ProgramOfficeDBContext(framework.Manager, framework.Config, windows));
  };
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
  context.InputCountsAvailable = platform::InputCountsAvailable;
  context.RestWindows =
      office::ProgramRestWindowsContext(framework.Config, context.Services.ActivateWindow, context.ProgramFolder);
  return context;
}
