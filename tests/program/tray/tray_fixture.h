// The tray controller on the product's skin and a real application database, offscreen,
// with time, input and the desktop's services under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/health_test.h"
#include "core/office_db.h"
#include "core/qt_text.h"
#include "office_doubles.h"
#include "platform/desktop_session.h"
#include "program_registration.h"
#include "skin/skin_unit.h"
#include "tray/main_form.h"

namespace office::test {

// What the desktop's notification service was asked, and the choices the user can pick.
struct TNotificationsSeen {
  // One entry per Show call: the title and text as passed, and each offered action written as
  // "Key=Caption".
  struct Shown {
    QString Title;
    QString Text;
    std::vector<QString> Captions;
  };
  // Grows by one entry for each Show call, in call order; each test gets a fresh fixture, so a
  // test sees only its own notifications.
  std::vector<Shown> Notes;
  // Holds the action callback of the latest Show only, since each Show replaces it; calling it
  // with an action key acts as the user picking that action on the last notification.
  std::function<void(const QString&)> Pick;
  // Returned by ActionsOffered; set it to false to present a service that shows no action buttons.
  bool Actions = true;
};

// Writes into a TNotificationsSeen it holds by reference, so that object must outlive every fake
// made from it.
class TFakeNotifications final : public platform::NotificationService {
 public:
  explicit TFakeNotifications(TNotificationsSeen& seen) : FSeen(seen) {}
  bool ActionsOffered() const override { return FSeen.Actions; }
  // The first argument is ignored, and every call reports success.
  bool Show(const QString&, const QString& title, const QString& text, const std::vector<Action>& actions,
            std::function<void(const QString& key)> onAction) override {
    TNotificationsSeen::Shown shown{title, text, {}};
    // An action with key "rest" and caption "Rest now" is recorded as "rest=Rest now".
    for (const Action& action : actions) shown.Captions.push_back(action.Key + u'=' + action.Caption);
    FSeen.Notes.push_back(shown);
    FSeen.Pick = std::move(onAction);
    return true;
  }

 private:
  TNotificationsSeen& FSeen;
};

class TrayTest : public ::testing::Test {
 protected:
  // Runs once for the suite: the environment variable naming the monitor file is set before
  // anything else in the process starts, and Manager and Config are then shared by every test.
  static void SetUpTestSuite() {
    qputenv("YBC_MONITOR_FILE", MonitorFile.toLocal8Bit());
    ybc::StartSkinUnitWithPackage(QStringLiteral(YBC_SKIN_PACKAGE));
    RegisterProgram(Manager, Config);
    if (HasFatalFailure()) return;
  }
  // Releases the shared handles, Config before Manager.
  static void TearDownTestSuite() {
    Config.Reset();
    Manager.Reset();
  }

  // Each test starts with the Profile and Statistics tables gone and YBC_CONFIG emptied. It also
  // starts with no monitor file, so a test that never calls WriteMonitor has no monitor at all.
  void SetUp() override {
    ybc::ComPtr<IYBCDatabase> database;
    ybc::Check(Manager->OpenAppDatabase(database.Out()));
    // One statement a call.
    for (const char16_t* sql :
         {u"drop table if exists Profile", u"drop table if exists Statistics", u"delete from YBC_CONFIG"}) {
      YBCBool ok = YBC_FALSE;
      // Execute's ok flag is written but not inspected; only the returned result goes through
      // Check.
      ybc::Check(database->Execute(ybc::BStr(sql), &ok));
    }
    // The monitor library picks its backend once per process: one file for every test.
    QFile::remove(MonitorFile);
  }
  // The form and the model it built hold pointers to Ticks, Hook, Clock and Calls, so the form is
  // destroyed first.
  void TearDown() override { Form.reset(); }

  // A monitor whose brightness the tray can set.
  void WriteMonitor(int brightness, bool settable = true) const {
    QFile file(MonitorFile);
    // The file is rewritten whole, with a fixed range of 0 to 100; an ASSERT here returns only
    // from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("supported=1\nsettable=%1\nminimum=0\nmaximum=100\nbrightness=%2\n")
                   .arg(settable ? 1 : 0)
                   .arg(brightness)
                   .toLatin1());
  }
  // Reads back the brightness the tray last wrote, or -1 when the file or its brightness line is
  // missing.
  int MonitorBrightness() const {
    QFile file(MonitorFile);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // mid(11) skips the eleven characters of "brightness=", so "brightness=40" gives 40.
      if (line.startsWith("brightness=")) return line.mid(11).toInt();
    }
    return -1;
  }

  // The eye exercise beside the program, so no balloon asks for the exercises.
  void WriteExerciseMedia() const {
    // Only the file's existence matters; it is left empty.
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("Exercise")));
    QFile media(Folder.filePath(QStringLiteral("Exercise/Eye.mp3")));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
  }
  // Marks the health test as taken, so the tray starts on the main page and hidden.
  void TestTaken() { ybc::Check(Config->WriteFloat(ybc::BStr(u"伏案宝"), ybc::BStr(u"健康测试"), kNineOClock)); }

  // Each service records into a fixture member or stores the callback it is given, so a test can
  // inspect calls and fire events such as full screen, clock set, sleep or notification-area
  // changes itself.
  TYBCOfficeMainFormContext Context() {
    TYBCOfficeMainFormContext context;
    context.Services.ActivateWindow = [this](uintptr_t window) {
      Activated.push_back(window);
      return ActivateResult;
    };
    // When BrowserOpens is false, notOpened runs at once, inside the call.
    context.Services.OpenUrl = [this](const QString& url, std::function<void()> notOpened) {
      Opened.push_back(url);
      if (!BrowserOpens) notOpened();
    };
    context.Services.WriteLog = [this](const QString& text) { Logged.push_back(text); };
    // The model gets the shared database handles and raw pointers to the fixture's doubles; the
    // fixture must outlive it.
    context.Controller.MakeModel = [this](IOfficeWindows& windows, std::function<void()> scheduleChanged) {
      TYBCOfficeDBContext model;
      model.Manager = Manager;
      model.Config = Config;
      model.Ticks = &Ticks;
      model.Hook = &Hook;
      model.Clock = &Clock;
      model.Windows = &windows;
      model.ScheduleChanged = std::move(scheduleChanged);
      model.ScreenSaverRunning = [] { return false; };
      model.Calls = &Calls;
      model.StartupFolder = Folder.filePath(QStringLiteral("autostart/"));
      model.ProgramFile = QStringLiteral("/opt/yboffice/YBOffice");
      return std::make_unique<TYBCOfficeDB>(model);
    };
    context.HomePage = QStringLiteral("https://www.chengshi.example");
    context.ProgramFolder = Folder.path() + u'/';
    context.WriteInstallFolder = [this](const QString& folder) { InstallFolder = folder; };
    // Each watch returns nullptr and keeps only the callback, which the test invokes to simulate
    // the event.
    context.WatchFullScreen = [this](std::function<void(bool)> onChange) -> std::unique_ptr<platform::Watch> {
      FullScreenChanged = std::move(onChange);
      return nullptr;
    };
    context.WatchClockSet = [this](std::function<void()> onSet) -> std::unique_ptr<platform::Watch> {
      ClockSet = std::move(onSet);
      return nullptr;
    };
    context.WatchSleep = [this](std::function<void(bool)> onSleep) -> std::unique_ptr<platform::Watch> {
      SleepChanged = std::move(onSleep);
      return nullptr;
    };
    context.NotificationAreaPresent = [this] { return AreaPresent; };
    context.WatchNotificationArea = [this](std::function<void()> onChange) -> std::unique_ptr<platform::Watch> {
      AreaChanged = std::move(onChange);
      return nullptr;
    };
    // While NotificationServiceUp is false (the default) there is no service; otherwise each call
    // makes a new fake that writes into the same Notifications.
    context.Services.ConnectNotifications = [this]() -> std::unique_ptr<platform::NotificationService> {
      if (!NotificationServiceUp) return nullptr;
      return std::make_unique<TFakeNotifications>(Notifications);
    };
    context.RestWindows.ProgramFolder = context.ProgramFolder;
    context.RestWindows.Config = Config;
    context.RestWindows.ProhibitHotkey = [this](bool prohibit) { Hotkeys.push_back(prohibit); };
    // The tests count the rest screen's seconds themselves.
    context.RestWindows.SecondMs = 3600 * 1000;
    // RestWindows is copied into the lambda here, after SecondMs is set, so later edits to
    // context.RestWindows do not reach the rest windows.
    context.Controller.MakeWindows = [rest = context.RestWindows](IOfficeController& controller) {
      return std::make_unique<TRestWindows>(rest, controller);
    };
    return context;
  }
  TYBCOfficeMainForm& Make() {
    // The new form is built before any earlier one is released.
    Form = std::make_unique<TYBCOfficeMainForm>(Context());
    return *Form;
  }
  // The health test's outcome kept by the tray's controller.
  TTestOutcome& Outcome() const { return Form->Controller().HealthTest().Outcome; }

  // The actions of a menu by object name, separators included.
  static QAction* Item(QMenu* menu, const char* name) {
    // Returns the first action whose object name matches, or nullptr when none does.
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String(name)) return action;
    }
    return nullptr;
  }

  static inline ybc::ComPtr<IYBCManager> Manager;
  static inline ybc::ComPtr<IYBCConfig> Config;
  // One fixed path in the system temporary folder, the same for every test in the process.
  static inline const QString MonitorFile = QDir::temp().filePath(QStringLiteral("ybc-test-monitor.txt"));

  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir Folder;
  platform::ManualTickSource Ticks{kStartTick};
  // The hook double is built on Ticks, which is declared before it.
  TFakeHook Hook{Ticks};
  TFakeCallDetector Calls;
  TFakeClock Clock;
  bool ActivateResult = true;
  bool BrowserOpens = true;
  std::vector<uintptr_t> Activated;
  std::vector<QString> Opened;
  std::vector<QString> Logged;
  QString InstallFolder;
  std::function<void(bool)> FullScreenChanged;
  bool AreaPresent = true;
  std::function<void()> AreaChanged;
  bool NotificationServiceUp = false;
  TNotificationsSeen Notifications;
  std::function<void()> ClockSet;
  std::function<void(bool)> SleepChanged;
  std::vector<bool> Hotkeys;
  // Declared last so that, even without TearDown, it is destroyed before the doubles it points to.
  std::unique_ptr<TYBCOfficeMainForm> Form;
};

}  // namespace office::test
