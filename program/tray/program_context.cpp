#include "program_context.h"

#include <QCoreApplication>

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
  context.WatchFullScreen = platform::WatchFullScreen;
  context.WatchClockSet = platform::WatchClockSet;
  context.InputCountsAvailable = platform::InputCountsAvailable;
  context.RestWindows =
      office::ProgramRestWindowsContext(framework.Config, context.Services.ActivateWindow, context.ProgramFolder);
  return context;
}
