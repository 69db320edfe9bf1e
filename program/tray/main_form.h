// The tray window (frmYBCOfficeMain): the program's main window. It owns the controller (and
// with it the activity and rest model and the windows of a rest), shows one page at a time
// with an animated change of height, keeps the tray icon's hint and menu, and switches monitor
// brightness modes.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/office_controller.h"
#include "core/office_db.h"
#include "pages/office_mirrors.h"
#include "pages/page_context.h"
#include "platform/remote_control.h"
#include "platform/session_watch.h"
#include "rest/rest_windows.h"
#include "skin/skin_main_form.h"

class QLabel;
class TYBCOfficeMainFormSkinManager;
class TYBCSkinHyperlinkLabel;
class TYBCSkinButton;
class TYBCSkinImage;

// What the tray window is made with.
struct TYBCOfficeMainFormContext {
  TYBCMainFormServices Services;
  // The controller's: the makers of the windows of a rest and of the activity and rest model.
  office::TOfficeControllerContext Controller;
  // The maker's site; the help, feedback and exercise pages lie below it. Empty when the build
  // names none: the links to it are hidden.
  QString HomePage;
  // The folder of the program file, with a trailing "/"; the exercise media lie below it.
  QString ProgramFolder;
  // Records the program folder in the user's settings.
  std::function<void(const QString& folder)> WriteInstallFolder;
  // The full-screen watch; none on a desktop without one.
  std::function<std::unique_ptr<platform::Watch>(std::function<void(bool)>)> WatchFullScreen;
  // The system clock watch.
  std::function<std::unique_ptr<platform::Watch>(std::function<void()>)> WatchClockSet;
  // The machine's sleep: the callback gets true before it sleeps and false once it woke; none
  // where the session cannot tell.
  std::function<std::unique_ptr<platform::Watch>(std::function<void(bool)>)> WatchSleep;
  // Whether the desktop shows a notification area now; none: it always does.
  std::function<bool()> NotificationAreaPresent;
  // Tells when a notification area may have come or gone; none: never.
  std::function<std::unique_ptr<platform::Watch>(std::function<void()>)> WatchNotificationArea;
  // What the rest-now setting of the menu and the calibration guide work with.
  office::TRestWindowsContext RestWindows;
  // Offers the commands to scripts and the desktop; none, or nullptr back: not offered.
  std::function<std::unique_ptr<platform::IRemoteControl>(platform::TRemoteCommands)> OfferRemoteControl;
};

class TYBCOfficeMainForm final : public TYBCSkinMainForm, public office::IOfficePages {
 public:
  // Throws when the model cannot be made; nothing of the window is usable then.
  explicit TYBCOfficeMainForm(TYBCOfficeMainFormContext context);
  ~TYBCOfficeMainForm() override;

  // Whether the window shows at start (the welcome page, or any page on a desktop without a
  // notification area) or the program starts in the notification area only.
  bool ShowAtStart() const { return FShowAtStart || !FAreaPresent; }
  // Whether the notification area holds the icon; without one the window carries the menu and
  // is minimised where it would hide.
  bool NotificationAreaPresent() const { return FAreaPresent; }
  // Looks again whether there is a notification area.
  void NotificationAreaChanged();
  TYBCSkinButton* MenuButton() const { return FMenuButton; }

  // Reached by the pages.
  void ShowPage(int index) override;
  void ReturnToMainPage() override;
  void AdjustCurrentPlan() override;

  // The controller's word that the next rest moved: the main page's time and the hint follow;
  // a balloon says where the rest went when the user postponed it out of sight.
  void RestScheduleChanged(bool showBalloon);
  void UpdateTrayHint();
  void UpdateLayout();
  // The full-screen notification of the task bar: first parameter 2 is a full-screen program
  // opening (second parameter nonzero) or closing.
  void TaskBarNotification(uintptr_t what, intptr_t state);

  office::TOfficeController& Controller() const { return *FController; }
  TYBCOfficeDB& Model() const { return FController->Model(); }
  TYBCOfficeLayeredMirror* Page() const { return FPage; }
  TYBCOfficeMainFormSkinManager* MainSkinManager() const { return FManager; }
  QLabel* CaptionLabel() const { return FCaptionLabel; }
  bool BrightnessAvailable() const { return FBrightnessAvailable; }
  uint32_t SavedBrightness() const { return FSavedBrightness; }

  void TrayMenuPopup() override;

  // The menu items, by their names.
  QAction* mnuTrayRestNow() const { return FRestNow; }
  QAction* mnuTrayRestDelay() const { return FRestDelay; }
  // The submenu "暂停提醒" and "恢复提醒", shown while paused.
  QAction* mnuTrayPause() const { return FPause; }
  QAction* mnuTrayResume() const { return FResume; }
  QAction* mnuTrayTest() const { return FTest; }
  QAction* mnuTrayReport() const { return FReport; }
  QAction* mnuTrayMonitor() const { return FMonitor; }
  QAction* mnuTrayMonitorSetting() const { return FMonitorSetting; }
  QAction* mnuTrayMonitorDarkroom() const { return FDarkroom; }
  QAction* mnuTrayMonitorStandard() const { return FStandard; }
  QAction* mnuTrayMonitorOutdoor() const { return FOutdoor; }
  // The greyed caption under the modes where the brightness cannot be set.
  QAction* mnuTrayMonitorUnavailable() const { return FMonitorUnavailable; }
  QAction* mnuTraySetting() const { return FSetting; }
  QAction* mnuTrayCallSetting() const { return FCallSetting; }
  QAction* mnuTrayShortBreaks() const { return FShortBreaks; }
  QAction* mnuTrayAutoRun() const { return FAutoRun; }
  QAction* mnuTrayConfirmRestNow() const { return FConfirmRestNow; }
  QAction* mnuTrayChime() const { return FChime; }
  QAction* mnuTrayOnlineHelp() const { return FOnlineHelp; }
  QAction* mnuTrayFeedback() const { return FFeedback; }

  // Menu handlers.
  void mnuTrayRestNowClick();
  void mnuTrayRestDelayClick();
  // Pauses the reminders for the minutes; 0: to the end of the day.
  void mnuTrayPauseClick(int minutes);
  void mnuTrayResumeClick();
  void mnuTrayTestClick();
  void mnuTrayReportClick();
  void mnuTrayMonitorSettingClick();
  void mnuTrayMonitorDarkroomClick();
  void mnuTrayMonitorStandardClick();
  void mnuTrayMonitorOutdoorClick();
  void mnuTraySettingClick();
  void mnuTrayCallSettingClick();
  void mnuTrayShortBreaksClick();
  void mnuTrayAutoRunClick();
  void mnuTrayConfirmRestNowClick();
  void mnuTrayChimeClick();
  void mnuTrayOnlineHelpClick();
  void mnuTrayFeedbackClick();
  void mnuTrayRestoreClick() override;

  // Clicks on the tray icon: one opens the tray menu, two in a row the main window.
  void TrayIconClick() override;
  void TrayIconDoubleClick() override;
  // Without a notification area a hidden window could not be found again: it is minimised.
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  bool TrayClickPending() const { return FClickTimer.isActive(); }

 private:
  void BuildTrayMenu();
  void PopupTrayMenu();
  void BuildElements();
  void InitBrightness();
  void SetBrightness(uint32_t value);
  uintptr_t MonitorOfWindow() const;
  void ShowExerciseBalloonWhenMissing();
  // Says once per user how to get an icon, when the desktop shows none.
  void ShowNoAreaHintOnce();
  void PopupMenuFromButton();
  void OpenHomePage();
  void OpenSitePage(const QString& path);

  TYBCOfficeMainFormContext FContext;
  std::unique_ptr<office::TOfficeController> FController;
  TYBCOfficeMainFormSkinManager* FManager = nullptr;
  TYBCSkinImage* FBackground = nullptr;
  TYBCSkinImage* FStatusBar = nullptr;
  TYBCSkinHyperlinkLabel* FLink = nullptr;
  QLabel* FCaptionLabel = nullptr;
  QPointer<TYBCOfficeLayeredMirror> FPage;
  uint32_t FSavedBrightness = 0;
  bool FBrightnessAvailable = false;
  bool FShowAtStart = false;
  bool FAreaPresent = true;
  bool FEnding = false;
  TYBCSkinButton* FMenuButton = nullptr;
  std::unique_ptr<platform::Watch> FAreaWatch;
  std::unique_ptr<platform::Watch> FFullScreenWatch;
  std::unique_ptr<platform::Watch> FClockWatch;
  std::unique_ptr<platform::Watch> FSleepWatch;
  std::unique_ptr<platform::IRemoteControl> FRemoteControl;
  // Runs from a click on the tray icon until a second click would make it a double click.
  QTimer FClickTimer;

  QAction* FRestNow = nullptr;
  QAction* FRestDelay = nullptr;
  QAction* FPause = nullptr;
  QAction* FResume = nullptr;
  QAction* FTest = nullptr;
  QAction* FReport = nullptr;
  QAction* FMonitor = nullptr;
  QAction* FMonitorSetting = nullptr;
  QAction* FDarkroom = nullptr;
  QAction* FStandard = nullptr;
  QAction* FOutdoor = nullptr;
  QAction* FMonitorUnavailable = nullptr;
  QAction* FSetting = nullptr;
  QAction* FCallSetting = nullptr;
  QAction* FShortBreaks = nullptr;
  QAction* FAutoRun = nullptr;
  QAction* FConfirmRestNow = nullptr;
  QAction* FChime = nullptr;
  QAction* FOnlineHelp = nullptr;
  QAction* FFeedback = nullptr;
};
