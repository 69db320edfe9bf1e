// The program's main window: a skinned window with the notification-area icon, its menu,
// balloons with links, the skinned system menu, the upgrade notice, and the answers to a
// second start (bring the window forward) and to outside tools (close it).
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop_session.h"
#include "skin/skin_balloon.h"

#include "platform/window_directory.h"
#include "skin/skin_form.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

// What the main window needs from the world around it.
struct TYBCMainFormServices {
  // Restores a window of any process and makes it the active one; false when it could not.
  std::function<bool(uintptr_t window)> ActivateWindow;
  // Opens an address in the user's browser; calls notOpened (once, later) when no browser took it.
  std::function<void(const QString& url, std::function<void()> notOpened)> OpenUrl;
  // One line in the program's log.
  std::function<void(const QString& text)> WriteLog;
  // Where a second start and outside tools find the main window; none: not published.
  std::shared_ptr<platform::IWindowDirectory> Windows;
  // The desktop's notification service, asked for at each balloon until it answers; none or
  // nullptr: balloons in the skin's colours.
  std::function<std::unique_ptr<platform::NotificationService>()> ConnectNotifications;
  // A window of fixed size drawn by the skin is a dialog where a tiling window manager would
  // otherwise stretch it over a tile (sway floats dialogs).
  bool DialogWindow = false;
};

// A choice a balloon offers besides a click on it, where the desktop's notifications show
// choices.
struct TBalloonAction {
  QString Caption;
  std::function<void()> Run;
};

class TYBCSkinMainForm : public TYBCSkinForm {
 public:
  // The window class and title under which a second start finds the window.
  TYBCSkinMainForm(const QString& className, const QString& title, TYBCMainFormServices services,
                   QWidget* parent = nullptr);
  ~TYBCSkinMainForm() override;

  // The one main window of the process, or nullptr.
  static TYBCSkinMainForm* MainSkinForm();

  // Shows the window and brings it to the front; throws when the desktop refuses.
  void ShowMainWindow();
  // Places a window of the given size in the middle of the desktop's work area.
  void CenterOnDesktop(QSize size);
  // icon 1: the information icon. The link (may be empty) opens when the balloon is clicked.
  // Through the desktop's notification service where there is one (with the actions, where it
  // shows choices), else as a balloon in the skin's colours.
  void ShowBalloon(const QString& title, const QString& text, const QString& link, int icon,
                   std::vector<TBalloonAction> actions = {});
  // The skin's balloon on the screen now, or nullptr.
  TYBCSkinBalloon* SkinBalloon() const { return FSkinBalloon; }
  void ShowUpgradePrompt();
  virtual void OpenBalloonLink(const QString& link);
  // Opens an address in the browser; says so in a balloon when no browser opens it.
  void OpenLink(const QString& url);
  const QString& BalloonUrl() const { return FBalloonUrl; }
  // Told of every balloon shown, after it is up; for observers such as tests.
  std::function<void(const QString& title, const QString& text)> OnBalloonShown;

  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
  QMenu* TrayMenu() const { return FTrayMenu; }
  QMenu* SysMenu() const { return FSysMenu; }
  QAction* mnuTrayRestore() const { return FTrayRestore; }
  QAction* mnuTrayExit() const { return FTrayExit; }
  QAction* mnuSysRestore() const { return FSysRestore; }
  QAction* mnuSysMinimize() const { return FSysMinimize; }
  QAction* mnuSysHide() const { return FSysHide; }
  QAction* mnuSysExit() const { return FSysExit; }

  // The menus' opening rules, run just before each opens.
  virtual void TrayMenuPopup();
  virtual void SysMenuPopup();
  // Pops the system menu up at the mouse.
  void PopupSysMenu();
  // "打开主界面(&R)", and a second start: shows the window and brings it forward.
  virtual void mnuTrayRestoreClick();

 protected:
  const TYBCMainFormServices& Services() const { return FServices; }
  // A single click on the notification-area icon; shows the window here.
  virtual void TrayIconClick();
  virtual void TrayIconDoubleClick() {}
  // An exception that reached the application's last handler: one line in the log, and the
  // program goes on.
  virtual void ApplicationException(const QString& text);

  void DragPointContextMenu(QPoint globalPos) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void Publish(const QString& className, const QString& title);

  bool ShowNotification(const QString& title, const QString& text, std::vector<TBalloonAction> actions);
  void RunBalloonAction(const std::vector<TBalloonAction>& actions, const QString& key);

  TYBCMainFormServices FServices;
  QString FBalloonUrl;
  std::unique_ptr<platform::NotificationService> FNotifications;
  QPointer<TYBCSkinBalloon> FSkinBalloon;
  QSystemTrayIcon* FTrayIcon = nullptr;
  QMenu* FTrayMenu = nullptr;
  QMenu* FSysMenu = nullptr;
  QAction* FTrayRestore = nullptr;
  QAction* FTrayExit = nullptr;
  QAction* FSysRestore = nullptr;
  QAction* FSysMinimize = nullptr;
  QAction* FSysHide = nullptr;
  QAction* FSysExit = nullptr;
  std::unique_ptr<platform::WindowPublication> FPublication;
};
