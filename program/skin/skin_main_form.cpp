#include "skin/skin_main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <stdexcept>

#include "skin/application.h"
#include "skin/desktop_area.h"
#include "skin/skin_balloon.h"
#include "skin/window_messages.h"

namespace {

TYBCSkinMainForm* MainForm = nullptr;

QIcon SkinIcon(const QString& key) {
  QImage picture;
  return TYBCSkinManager::LoadSkinPicture(&picture, key) ? QIcon(QPixmap::fromImage(picture)) : QIcon();
}

QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, const QString& pictureKey = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!pictureKey.isEmpty()) action->setIcon(SkinIcon(pictureKey));
  return action;
}

QAction* AddSeparator(QMenu* menu, const QString& name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(name);
  return separator;
}

}  // namespace

TYBCSkinMainForm::TYBCSkinMainForm(const QString& className, const QString& title, TYBCMainFormServices services,
                                   QWidget* parent)
    : TYBCSkinForm(className, parent, services.DialogWindow ? Qt::Dialog : Qt::WindowFlags()),
      FServices(std::move(services)) {
  setWindowTitle(QApplication::applicationDisplayName());
  setWindowIconText(windowTitle());
  setWindowIcon(SkinIcon(QStringLiteral("AppIcon")));
  BuildMenus();
  MainForm = this;
  TYBCApplication::SetExceptionHandler([this](const QString& text) { ApplicationException(text); });
  Publish(className, title);
}

TYBCSkinMainForm::~TYBCSkinMainForm() {
  // The balloon is a window of its own whose click calls back into this form.
  delete FSkinBalloon;
  FPublication.reset();
  TYBCApplication::SetExceptionHandler({});
  if (MainForm == this) MainForm = nullptr;
}

TYBCSkinMainForm* TYBCSkinMainForm::MainSkinForm() { return MainForm; }

void TYBCSkinMainForm::BuildMenus() {
  FTrayMenu = new QMenu(this);
  FTrayMenu->setObjectName(QStringLiteral("TrayMenu"));
  FTrayRestore = AddItem(FTrayMenu, QStringLiteral("mnuTrayRestore"), QStringLiteral("打开主界面(&R)"),
                         QStringLiteral("MenuRestore"));
  AddSeparator(FTrayMenu, QStringLiteral("mnuTraySep1"));
  // No Alt+F4 here: that key hides the window, only this item ends the program.
  FTrayExit = AddItem(FTrayMenu, QStringLiteral("mnuTrayExit"), QStringLiteral("退出(&X)"), QStringLiteral("MenuExit"));
  connect(FTrayMenu, &QMenu::aboutToShow, this, [this] { TrayMenuPopup(); });
  connect(FTrayRestore, &QAction::triggered, this, [this] { mnuTrayRestoreClick(); });
  connect(FTrayExit, &QAction::triggered, this, [this] { close(); });

  FSysMenu = new QMenu(this);
  FSysMenu->setObjectName(QStringLiteral("SysMenu"));
  FSysRestore =
      AddItem(FSysMenu, QStringLiteral("mnuSysRestore"), QStringLiteral("还原(&R)"), QStringLiteral("MenuRestore"));
  FSysMinimize =
      AddItem(FSysMenu, QStringLiteral("mnuSysMinimize"), QStringLiteral("最小化(&N)"), QStringLiteral("MenuMinimize"));
  AddSeparator(FSysMenu, QStringLiteral("mnuSysSep1"));
  FSysHide = AddItem(FSysMenu, QStringLiteral("mnuSysHide"), QStringLiteral("隐藏到任务栏通知区域(&H)"));
  AddSeparator(FSysMenu, QStringLiteral("mnuSysSep2"));
  FSysExit = AddItem(FSysMenu, QStringLiteral("mnuSysExit"), QStringLiteral("关闭(&C)"), QStringLiteral("MenuExit"));
  // Shown in the menu; the window's own shortcut below does the work.
  FSysExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  FSysExit->setShortcutContext(Qt::WidgetShortcut);
  connect(FSysMenu, &QMenu::aboutToShow, this, [this] { SysMenuPopup(); });
  connect(FSysRestore, &QAction::triggered, this, [this] { ShowMainWindow(); });
  connect(FSysMinimize, &QAction::triggered, this, [this] { showMinimized(); });
  connect(FSysHide, &QAction::triggered, this, [this] { hide(); });
  // Closing the window, as × does, puts the program in the notification area.
  connect(FSysExit, &QAction::triggered, this, [this] { hide(); });
  auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
  connect(closeKey, &QShortcut::activated, this, [this] { hide(); });

  // X11 has no system menu on a task-bar button: the skinned one opens on Alt+Space.
  auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(systemMenuKey, &QShortcut::activated, this, [this] { PopupSysMenu(); });

  FTrayIcon = new QSystemTrayIcon(this);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTrayIcon->setIcon(SkinIcon(QStringLiteral("TrayIcon")));
  FTrayIcon->setContextMenu(FTrayMenu);
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) TrayIconClick();
    if (reason == QSystemTrayIcon::DoubleClick) TrayIconDoubleClick();
  });
  FTrayIcon->show();
}

void TYBCSkinMainForm::Publish(const QString& className, const QString& title) {
  if (FServices.Windows == nullptr) return;
  // Runs from the event loop; the result goes back to the process that asked.
  FPublication =
      FServices.Windows->Publish(className, title, [this](uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == YBCM_ACTIVATE) mnuTrayRestoreClick();
        if (message == YBCM_CLOSE) close();
        return 0;
      });
}

void TYBCSkinMainForm::ShowMainWindow() {
  show();
  if (!FServices.ActivateWindow || !FServices.ActivateWindow(uintptr_t(winId()))) {
    throw std::runtime_error("the main window could not be brought to the front");
  }
}

void TYBCSkinMainForm::CenterOnDesktop(QSize size) {
  const QScreen* desktop = QGuiApplication::primaryScreen();
  if (desktop == nullptr) return;
  const QRect area = WorkAreaOf(desktop);
  move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void TYBCSkinMainForm::ShowBalloon(const QString& title, const QString& text, const QString& link, int,
                                   std::vector<TBalloonAction> actions) {
  FBalloonUrl = link;
  if (!ShowNotification(title, text, std::move(actions))) {
    if (FSkinBalloon != nullptr) FSkinBalloon->close();
    FSkinBalloon = new TYBCSkinBalloon(title, text, [this] { OpenBalloonLink(FBalloonUrl); });
    FSkinBalloon->Popup();
  }
  if (OnBalloonShown) OnBalloonShown(title, text);
}

bool TYBCSkinMainForm::ShowNotification(const QString& title, const QString& text,
                                        std::vector<TBalloonAction> actions) {
  if (FNotifications == nullptr && FServices.ConnectNotifications) FNotifications = FServices.ConnectNotifications();
  if (FNotifications == nullptr) return false;
  std::vector<platform::NotificationService::Action> offered;
  if (FNotifications->ActionsOffered()) {
    offered.push_back({QLatin1String(platform::NotificationService::kDefaultAction), QStringLiteral("打开")});
    for (size_t i = 0; i < actions.size(); ++i) offered.push_back({QString::number(i), actions[i].Caption});
  }
  // Run from the event loop: a choice may open a modal window, which must not run inside the
  // bus's own dispatch.
  const auto onAction = [this, actions = std::move(actions)](const QString& key) {
    QTimer::singleShot(0, this, [this, actions, key] { RunBalloonAction(actions, key); });
  };
  if (FNotifications->Show(QApplication::applicationDisplayName(), title, text, offered, onAction)) return true;
  // The service went away: the next balloon asks for it again.
  FNotifications.reset();
  return false;
}

void TYBCSkinMainForm::RunBalloonAction(const std::vector<TBalloonAction>& actions, const QString& key) {
  bool numbered = false;
  const size_t index = key.toULongLong(&numbered);
  if (numbered && index < actions.size()) {
    actions[index].Run();
  } else if (key == QLatin1String(platform::NotificationService::kDefaultAction)) {
    OpenBalloonLink(FBalloonUrl);
  }
}

void TYBCSkinMainForm::ShowUpgradePrompt() {
  const QString title = QApplication::applicationDisplayName();
  ShowBalloon(QStringLiteral("升级提示"), title + QStringLiteral("有新版本，请重新启动") + title + QStringLiteral("。"),
              QString(), 1);
}

void TYBCSkinMainForm::OpenBalloonLink(const QString& link) {
  if (!link.isEmpty()) OpenLink(link);
}

void TYBCSkinMainForm::OpenLink(const QString& url) {
  if (!FServices.OpenUrl) return;
  FServices.OpenUrl(url, [window = QPointer<TYBCSkinMainForm>(this), url] {
    if (window == nullptr) return;
    window->ShowBalloon(QStringLiteral("无法打开网页"),
                        QStringLiteral("没有浏览器打开这个网页，请在浏览器中输入：\n") + url, QString(), 1);
  });
}

void TYBCSkinMainForm::TrayIconClick() { ShowMainWindow(); }

void TYBCSkinMainForm::mnuTrayRestoreClick() { ShowMainWindow(); }

void TYBCSkinMainForm::ApplicationException(const QString& text) {
  if (FServices.WriteLog) FServices.WriteLog(QStringLiteral("未处理的异常: ") + text);
}

void TYBCSkinMainForm::TrayMenuPopup() {
  // Always there: it also brings a window forward that other windows cover.
  FTrayRestore->setEnabled(true);
  FTrayMenu->setDefaultAction(isVisible() ? FTrayExit : FTrayRestore);
}

void TYBCSkinMainForm::SysMenuPopup() {
  const bool minimizeBox = windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
  FSysRestore->setVisible(minimizeBox);
  FSysMinimize->setVisible(minimizeBox);
  FSysMenu->findChild<QAction*>(QStringLiteral("mnuSysSep1"))->setVisible(minimizeBox);
  // A hidden action reports itself disabled; without the box the items keep their designed
  // state, in which minimizing is enabled.
  bool minimizeEnabled = true;
  if (minimizeBox) {
    FSysRestore->setEnabled(isMinimized());
    minimizeEnabled = !isMinimized();
    FSysMinimize->setEnabled(minimizeEnabled);
  }
  FSysHide->setEnabled(QApplication::activeModalWidget() == nullptr);
  FSysMenu->setDefaultAction(minimizeEnabled ? FSysExit : FSysRestore);
}

void TYBCSkinMainForm::PopupSysMenu() { FSysMenu->popup(QCursor::pos()); }

void TYBCSkinMainForm::DragPointContextMenu(QPoint) {
  // Posted, as the task bar's request was: the menu opens once the press is over.
  QCoreApplication::postEvent(this, new QEvent(ybc::kPopupSysMenuEvent));
}

bool TYBCSkinMainForm::event(QEvent* event) {
  if (event->type() == ybc::kPopupSysMenuEvent) {
    PopupSysMenu();
    return true;
  }
  return TYBCSkinForm::event(event);
}

void TYBCSkinMainForm::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4, a close button of its own) hides the window as × does;
  // the program's own close() below ends it.
  if (event->spontaneous()) {
    event->ignore();
    hide();
    return;
  }
  TYBCSkinForm::closeEvent(event);
  // Closing the main window ends the program, also while it is hidden in the tray. Every event
  // loop ends, a modal one too; quit() would first ask the other windows to close, and one
  // that refuses (the rest screen during a rest) would keep the program running.
  if (event->isAccepted()) QCoreApplication::exit(0);
}
