/*
 * Builds and runs the main window behind the tray icon: it fills the tray menu, builds the skin
 * elements, shows one page mirror at a time and keeps the tray tooltip in step with the rest
 * model. The constructor wires optional watchers from the context (full screen, clock, sleep,
 * notification area, remote control). Their handles are fields that the destructor drops before
 * the controller, so none of their callbacks reaches a half-destroyed form. Menu clicks go to the
 * controller or the model. Page changes go through ShowPage, which swaps the mirror and calls
 * UpdateLayout to size the window. Without a notification area the window gets a menu button, and
 * closing it minimises instead of hiding.
 */
#include "tray/main_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>

#include "core/exercise_media.h"
#include "core/framework_binding.h"
#include "core/health_test.h"
#include "core/office_date.h"
#include "core/remind_text.h"
#include "monitor/monitor_common.h"
#include "pages/init_page.h"
#include "pages/main_page.h"
#include "pages/office_mirrors.h"
#include "rest/rest_windows.h"
#include "skin/desktop_area.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_update.h"
#include "skin/window_messages.h"
#include "tray/main_form_skin_manager.h"
#include "tray/remote_commands.h"

namespace {

// Serves as the skin class name, the object name and the skin manager's key, so all three match.
const QString kClassName = QStringLiteral("TYBCOfficeMainForm");
const QString kReminderTitle = QStringLiteral("伏案宝提醒您");
const char16_t* const kSection = u"伏案宝";
// Config key that records that the no-notification-area balloon was shown, so ShowNoAreaHintOnce
// shows it once per config.
const char16_t* const kNoAreaHintShown = u"无通知区域提示";
// Delay before the notification area is checked again after a change notice.
constexpr int kAreaSettleMs = 500;
const QString kBrightnessUnavailable =
    QStringLiteral("此显示器的亮度无法在这里调节：既没有笔记本电脑的背光，也没有可用的 DDC/CI 连接。");

// Inserts before the given action, and a null before appends to the end, which the submenus use.
// The menu is the action's parent and owns it.
QAction* AddMenuItem(QMenu* menu, QAction* before, const QString& name, const QString& caption) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  menu->insertAction(before, action);
  return action;
}

QAction* AddMenuSeparator(QMenu* menu, QAction* before, const QString& name) {
  QAction* separator = AddMenuItem(menu, before, name, QString());
  separator->setSeparator(true);
  return separator;
}

// The pause submenu: a span in minutes, or none for the rest of the day.
struct TPauseItem {
  const char* Name;
  const char16_t* Caption;
  int Minutes;
};
// Minutes 0 marks the item for the rest of the day, which mnuTrayPauseClick turns into the next
// midnight instead of a span.
constexpr TPauseItem kPauseItems[] = {
    {"mnuTrayPause30", u"30 分钟", 30},
    {"mnuTrayPause60", u"1 小时", 60},
    {"mnuTrayPause120", u"2 小时", 120},
    {"mnuTrayPauseTomorrow", u"到明天", 0},
};

// Date-times here are counted in days, with the fraction as the time of day. Only hours and
// minutes are kept.
QString HourMinute(double dateTime) {
  return office::LocalDateTimeOf(dateTime).time().toString(QStringLiteral("hh:mm"));
}

}  // namespace

TYBCOfficeMainForm::TYBCOfficeMainForm(TYBCOfficeMainFormContext context)
    : TYBCSkinMainForm(kClassName, QStringLiteral("伏案宝"), context.Services), FContext(std::move(context)) {
  setObjectName(kClassName);
  // Holds off the tray menu for one double-click interval; see TrayIconClick.
  FClickTimer.setSingleShot(true);
  connect(&FClickTimer, &QTimer::timeout, this, [this] { PopupTrayMenu(); });
  // The framework's word of an installed update becomes the skin's prompt.
  SetUpdateHandler(this, [this](TYBCCallbackObject&) { ShowUpgradePrompt(); });
  // Built before the menu and the skin elements, since BuildElements reads Model() and ShowPage
  // uses the controller.
  FController = std::make_unique<office::TOfficeController>(FContext.Controller);
  FController->OnScheduleChanged = [this](bool showBalloon) { RestScheduleChanged(showBalloon); };
  // The window goes once the plan is stored: say that it was.
  FController->OnPlanSaved = [this](const office::TYBCRestPlan& plan) {
    ShowBalloon(kReminderTitle, office::PlanSavedText(plan), QString(), 1);
  };
  BuildTrayMenu();
  if (FContext.WatchFullScreen) {
    // Full-screen changes arrive as code 2, the one code TaskBarNotification acts on.
    FFullScreenWatch =
        FContext.WatchFullScreen([this](bool fullScreen) { TaskBarNotification(2, fullScreen ? 1 : 0); });
  }
  if (FContext.WatchClockSet) FClockWatch = FContext.WatchClockSet([this] { RestScheduleChanged(false); });
  if (FContext.WatchSleep)
    FSleepWatch = FContext.WatchSleep([this](bool sleeping) { Model().PrepareForSleep(sleeping); });
  // With no probe given, the area counts as present.
  FAreaPresent = !FContext.NotificationAreaPresent || FContext.NotificationAreaPresent();

  auto manager = std::make_unique<TYBCOfficeMainFormSkinManager>(this, kClassName);
  // Raw pointer taken before ownership moves to the base class; it stays valid while the base
  // holds the manager.
  FManager = manager.get();
  ReplaceSkinManager(std::move(manager));
  // Starting height only; BuildElements sets it again from the first page's layout.
  FManager->SetShownHeight(height());
  BuildElements();
  // Centres using the layout height of the page just shown, not the window's current height.
  CenterOnDesktop(QSize(width(), FManager->LayoutHeight()));

  // Runs after BuildTrayMenu because it reads the mode actions and may set the monitor submenu's
  // icon.
  InitBrightness();
  UpdateTrayHint();
  ShowExerciseBalloonWhenMissing();
  if (!FAreaPresent) ShowNoAreaHintOnce();
  if (FContext.WatchNotificationArea) {
    // Qt's own tray tracker learns of the change from the same notices: it looks a moment later.
    FAreaWatch = FContext.WatchNotificationArea(
        [this] { QTimer::singleShot(kAreaSettleMs, this, [this] { NotificationAreaChanged(); }); });
  }
  if (FContext.OfferRemoteControl) {
    FRemoteControl = FContext.OfferRemoteControl(office::RemoteCommands(*this));
    // The model tells the remote client of each state change. The destructor clears this hook
    // before it drops FRemoteControl.
    if (FRemoteControl) Model().OnStateChanged = [this] { FRemoteControl->StatusChanged(); };
  }
  if (FContext.WriteInstallFolder) {
    QString folder = FContext.ProgramFolder;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    FContext.WriteInstallFolder(folder);
  }
}

// Watch handles and the remote control go first, so none of their callbacks runs on a form being
// torn down. The model hook is cleared before FRemoteControl, which it calls.
TYBCOfficeMainForm::~TYBCOfficeMainForm() {
  ClearUpdateHandler();
  FFullScreenWatch.reset();
  FClockWatch.reset();
  FSleepWatch.reset();
  Model().OnStateChanged = nullptr;
  FRemoteControl.reset();
  // The model's last flush; a rest it ends then tells no one.
  FController.reset();
  // Puts the monitor back to the brightness saved for standard mode, whichever mode was chosen.
  if (FBrightnessAvailable) SetBrightness(FSavedBrightness);
}

// Each top-level item is inserted before the base class's exit action, so the items appear above
// it in this order; submenu items append within their submenu.
void TYBCOfficeMainForm::BuildTrayMenu() {
  QMenu* menu = TrayMenu();
  QAction* exit = mnuTrayExit();
  FRestNow = AddMenuItem(menu, exit, QStringLiteral("mnuTrayRestNow"), QStringLiteral("马上休息"));
  FRestDelay = AddMenuItem(menu, exit, QStringLiteral("mnuTrayRestDelay"), QStringLiteral("推迟休息"));
  auto* pauseMenu = new QMenu(QStringLiteral("暂停提醒"), menu);
  pauseMenu->setObjectName(QStringLiteral("PauseMenu"));
  FPause = pauseMenu->menuAction();
  FPause->setObjectName(QStringLiteral("mnuTrayPause"));
  menu->insertAction(exit, FPause);
  for (const TPauseItem& item : kPauseItems) {
    QAction* action = AddMenuItem(pauseMenu, nullptr, QString::fromLatin1(item.Name), QString::fromUtf16(item.Caption));
    // Each pause item captures its own minutes by value.
    connect(action, &QAction::triggered, this, [this, minutes = item.Minutes] { mnuTrayPauseClick(minutes); });
  }
  FResume = AddMenuItem(menu, exit, QStringLiteral("mnuTrayResume"), QStringLiteral("恢复提醒"));
  // Hidden here; TrayMenuPopup shows it only while the model is paused.
  FResume->setVisible(false);
  AddMenuSeparator(menu, exit, QStringLiteral("mnuTraySep2"));
  FTest = AddMenuItem(menu, exit, QStringLiteral("mnuTrayTest"), QStringLiteral("健康测试"));
  FReport = AddMenuItem(menu, exit, QStringLiteral("mnuTrayReport"), QStringLiteral("使用报告"));
  AddMenuSeparator(menu, exit, QStringLiteral("mnuTraySep3"));

  auto* monitorMenu = new QMenu(QStringLiteral("显示器优化"), menu);
  monitorMenu->setObjectName(QStringLiteral("MonitorMenu"));
  FMonitor = monitorMenu->menuAction();
  FMonitor->setObjectName(QStringLiteral("mnuTrayMonitor"));
  menu->insertAction(exit, FMonitor);
  FMonitorSetting =
      AddMenuItem(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorSetting"), QStringLiteral("显示器调整"));
  AddMenuSeparator(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorSep1"));
  FDarkroom = AddMenuItem(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorDarkroom"), QStringLiteral("暗房模式"));
  FStandard = AddMenuItem(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorStandard"), QStringLiteral("标准模式"));
  FOutdoor = AddMenuItem(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorOutdoor"), QStringLiteral("户外模式"));
  // The group makes the three modes exclusive. Standard starts checked, and InitBrightness applies
  // whichever mode is checked.
  auto* modes = new QActionGroup(monitorMenu);
  for (QAction* mode : {FDarkroom, FStandard, FOutdoor}) {
    mode->setCheckable(true);
    modes->addAction(mode);
  }
  FStandard->setChecked(true);
  // Says why the modes are greyed where the monitor's brightness cannot be set.
  FMonitorUnavailable = AddMenuItem(monitorMenu, nullptr, QStringLiteral("mnuTrayMonitorUnavailable"),
                                    QStringLiteral("（此显示器的亮度无法在这里调节）"));
  // Disabled and hidden here; TrayMenuPopup shows it only when brightness cannot be set.
  FMonitorUnavailable->setEnabled(false);
  FMonitorUnavailable->setVisible(false);
  monitorMenu->setToolTipsVisible(true);
  AddMenuSeparator(menu, exit, QStringLiteral("mnuTraySep4"));

  FSetting = AddMenuItem(menu, exit, QStringLiteral("mnuTraySetting"), QStringLiteral("运行全屏程序时推迟休息"));
  // The check states set here are only starting values: TrayMenuPopup reloads each of them from
  // the model or config before the menu shows.
  FSetting->setCheckable(true);
  FSetting->setChecked(true);
  FCallSetting = AddMenuItem(menu, exit, QStringLiteral("mnuTrayCallSetting"), QStringLiteral("通话时推迟休息"));
  FCallSetting->setCheckable(true);
  FCallSetting->setChecked(true);
  FShortBreaks = AddMenuItem(menu, exit, QStringLiteral("mnuTrayShortBreaks"), QStringLiteral("小憩提醒"));
  FShortBreaks->setCheckable(true);
  FAutoRun = AddMenuItem(menu, exit, QStringLiteral("mnuTrayAutoRun"), QStringLiteral("登录时自动运行"));
  FAutoRun->setCheckable(true);
  FAutoRun->setChecked(true);
  // The way back from "以后不再询问".
  FConfirmRestNow = AddMenuItem(menu, exit, QStringLiteral("mnuTrayConfirmRestNow"), QStringLiteral("马上休息前询问"));
  FConfirmRestNow->setCheckable(true);
  FConfirmRestNow->setChecked(true);
  FChime = AddMenuItem(menu, exit, QStringLiteral("mnuTrayChime"), QStringLiteral("提示音"));
  FChime->setCheckable(true);
  AddMenuSeparator(menu, exit, QStringLiteral("mnuTraySep5"));
  FOnlineHelp = AddMenuItem(menu, exit, QStringLiteral("mnuTrayOnlineHelp"), QStringLiteral("在线帮助"));
  FFeedback = AddMenuItem(menu, exit, QStringLiteral("mnuTrayFeedback"), QStringLiteral("意见与问题反馈"));
  // Without the maker's site in the build there is nowhere to go; the menu collapses the
  // separators left side by side.
  FOnlineHelp->setVisible(!FContext.HomePage.isEmpty());
  FFeedback->setVisible(!FContext.HomePage.isEmpty());
  AddMenuSeparator(menu, exit, QStringLiteral("mnuTraySep6"));

  connect(FRestNow, &QAction::triggered, this, [this] { mnuTrayRestNowClick(); });
  connect(FRestDelay, &QAction::triggered, this, [this] { mnuTrayRestDelayClick(); });
  connect(FResume, &QAction::triggered, this, [this] { mnuTrayResumeClick(); });
  connect(FTest, &QAction::triggered, this, [this] { mnuTrayTestClick(); });
  connect(FReport, &QAction::triggered, this, [this] { mnuTrayReportClick(); });
  connect(FMonitorSetting, &QAction::triggered, this, [this] { mnuTrayMonitorSettingClick(); });
  connect(FDarkroom, &QAction::triggered, this, [this] { mnuTrayMonitorDarkroomClick(); });
  connect(FStandard, &QAction::triggered, this, [this] { mnuTrayMonitorStandardClick(); });
  connect(FOutdoor, &QAction::triggered, this, [this] { mnuTrayMonitorOutdoorClick(); });
  connect(FSetting, &QAction::triggered, this, [this] { mnuTraySettingClick(); });
  connect(FCallSetting, &QAction::triggered, this, [this] { mnuTrayCallSettingClick(); });
  connect(FShortBreaks, &QAction::triggered, this, [this] { mnuTrayShortBreaksClick(); });
  connect(FAutoRun, &QAction::triggered, this, [this] { mnuTrayAutoRunClick(); });
  connect(FConfirmRestNow, &QAction::triggered, this, [this] { mnuTrayConfirmRestNowClick(); });
  connect(FChime, &QAction::triggered, this, [this] { mnuTrayChimeClick(); });
  connect(FOnlineHelp, &QAction::triggered, this, [this] { mnuTrayOnlineHelpClick(); });
  connect(FFeedback, &QAction::triggered, this, [this] { mnuTrayFeedbackClick(); });
}

void TYBCOfficeMainForm::BuildElements() {
  TYBCSkinUpdate update(FManager);
  FBackground = new TYBCSkinBackground(FManager, QStringLiteral("Background"));
  FStatusBar = new TYBCSkinImage(FManager, QStringLiteral("StatusBar"));
  FStatusBar->hide();
  FManager->SetStatusBar(FStatusBar);
  new TYBCSkinCloseToHideButton(FManager, QStringLiteral("CloseButton"));
  FMenuButton = new TYBCSkinButton(FManager, QStringLiteral("MenuButton"));
  FMenuButton->setCursor(Qt::PointingHandCursor);
  FMenuButton->setToolTip(QStringLiteral("菜单"));
  FMenuButton->OnClick = [this](TYBCSkinImage*) { PopupMenuFromButton(); };
  // Shown only without a notification area, where it is the way to reach the tray menu.
  FMenuButton->setVisible(!FAreaPresent);
  FCaptionLabel = new QLabel(QStringLiteral("伏案宝"), this);
  FCaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(15);
  font.setBold(true);
  FCaptionLabel->setFont(font);
  QPalette colours = FCaptionLabel->palette();
  colours.setColor(QPalette::WindowText, QColor(0x5C, 0x40, 0x00));
  FCaptionLabel->setPalette(colours);
  FManager->ApplyGeometry(FCaptionLabel, QStringLiteral("Caption"), true);
  FLink = new TYBCSkinHyperlinkLabel(FManager, QStringLiteral("Link"), QColor(199, 118, 29), QColor(182, 161, 97),
                                     QString(), QStringLiteral("澄石工作室"));
  FLink->OnClick = [this](TYBCSkinLabel*) { OpenHomePage(); };
  FLink->setVisible(!FContext.HomePage.isEmpty());
  FManager->SetLink(FLink);
  // An unfinished health test opens the init page; otherwise the main page opens.
  FShowAtStart = !Model().TestDone();
  ShowPage(FShowAtStart ? office::kInitPage : office::kMainPage);
  // Falls back to the window height when the page gave no layout height (0).
  FManager->SetShownHeight(FManager->LayoutHeight() > 0 ? FManager->LayoutHeight() : height());
  FManager->EnableLayered();
}

void TYBCOfficeMainForm::ShowPage(int index) {
  // The plan page opened on the plan in force goes back to the main page it came from: no
  // test result lies behind it.
  office::THealthTest& test = FController->HealthTest();
  // PlanInForce is true only while a plan page opened by AdjustCurrentPlan is shown. The flag is
  // cleared on every call, so it affects just the next page change.
  if (index == office::kTestResultPage && test.PlanInForce) index = office::kMainPage;
  test.PlanInForce = false;
  // QPointer, so an old page already deleted elsewhere reads as null here.
  QPointer<TYBCOfficeLayeredMirror> old = FPage;
  {
    TYBCSkinUpdate update(FManager);
    FPage = nullptr;
    if (old != nullptr) {
      // The old page renders no more and leaves the composition at once.
      if (old->MirrorForm() != nullptr) {
        old->MirrorForm()->SetFrozen(true);
        old->MirrorForm()->hide();
      }
      old->hide();
    }
    FPage = office::CreatePageMirror(index, FManager, 255, office::TPageContext{*FController, *this});
    // A page that changes its size later (the report with its chart) has the window follow.
    if (FPage != nullptr) FPage->OnResized = [this] { UpdateLayout(); };
    UpdateLayout();
  }
  // Freed once the event that led here is over: it may come from the old page itself.
  if (old != nullptr) old->deleteLater();
}

// Window height is the page's bottom edge plus the status bar. For example, a page at y 40 with
// height 300 and a 24-pixel bar gives 364. A visible window only gets its layout height set; it is
// not resized here.
void TYBCOfficeMainForm::UpdateLayout() {
  if (FPage == nullptr) return;
  const int newHeight = FPage->y() + FPage->height() + FStatusBar->height();
  FManager->SetLayoutHeight(newHeight);
  if (!isVisible()) resize(width(), newHeight);
  if (const QScreen* where = screen()) {
    const QRect area = WorkAreaOf(where);
    // bottom() is inclusive, hence the +1. With a work area ending at 1079 and a height of 364, a
    // window at y 800 moves up to 716.
    if (y() + newHeight > area.bottom() + 1) move(x(), area.bottom() + 1 - newHeight);
  }
  if (FPage->MirrorForm() != nullptr) FCaptionLabel->setText(FPage->MirrorForm()->windowTitle());
  FManager->ApplyGeometry(FLink, QStringLiteral("Link"), false, QSize(width(), newHeight));
  if (isVisible() && FPage->MirrorForm() != nullptr) {
    // Sent at once, and only to a visible page, so it redraws from the new layout.
    QEvent refresh(ybc::kRefreshMirrorEvent);
    QCoreApplication::sendEvent(FPage->MirrorForm(), &refresh);
  }
}

void TYBCOfficeMainForm::ReturnToMainPage() {
  // Hidden before ShowPage, so UpdateLayout resizes the window to the main page; it resizes only
  // hidden windows.
  hide();
  ShowPage(office::kMainPage);
  FManager->Changed(nullptr);
}

// Copies the plan in force into the test outcome for the plan page to show. PlanInForce is set
// after ShowPage because ShowPage clears it.
void TYBCOfficeMainForm::AdjustCurrentPlan() {
  const office::TYBCRestPlan plan = Model().Plan();
  office::THealthTest& test = FController->HealthTest();
  test.Outcome.PlanInterval = plan.RestInterval;
  test.Outcome.PlanRestTime = plan.RestTime;
  test.Outcome.PlanNaturalEnabled = plan.NaturalRestEnabled;
  test.Outcome.PlanNaturalTime = plan.NaturalRestTime;
  test.Outcome.PlanShortBreaks = Model().ShortBreakPlan();
  ShowPage(office::kAdjustPlanPage);
  test.PlanInForce = true;
}

void TYBCOfficeMainForm::RestScheduleChanged(bool showBalloon) {
  if (FPage != nullptr) {
    if (auto* mainPage = dynamic_cast<TYBCOfficeMirrorMainForm*>(FPage->MirrorForm())) {
      mainPage->RefreshNextRestTime();
      // The balloon is dropped only when the visible window shows the main page, which already
      // displays the new time. Any other page, or a hidden window, still gets it.
      showBalloon = showBalloon && !isVisible();
    }
  }
  if (showBalloon) {
    ShowBalloon(kReminderTitle, QStringLiteral("下一休息时刻已顺延到 ") + HourMinute(Model().NextRestTime()), QString(),
                1,
                {{QStringLiteral("推迟休息"), [this] { mnuTrayRestDelayClick(); }},
                 {QStringLiteral("马上休息"), [this] { mnuTrayRestNowClick(); }}});
  }
  UpdateTrayHint();
}

void TYBCOfficeMainForm::UpdateTrayHint() {
  // No controller means no model to read, so the tooltip is left as it is.
  if (FController == nullptr) return;
  QString hint = QStringLiteral("伏案宝");
  if (FBrightnessAvailable) {
    // Caption of the checked mode; outdoor when neither of the others is checked.
    const QAction* mode = FDarkroom->isChecked() ? FDarkroom : FStandard->isChecked() ? FStandard : FOutdoor;
    hint += QStringLiteral(" - ") + mode->text();
  }
  // A pause takes precedence, then a rest held back by a call, then the next rest time.
  if (const auto pausedUntil = Model().PausedUntil()) {
    hint += QStringLiteral("\n提醒已暂停到 ") + HourMinute(*pausedUntil);
  } else if (Model().RestWaitsForCall()) {
    hint += QStringLiteral("\n通话中，休息已推迟");
  } else {
    const QTime due = office::LocalDateTimeOf(Model().NextRestTime()).time();
    hint += QStringLiteral("\n下一休息时刻 ") + office::ShortTimeText(due, QLocale());
  }
  // A pause away from the computer counts as a rest: the user sees that it did.
  if (const auto& rest = Model().LastNaturalRest();
      rest && office::DayNumber(rest->End) == office::DayNumber(Model().Now())) {
    hint += office::NaturalRestHint(rest->Ms, office::LocalDateTimeOf(rest->End).time());
  }
  TrayIcon()->setToolTip(hint);
}

void TYBCOfficeMainForm::TaskBarNotification(uintptr_t what, intptr_t state) {
  // Code 2 is the full-screen state from the constructor's watch; other codes are ignored.
  if (what == 2) Model().SetFullScreen(state != 0);
}

void TYBCOfficeMainForm::TrayMenuPopup() {
  // The base prepares the menu first, then each item is refreshed from the model so the menu shows
  // the current state.
  TYBCSkinMainForm::TrayMenuPopup();
  FRestDelay->setEnabled(Model().CanPostpone());
  FResume->setVisible(Model().Paused());
  FTest->setVisible(Model().CanTest());
  FSetting->setChecked(Model().DeferOnFullScreen());
  FCallSetting->setChecked(Model().DeferOnCall());
  FShortBreaks->setChecked(Model().ShortBreakPlan().Enabled);
  FAutoRun->setChecked(Model().GetAutoRun());
  FConfirmRestNow->setChecked(office::RestNowAsks(FContext.RestWindows));
  FChime->setChecked(Model().ChimeEnabled());
  for (QAction* mode : {FDarkroom, FStandard, FOutdoor}) {
    mode->setEnabled(FBrightnessAvailable);
    mode->setToolTip(FBrightnessAvailable ? QString() : kBrightnessUnavailable);
  }
  FMonitorUnavailable->setVisible(!FBrightnessAvailable);
}

// The menu waits until a second click can no longer come: once open it would grab the pointer,
// and the second click of a double click would only close it again. A tray host that reports
// each click of a double click on its own (StatusNotifierItem) gives two clicks in a row.
void TYBCOfficeMainForm::TrayIconClick() {
  // A click while the timer runs is the second click of a double click. For example, two clicks
  // 200 ms apart with a 400 ms interval restore the window and never open the menu.
  if (FClickTimer.isActive()) {
    TrayIconDoubleClick();
    return;
  }
  FClickTimer.start(QApplication::doubleClickInterval());
}

void TYBCOfficeMainForm::TrayIconDoubleClick() {
  // The second press reports a click and a double click: one restore.
  if (!FClickTimer.isActive()) return;
  FClickTimer.stop();
  mnuTrayRestoreClick();
}

// The menu grabs the pointer and keyboard itself; making the main window active first (as a
// task bar menu needs) would close it again on X11, where an activation closes open popups.
void TYBCOfficeMainForm::PopupTrayMenu() { TrayMenu()->popup(QCursor::pos()); }

void TYBCOfficeMainForm::NotificationAreaChanged() {
  // Same rule as the constructor: no probe counts as present.
  const bool present = !FContext.NotificationAreaPresent || FContext.NotificationAreaPresent();
  if (present == FAreaPresent) return;
  FAreaPresent = present;
  FMenuButton->setVisible(!present);
  FManager->Changed(nullptr);
  // An area that appears only hides the menu button. One that vanishes also gives the hint and
  // brings the window back.
  if (present) return;
  ShowNoAreaHintOnce();
  // The icon that led to the hidden window is gone: the window comes back.
  if (!isVisible()) show();
}

void TYBCOfficeMainForm::setVisible(bool visible) {
  // Hiding becomes minimising only when there is no notification area, the program is not ending
  // and the window is visible. Every other call goes to the base.
  if (visible || FAreaPresent || FEnding || !isVisible()) {
    TYBCSkinMainForm::setVisible(visible);
    return;
  }
  showMinimized();
}

void TYBCOfficeMainForm::closeEvent(QCloseEvent* event) {
  // The program's own close ends it; the window manager's (Alt+F4) only hides the window, which
  // without a notification area minimises it.
  FEnding = !event->spontaneous();
  TYBCSkinMainForm::closeEvent(event);
  // A refused close leaves FEnding false, so a later hide minimises again.
  FEnding = FEnding && event->isAccepted();
}

void TYBCOfficeMainForm::PopupMenuFromButton() {
  // Opens at the button's bottom-left corner, in global coordinates.
  TrayMenu()->popup(FMenuButton->mapToGlobal(QPoint(0, FMenuButton->height())));
}

void TYBCOfficeMainForm::ShowNoAreaHintOnce() {
  const ybc::ComPtr<IYBCConfig>& config = FContext.RestWindows.Config;
  // Without a config the hint is neither shown nor recorded.
  if (!config) return;
  YBCBool shown = YBC_FALSE;
  ybc::Check(config->ReadBool(ybc::BStr(kSection), ybc::BStr(kNoAreaHintShown), YBC_FALSE, &shown));
  if (YBCToBool(shown)) return;
  ShowBalloon(kReminderTitle,
              QStringLiteral("这个桌面没有通知区域，伏案宝的菜单在主界面标题栏的菜单按钮里，关闭主界面时它会最小化。"
                             "在 GNOME 上启用 AppIndicator 扩展（软件包 gnome-shell-extension-appindicator）后，"
                             "伏案宝的图标就会出现在顶栏。"),
              QString(), 1);
  // Recorded after showing, so each config gets the hint once.
  ybc::Check(config->WriteBool(ybc::BStr(kSection), ybc::BStr(kNoAreaHintShown), YBC_TRUE));
}

void TYBCOfficeMainForm::mnuTrayRestNowClick() {
  // ConfirmRestNow decides whether the rest goes ahead; a false answer starts nothing.
  if (FController->ConfirmRestNow()) FController->StartRest(true);
}

// The model's rest interval times 60 is passed as a 16-bit value; for example 45 gives 2700.
void TYBCOfficeMainForm::mnuTrayRestDelayClick() { FController->PostponeRest(uint16_t(Model().RestInterval() * 60)); }

void TYBCOfficeMainForm::mnuTrayPauseClick(int minutes) {
  // "到明天": until midnight, when the day's date-time reaches the next whole day.
  if (minutes == 0) {
    // For example, Now 45000.6 gives 45001.0, the start of the next day.
    Model().PauseUntil(std::floor(Model().Now()) + 1);
  } else {
    Model().PauseFor(minutes);
  }
}

void TYBCOfficeMainForm::mnuTrayResumeClick() { Model().Resume(); }

void TYBCOfficeMainForm::mnuTrayTestClick() {
  ShowMainWindow();
  // The user asked for the test: its first question, with the answers of an earlier try.
  ShowPage(office::kTest1Page);
}

void TYBCOfficeMainForm::mnuTrayReportClick() {
  ShowMainWindow();
  ShowPage(office::kReportPage);
}

void TYBCOfficeMainForm::mnuTrayMonitorSettingClick() {
  // Switches to standard mode first, so calibration starts from the saved brightness. Afterwards,
  // a successful read of the monitor replaces the saved value.
  mnuTrayMonitorStandardClick();
  const uintptr_t monitor = office::ShowMonitorCalibration(FContext.RestWindows);
  if (!FBrightnessAvailable) return;
  uint32_t minimum = 0, current = 0, maximum = 0;
  if (YBCGetMonitorBrightness(monitor, &minimum, &current, &maximum) != 0) FSavedBrightness = current;
}

void TYBCOfficeMainForm::mnuTrayMonitorDarkroomClick() {
  if (!FBrightnessAvailable) return;
  FDarkroom->setChecked(true);
  // Darkroom is 4/5 of the saved brightness and outdoor 6/5, in integers: a saved 50 gives 40 and
  // 60, and 51 gives 40 and 61.
  SetBrightness(FSavedBrightness * 4 / 5);
  UpdateTrayHint();
}

void TYBCOfficeMainForm::mnuTrayMonitorStandardClick() {
  if (!FBrightnessAvailable) return;
  FStandard->setChecked(true);
  SetBrightness(FSavedBrightness);
  UpdateTrayHint();
}

void TYBCOfficeMainForm::mnuTrayMonitorOutdoorClick() {
  if (!FBrightnessAvailable) return;
  FOutdoor->setChecked(true);
  SetBrightness(FSavedBrightness * 6 / 5);
  UpdateTrayHint();
}

// This and the toggles below flip the value read at click time, not the check mark the menu shows.
void TYBCOfficeMainForm::mnuTraySettingClick() { Model().SetDeferOnFullScreen(!Model().DeferOnFullScreen()); }

void TYBCOfficeMainForm::mnuTrayCallSettingClick() { Model().SetDeferOnCall(!Model().DeferOnCall()); }

void TYBCOfficeMainForm::mnuTrayShortBreaksClick() {
  office::TShortBreakPlan plan = Model().ShortBreakPlan();
  plan.Enabled = !plan.Enabled;
  Model().SetShortBreakPlan(plan);
}

void TYBCOfficeMainForm::mnuTrayAutoRunClick() { Model().SetAutoRun(!Model().GetAutoRun()); }

void TYBCOfficeMainForm::mnuTrayConfirmRestNowClick() {
  office::SetRestNowAsks(FContext.RestWindows, !office::RestNowAsks(FContext.RestWindows));
}

void TYBCOfficeMainForm::mnuTrayChimeClick() { Model().SetChimeEnabled(!Model().ChimeEnabled()); }

void TYBCOfficeMainForm::mnuTrayOnlineHelpClick() { OpenSitePage(QStringLiteral("/help")); }

void TYBCOfficeMainForm::mnuTrayFeedbackClick() { OpenSitePage(QStringLiteral("/feedback")); }

void TYBCOfficeMainForm::mnuTrayRestoreClick() {
  // A window in sight keeps the page the user works on; a hidden one opens on the main page.
  const QWidget* page = FPage != nullptr ? FPage->MirrorForm() : nullptr;
  // The current page is kept when the window is visible or the page is the main or init page;
  // otherwise the main page replaces it.
  const bool keep = page != nullptr && (isVisible() || dynamic_cast<const TYBCOfficeMirrorMainForm*>(page) != nullptr ||
                                        dynamic_cast<const TYBCOfficeMirrorInitForm*>(page) != nullptr);
  if (!keep) ShowPage(office::kMainPage);
  FManager->Changed(nullptr);
  ShowMainWindow();
}

void TYBCOfficeMainForm::OpenHomePage() {
  if (!FContext.HomePage.isEmpty()) OpenLink(FContext.HomePage);
}

void TYBCOfficeMainForm::OpenSitePage(const QString& path) {
  if (!FContext.HomePage.isEmpty()) OpenLink(FContext.HomePage + path);
}

uintptr_t TYBCOfficeMainForm::MonitorOfWindow() const {
  // The monitor id is the screen's index in Qt's screen list, or 0 when the window's screen is not
  // found there.
  const qsizetype index = QGuiApplication::screens().indexOf(screen());
  return index < 0 ? 0 : uintptr_t(index);
}

void TYBCOfficeMainForm::SetBrightness(uint32_t value) { YBCSetMonitorBrightness(MonitorOfWindow(), value); }

void TYBCOfficeMainForm::InitBrightness() {
  const uintptr_t monitor = MonitorOfWindow();
  TYBCMonitorCaps caps{};
  // Brightness counts as available only when the capability query succeeds and reports it
  // settable.
  FBrightnessAvailable = YBCGetMonitorCapabilities(monitor, &caps) != 0 && caps.BrightnessSettable != 0;
  if (!FBrightnessAvailable) return;
  // The monitor submenu gets its icon only when the Supported flag is set and the skin has the
  // picture.
  if (caps.Supported != 0) {
    QImage picture;
    if (TYBCSkinManager::LoadSkinPicture(&picture, QStringLiteral("MenuMonitor"))) {
      FMonitor->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
  }
  uint32_t minimum = 0, current = 0, maximum = 0;
  YBCGetMonitorBrightness(monitor, &minimum, &current, &maximum);
  FSavedBrightness = current;
  // Reapplies the checked mode, so it takes the brightness just read from the monitor as its base.
  if (FStandard->isChecked()) {
    mnuTrayMonitorStandardClick();
  } else if (FDarkroom->isChecked()) {
    mnuTrayMonitorDarkroomClick();
  } else {
    mnuTrayMonitorOutdoorClick();
  }
}

void TYBCOfficeMainForm::ShowExerciseBalloonWhenMissing() {
  // Nothing to say when any exercise media is found in the program folder.
  if (office::FindExerciseMedia(FContext.ProgramFolder).Any()) return;
  if (FContext.HomePage.isEmpty()) {
    // No download page to offer: the balloon does not invite a click.
    ShowBalloon(kReminderTitle, QStringLiteral("常做保健操有利于防治电脑职业病。\n您还没有安装保健操。"), QString(), 1);
    return;
  }
  // The third argument makes a click on the balloon open the site's exercise page.
  ShowBalloon(
      kReminderTitle,
      QStringLiteral("常做保健操有利于防治电脑职业病。\n您还没有安装保健操，点击本气泡访问伏案宝保健操下载主页。"),
      FContext.HomePage + QStringLiteral("/exercise"), 1);
}
