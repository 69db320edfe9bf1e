// The tray program as a user meets it: started on a desktop with a tray, clicked with the
// mouse and the keyboard, ended by "--quit" and by signals.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "child_process.h"
#include "core_application.h"
#include "test_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ybc::test {
namespace {

using namespace std::chrono_literals;

// Where the skin places things, as the user sees them inside the main window.
constexpr QPoint kMirror(5, 44);
const QRect kTimeLabel = QRect(182, 54, 190, 58).translated(kMirror);
const QPoint kRunButton = QPoint(71 + 55, 196 + 17) + kMirror;
constexpr QPoint kCaption(150, 22);
constexpr int kCloseButtonRight = 36 - 10;  // from the right edge
constexpr int kCloseButtonTop = 12 + 10;
// The main window's height on the welcome page (reference/welcome_window.png).
constexpr int kMainWindowHeight = 300;
constexpr int kQuestionWindowHeight = 412;
// How long a test waits for what must come: long, since a busy machine is slow, and only
// spent when something is wrong.
constexpr auto kPatience = std::chrono::seconds(30);

std::string DocumentsFolder() { return QDir::homePath().toStdString() + "/Documents/"; }
std::string AppDatabase() { return DocumentsFolder() + "澄石工作室/伏案宝/Data/AppData.db"; }

// The total computer time the program has written to its statistics, in milliseconds.
int64_t WrittenComputerTime() {
  sqlite3* db = nullptr;
  int64_t total = -1;
  if (sqlite3_open_v2(AppDatabase().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select total(ComputerTime) from Statistics", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      total = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return total;
}

// Records the sizes a window takes, from the X server's own notices.
class SizeRecorder {
 public:
  SizeRecorder(const std::string& display, uintptr_t window) : FDisplay(XOpenDisplay(display.c_str())) {
    if (FDisplay != nullptr) XSelectInput(FDisplay, Window(window), StructureNotifyMask);
    if (FDisplay != nullptr) XSync(FDisplay, False);
  }
  ~SizeRecorder() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  SizeRecorder(const SizeRecorder&) = delete;
  SizeRecorder& operator=(const SizeRecorder&) = delete;

  // Heights taken since the last call, each change once.
  std::vector<int> Heights() {
    std::vector<int> heights;
    if (FDisplay == nullptr) return heights;
    XSync(FDisplay, False);
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.type != ConfigureNotify || event.xconfigure.send_event) continue;
      if (heights.empty() || heights.back() != event.xconfigure.height) heights.push_back(event.xconfigure.height);
    }
    return heights;
  }

 private:
  ::Display* FDisplay;
};

class TrayProgramTest : public ::testing::Test {
 protected:
  virtual TestDesktopOptions Options() const {
    TestDesktopOptions options;
    options.Compositor = true;
    return options;
  }
  void SetUp() override {
    std::string error;
    Desktop = TestDesktop::Start(Options(), &error);
    ASSERT_NE(Desktop, nullptr) << error;
    // The program's documents: a fresh start for every test.
    QDir(QString::fromStdString(DocumentsFolder())).removeRecursively();
    QDir().mkpath(QString::fromStdString(DocumentsFolder()));
  }
  void TearDown() override {
    Program.reset();
    Desktop.reset();
  }

  std::optional<ChildProcess> Run(const std::vector<std::string>& arguments = {},
                                  const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> args{YBC_PROGRAM_FILE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = Desktop->Environment();
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return ChildProcess::Start(args, env);
  }
  // Starts the program and waits for its tray icon.
  void Start(const std::vector<std::string>& extraEnv = {}) {
    Program = Run({}, extraEnv);
    ASSERT_TRUE(Program) << "YBOffice did not start";
    Icon = Desktop->FindTrayIcon(Program->Pid(), kPatience);
    ASSERT_TRUE(Icon) << "the tray icon did not dock";
  }
  // The health test was taken: the plan exists and the program starts in the tray only. The
  // setting lies in the application database's configuration table, written before the start.
  static void PlanExists() {
    const std::string folder = DocumentsFolder() + "澄石工作室/伏案宝/Data";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(AppDatabase().c_str(), &db), SQLITE_OK);
    const char* sql =
        "create table if not exists YBC_CONFIG (Ident varchar(200) not null,Value varchar(200) null,"
        "primary key (Ident));"
        "insert or replace into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '46000');";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  WindowMatch MainWindowMatch() const {
    WindowMatch match;
    match.Name = QStringLiteral("伏案宝");
    match.Pid = Program->Pid();
    match.TopLevel = true;
    match.OverrideRedirect = false;  // the menus carry the same name
    return match;
  }
  std::optional<uintptr_t> MainWindow(std::chrono::milliseconds limit = kPatience) const {
    return Desktop->FindWindow(MainWindowMatch(), limit);
  }
  // Opens the main window from the tray menu and waits until the window manager has made it
  // the active window: an activation closes any menu opened before it.
  std::optional<uintptr_t> OpenMainWindow() const {
    TrayMenu({"Down", "Return"});  // "打开主界面(&R)"
    const auto window = MainWindow();
    if (window && !PumpUntil([&] { return ActiveWindow() == *window; }, kPatience)) {
      ADD_FAILURE() << "the main window did not become the active window";
    }
    return window;
  }
  // The window the window manager has made the active one (_NET_ACTIVE_WINDOW), 0 for none.
  uintptr_t ActiveWindow() const {
    const auto active = Desktop->Xdotool({"getactivewindow"});
    return active ? uintptr_t(std::stoull("0" + *active)) : 0;
  }
  bool MainWindowShown() const { return !Desktop->FindWindows(MainWindowMatch()).empty(); }
  // The balloon, once it shows up within the limit.
  std::optional<uintptr_t> Balloon(std::chrono::milliseconds limit) const {
    WindowMatch match;
    match.Pid = Program->Pid();
    match.Type = QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP");
    return Desktop->FindWindow(match, limit);
  }
  // An open menu: it takes the program's name, bypasses the window manager and is no balloon;
  // a child of the root window, where the tray icon of the same name and kind is not.
  std::optional<uintptr_t> Menu(std::chrono::milliseconds limit) const {
    return Desktop->FindWindow(MenuMatch(), limit);
  }
  WindowMatch MenuMatch() const {
    WindowMatch match;
    match.Name = QStringLiteral("伏案宝");
    match.Pid = Program->Pid();
    match.OverrideRedirect = true;
    match.TopLevel = true;
    return match;
  }
  void Click(QPoint at) const {
    Desktop->Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
  }
  // Opens the tray menu with a click on the icon and picks the item reached by these keys.
  void TrayMenu(const std::vector<std::string>& keys) const {
    const QRect icon = *Desktop->WindowGeometry(*Icon);
    Click(icon.center());
    const auto menu = Menu(kPatience);
    if (!menu) {
      FAIL() << "the tray menu did not open; seen: " << SaveScreenshot(Desktop->Screenshot(), "tray_menu_missing");
    }
    // The menu takes the keyboard as it is shown, before it is drawn; keys typed before that go
    // elsewhere. So the keys wait until it is seen drawn: its picture holds text (several
    // colours) and two looks in a row agree.
    QImage last;
    const bool drawn = PumpUntil(
        [&] {
          const auto where = Desktop->WindowGeometry(*menu);
          QImage now = where ? Desktop->Screenshot().copy(*where) : QImage();
          const bool settled = now == last && Colours(now) >= 3;
          last = std::move(now);
          PumpFor(100ms);
          return settled;
        },
        kPatience);
    if (!drawn) {
      const QRect where = Desktop->WindowGeometry(*menu).value_or(QRect());
      FAIL() << "the tray menu was not drawn (window " << *menu << " at " << where.x() << "," << where.y() << " "
             << where.width() << "x" << where.height() << ", " << Colours(last) << " colours, "
             << Desktop->FindWindows(MenuMatch()).size()
             << " menus); seen: " << SaveScreenshot(Desktop->Screenshot(), "tray_menu");
    }
    std::vector<std::string> args{"key", "--delay", "60"};
    args.insert(args.end(), keys.begin(), keys.end());
    Desktop->Xdotool(args);
  }
  // How many colours a picture shows, looked at every fourth pixel.
  static int Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    return int(colours.size());
  }
  // What the user sees of a window.
  QImage Seen(uintptr_t window) const { return Desktop->Screenshot().copy(*Desktop->WindowGeometry(window)); }
  // The same once the compositor has drawn it: two looks in a row agree and it is not the bare
  // desktop.
  QImage Settled(uintptr_t window) const {
    QImage last = Seen(window);
    PumpUntil(
        [&] {
          QImage now = Seen(window);
          const bool settled = now == last && now.pixel(now.width() / 2, now.height() / 2) != now.pixel(0, 0);
          last = std::move(now);
          return settled;
        },
        kPatience);
    return last;
  }
  static void Pause(std::chrono::milliseconds span) { PumpFor(span); }
  // What the user sees of the window against the committed reference, the parts that change
  // from run to run painted over in both, once the compositor shows it so (a busy machine may
  // show a first frame late or uncomposited). YBC_UPDATE_REFERENCES=1 writes the reference
  // instead.
  void ExpectLooksLikeReference(uintptr_t window, const QString& name, const std::vector<QRect>& changing) const {
    const QString file = QStringLiteral(YBC_REFERENCE_DIR "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("YBC_UPDATE_REFERENCES") == 1) {
      const QImage seen = Settled(window);
      SaveScreenshot(seen, name.toStdString());
      ASSERT_TRUE(seen.save(file));
      return;
    }
    const auto masked = [&](const QImage& image) {
      QImage result = image.convertToFormat(QImage::Format_RGB32);
      QPainter painter(&result);
      for (const QRect& rect : changing) painter.fillRect(rect, Qt::magenta);
      return result;
    };
    const QImage reference = masked(QImage(file));
    ASSERT_FALSE(QImage(file).isNull()) << "no reference " << file.toStdString();
    QImage seen;
    ImageDifference difference;
    PumpUntil(
        [&] {
          seen = Seen(window);
          difference = CompareImages(masked(seen), reference, 16);
          return difference.Within(0.005);
        },
        kPatience);
    SaveScreenshot(seen, name.toStdString());
    EXPECT_TRUE(difference.Within(0.005)) << name.toStdString() << ": " << difference.DifferingShare * 100
                                          << "% of the pixels differ, by up to " << difference.LargestChannelDifference;
  }

  std::unique_ptr<TestDesktop> Desktop;
  std::optional<ChildProcess> Program;
  std::optional<uintptr_t> Icon;
};

TEST_F(TrayProgramTest, FirstStartShowsTheWelcomePageAndAStartWithAPlanOnlyTheTrayIcon) {
  // The pointer away from where the window opens: a button under it would show its hover look.
  Desktop->Xdotool({"mousemove", "1000", "8"});
  Start();
  const auto window = MainWindow();
  ASSERT_TRUE(window) << "the welcome page did not show";
  ExpectLooksLikeReference(*window, QStringLiteral("welcome_window"), {});
  auto quit = Run({"--quit"});
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->Wait(kPatience), 0);
  EXPECT_EQ(Program->Wait(kPatience), 0);

  PlanExists();
  Start();
  Pause(1500ms);
  EXPECT_FALSE(MainWindowShown()) << "with a plan the program starts in the tray only";
}

TEST_F(TrayProgramTest, ASecondStartBringsTheFirstForwardOnTheMainPageAndEnds) {
  PlanExists();
  Start();
  const auto window = OpenMainWindow();
  ASSERT_TRUE(window);
  const int mainPage = Desktop->WindowGeometry(*window)->height();
  // The report, then hidden by the close button.
  TrayMenu({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "使用报告"
  ASSERT_TRUE(PumpUntil([&] { return Desktop->WindowGeometry(*window)->height() != mainPage; }, kPatience))
      << "the report did not show";
  Pause(800ms);
  const QRect where = *Desktop->WindowGeometry(*window);
  Click(QPoint(where.right() - kCloseButtonRight, where.top() + kCloseButtonTop));
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return !MainWindowShown(); }, kPatience))
      << "the close button hides the window";

  auto second = Run();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Wait(kPatience), 0);
  const auto back = MainWindow();
  ASSERT_TRUE(back) << "the running program's window is back";
  EXPECT_TRUE(PumpUntil([&] { return Desktop->WindowGeometry(*back)->height() == mainPage; }, kPatience))
      << "on the main page, not the report";
  EXPECT_EQ(Program->Wait(0ms), std::nullopt) << "the first program goes on";
}

TEST_F(TrayProgramTest, ADoubleClickOnTheIconOpensTheMainWindowWithoutTheMenu) {
  PlanExists();
  Start();
  const QRect icon = *Desktop->WindowGeometry(*Icon);
  Desktop->Xdotool({"mousemove", std::to_string(icon.center().x()), std::to_string(icon.center().y()), "click",
                    "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(MainWindow()) << "the double click did not open the main window; seen: "
                            << SaveScreenshot(Desktop->Screenshot(), "double_click");
  Pause(1000ms);
  EXPECT_FALSE(Menu(0ms)) << "no menu after a double click";
  // One click still opens the menu.
  Click(icon.center());
  EXPECT_TRUE(Menu(kPatience));
}

// The window manager's close (an Alt+F4 it binds, its own close button) asks the window to close
// with WM_DELETE_WINDOW; Alt+F4 where no window manager binds it reaches the program itself.
// Both hide the window as × does, and the program goes on in the notification area.
void AskToClose(const std::string& display, uintptr_t window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  ASSERT_NE(connection, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(window);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(connection, Window(window), False, NoEventMask, &event);
  XSync(connection, False);
  XCloseDisplay(connection);
}

TEST_F(TrayProgramTest, AltF4AndTheWindowManagersCloseHideTheWindowAndTheProgramGoesOn) {
  PlanExists();
  Start();
  auto window = OpenMainWindow();
  ASSERT_TRUE(window);
  Desktop->Xdotool({"key", "alt+F4"});
  EXPECT_TRUE(PumpUntil([&] { return !MainWindowShown(); }, kPatience)) << "Alt+F4 did not hide the window";
  Pause(500ms);
  EXPECT_EQ(Program->Wait(0ms), std::nullopt) << "the program goes on";

  window = OpenMainWindow();
  ASSERT_TRUE(window) << "the tray icon brings it back";
  AskToClose(Desktop->Display(), *window);
  EXPECT_TRUE(PumpUntil([&] { return !MainWindowShown(); }, kPatience)) << "the window manager's close did not hide it";
  Pause(500ms);
  EXPECT_EQ(Program->Wait(0ms), std::nullopt) << "the program goes on";
  EXPECT_TRUE(Desktop->FindTrayIcon(Program->Pid(), 0ms)) << "its icon stays";
  // "退出" still ends it.
  auto quit = Run({"--quit"});
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->Wait(kPatience), 0);
  EXPECT_EQ(Program->Wait(kPatience), 0);
}

TEST_F(TrayProgramTest, QuitAndSignalsEndTheProgramWithTheLastStatisticsWritten) {
  for (const char* how : {"--quit", "SIGTERM", "SIGINT", "SIGHUP"}) {
    SCOPED_TRACE(how);
    const int64_t before = std::max<int64_t>(WrittenComputerTime(), 0);
    Start();
    Pause(1200ms);
    if (std::string(how) == "--quit") {
      auto quit = Run({"--quit"});
      ASSERT_TRUE(quit);
      EXPECT_EQ(quit->Wait(kPatience), 0);
    } else {
      Program->Signal(std::string(how) == "SIGTERM" ? SIGTERM : std::string(how) == "SIGINT" ? SIGINT : SIGHUP);
    }
    EXPECT_EQ(Program->Wait(kPatience), 0) << "a clean end";
    // Less than ten seconds ran: only the flush at the end can have written them.
    EXPECT_GE(WrittenComputerTime() - before, 1000);
  }
}

TEST_F(TrayProgramTest, PostponingFromTheTrayMenuDisablesItAndShowsTheBalloonOnlyWhenHidden) {
  PlanExists();
  Start();
  // Window hidden: "打开主界面(&R)" is enabled and first, "推迟休息" third.
  TrayMenu({"Down", "Down", "Down", "Return"});
  const auto balloon = Balloon(kPatience);
  ASSERT_TRUE(balloon) << "the postponement balloon did not show";
  SaveScreenshot(Desktop->Screenshot(), "postponement_balloon");

  // The schedule now lies ahead: "推迟休息" is disabled and the keys skip it, reaching
  // "健康测试" after "暂停提醒", which opens the window on the welcome page.
  TrayMenu({"Down", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(MainWindow()) << "the fourth enabled item was the health test";
}

TEST_F(TrayProgramTest, PostponingWhileTheMainPageShowsNeedsNoBalloon) {
  PlanExists();
  Start();
  const auto window = OpenMainWindow();
  ASSERT_TRUE(window);
  const QImage before = Settled(*window).copy(kTimeLabel);
  // Window shown: "打开主界面(&R)" stays enabled, "推迟休息" is the third item.
  TrayMenu({"Down", "Down", "Down", "Return"});
  EXPECT_FALSE(Balloon(1500ms)) << "no balloon while the main page is in sight";
  EXPECT_TRUE(PumpUntil([&] { return Seen(*window).copy(kTimeLabel) != before; }, kPatience))
      << "the page shows the new time";
}

// The stored end of a pause of the reminders (a local date-time), 0 when there is none.
double StoredPauseEnd() {
  sqlite3* db = nullptr;
  double until = 0;
  if (sqlite3_open_v2(AppDatabase().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select Value from YBC_CONFIG where Ident = '暂停提醒到.伏案宝'", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      until = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return until;
}

TEST_F(TrayProgramTest, ThePauseSubmenuPausesTheReminders) {
  PlanExists();
  Start();
  // "暂停提醒" is the fourth item; its submenu opens on "30 分钟".
  TrayMenu({"Down", "Down", "Down", "Down", "Right"});
  ASSERT_TRUE(PumpUntil([&] { return Desktop->FindWindows(MenuMatch()).size() == 2; }, kPatience))
      << "the submenu did not open; seen: " << SaveScreenshot(Desktop->Screenshot(), "tray_menu_pause_missing");
  Pause(500ms);
  SaveScreenshot(Desktop->Screenshot(), "tray_menu_pause");
  Desktop->Xdotool({"key", "Return"});
  ASSERT_TRUE(PumpUntil([] { return StoredPauseEnd() > 0; }, kPatience)) << "no pause was stored";
  const QDateTime now = QDateTime::currentDateTime();
  const double today = double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
  const double minutes = (StoredPauseEnd() - today) * 24 * 60;
  EXPECT_NEAR(minutes, 30, 2);
}

TEST_F(TrayProgramTest, BrightnessModesThroughTheMonitorLibraryAndTheSavedValueAtExit) {
  const QString file = QDir::home().filePath(QStringLiteral("monitor.txt"));
  QFile monitor(file);
  ASSERT_TRUE(monitor.open(QIODevice::WriteOnly));
  monitor.write("supported=1\nsettable=1\nminimum=0\nmaximum=100\nbrightness=50\n");
  monitor.close();
  const auto brightness = [&] {
    QFile read(file);
    read.open(QIODevice::ReadOnly);
    for (const QByteArray& line : read.readAll().split('\n')) {
      if (line.startsWith("brightness=")) return line.mid(11).toInt();
    }
    return -1;
  };
  PlanExists();
  Start({"YBC_MONITOR_FILE=" + file.toStdString()});
  // 显示器优化 is the seventh enabled item; in its menu 暗房模式 follows 显示器调整.
  const std::vector<std::string> toModes{"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down"};
  auto keys = toModes;
  keys.push_back("Return");
  TrayMenu(keys);
  EXPECT_TRUE(PumpUntil([&] { return brightness() == 40; }, kPatience)) << "darkroom: " << brightness();
  keys = toModes;
  keys.insert(keys.end(), {"Down", "Down", "Return"});
  TrayMenu(keys);
  EXPECT_TRUE(PumpUntil([&] { return brightness() == 60; }, kPatience)) << "outdoor: " << brightness();
  auto quit = Run({"--quit"});
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->Wait(kPatience), 0);
  EXPECT_EQ(Program->Wait(kPatience), 0);
  EXPECT_EQ(brightness(), 50) << "the saved brightness comes back at exit";
}

TEST_F(TrayProgramTest, APageSwitchAnimatesTheHeightInEighthsToTheExactNewHeight) {
  PlanExists();
  Start();
  const auto window = OpenMainWindow();
  ASSERT_TRUE(window);
  ASSERT_TRUE(PumpUntil([&] { return Desktop->WindowGeometry(*window)->height() == kMainWindowHeight; }, kPatience));
  const int from = kMainWindowHeight;
  SizeRecorder recorder(Desktop->Display(), *window);
  TrayMenu({"Down", "Down", "Down", "Down", "Down", "Return"});  // "健康测试": question 1
  // The server reports sizes in order: once question 1's height is seen, every step
  // before it has been seen too, however far behind the recorder ran.
  std::vector<int> heights;
  const bool arrived = PumpUntil(
      [&] {
        for (int height : recorder.Heights())
          if (heights.empty() || heights.back() != height) heights.push_back(height);
        return !heights.empty() && heights.back() == kQuestionWindowHeight;
      },
      30s);
  ASSERT_TRUE(arrived) << "from " << from << ", last seen " << (heights.empty() ? -1 : heights.back())
                       << "; seen: " << SaveScreenshot(Desktop->Screenshot(), "page_switch");
  const int step = (kQuestionWindowHeight - from) / 8;
  ASSERT_NE(step, 0);
  ASSERT_GE(heights.size(), 2u);
  for (size_t i = 0; i + 1 < heights.size(); ++i) EXPECT_EQ(heights[i], from + int(i + 1) * step) << "frame " << i;
}

TEST_F(TrayProgramTest, DraggingTheBackdropMovesTheWindowAndPressingAButtonDoesNot) {
  Start();
  const auto window = MainWindow();
  ASSERT_TRUE(window);
  const QRect before = *Desktop->WindowGeometry(*window);
  const auto drag = [&](QPoint from) {
    Desktop->Xdotool({"mousemove", std::to_string(from.x()), std::to_string(from.y()), "mousedown", "1"});
    for (int i = 0; i < 8; ++i) Desktop->Xdotool({"mousemove_relative", "--", "10", "6"});
    Desktop->Xdotool({"mouseup", "1"});
  };
  const auto moved = [&](QPoint by) {
    const QPoint now = Desktop->WindowGeometry(*window)->topLeft() - before.topLeft();
    return std::abs(now.x() - by.x()) <= 12 && std::abs(now.y() - by.y()) <= 12;
  };
  drag(before.topLeft() + kRunButton);
  Pause(500ms);
  EXPECT_EQ(Desktop->WindowGeometry(*window)->topLeft(), before.topLeft()) << "a button does not drag";

  // The program takes the second drag after the first: once the window has moved by one drag,
  // the first one has had its effect, which must be none.
  drag(before.topLeft() + kCaption);
  EXPECT_TRUE(PumpUntil([&] { return moved({80, 48}); }, kPatience));
  const QRect after = *Desktop->WindowGeometry(*window);
  EXPECT_NEAR(after.x() - before.x(), 80, 12) << "only the backdrop drags";
  EXPECT_NEAR(after.y() - before.y(), 48, 12);
  EXPECT_TRUE(MainWindowShown()) << "released away from the button, no click";

  // A right click on the backdrop opens the skinned system menu; Escape closes it.
  const QPoint backdrop = after.topLeft() + kCaption;
  Desktop->Xdotool({"mousemove", std::to_string(backdrop.x()), std::to_string(backdrop.y()), "click", "3"});
  EXPECT_TRUE(Menu(kPatience)) << "the system menu did not open";
  SaveScreenshot(Desktop->Screenshot(), "system_menu");
}

// On a desktop the person at it is told too, before the program ends with status 1.
TEST_F(TrayProgramTest, ADatabaseThatCannotBeOpenedIsSaidInAMessageBox) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(AppDatabase())));  // a folder in its place
  Program = Run();
  ASSERT_TRUE(Program);
  // A dialog in the window manager's frame: not a child of the root window.
  WindowMatch match;
  match.Name = QStringLiteral("伏案宝");
  match.Pid = Program->Pid();
  match.OverrideRedirect = false;
  const auto box = Desktop->FindWindow(match, kPatience);
  ASSERT_TRUE(box) << "no message box; seen: " << SaveScreenshot(Desktop->Screenshot(), "database_message_missing");
  SaveScreenshot(Settled(*box), "database_message");
  EXPECT_EQ(Program->Wait(0ms), std::nullopt) << "the program waits for the person to read it";
  Desktop->Xdotool({"windowactivate", "--sync", std::to_string(*box)});
  Desktop->Xdotool({"key", "--window", std::to_string(*box), "Return"});
  EXPECT_EQ(Program->Wait(kPatience), 1);
}

TEST_F(TrayProgramTest, TheMainWindowWithTheMainPageLooksAsDesigned) {
  PlanExists();
  Start();
  const auto window = OpenMainWindow();
  ASSERT_TRUE(window);
  ExpectLooksLikeReference(*window, QStringLiteral("main_window"), {kTimeLabel});
}

// A desktop with no notification area at all: jwm without its tray.
class NoTrayProgramTest : public TrayProgramTest {
 protected:
  TestDesktopOptions Options() const override {
    TestDesktopOptions options = TrayProgramTest::Options();
    options.Tray = false;
    return options;
  }
  // Whether the window is minimised (WM_STATE IconicState).
  bool Iconic(uintptr_t window) const {
    ::Display* display = XOpenDisplay(Desktop->Display().c_str());
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    const Atom state = XInternAtom(display, "WM_STATE", False);
    if (XGetWindowProperty(display, Window(window), state, 0, 2, False, state, &type, &format, &count, &rest, &data) ==
            Success &&
        data != nullptr) {
      iconic = count > 0 && reinterpret_cast<long*>(data)[0] == IconicState;
      XFree(data);
    }
    XCloseDisplay(display);
    return iconic;
  }
};

TEST_F(NoTrayProgramTest, TheMainWindowShowsCarriesTheMenuAndMinimisesInsteadOfVanishing) {
  PlanExists();
  Program = Run();
  ASSERT_TRUE(Program);
  const auto window = MainWindow(kPatience);
  ASSERT_TRUE(window) << "the main window must show when there is no tray";
  EXPECT_TRUE(Balloon(kPatience)) << "the one-time hint, in the skin's colours";
  const QImage seen = Settled(*window);
  SaveScreenshot(seen, "no_tray_main_window");
  const QRect frame = *Desktop->WindowGeometry(*window);

  // The menu button beside the close button opens the tray menu.
  Click(frame.topLeft() + QPoint(frame.width() - 64 + 12, 12 + 12));
  ASSERT_TRUE(Menu(kPatience)) << "no menu; seen: " << SaveScreenshot(Desktop->Screenshot(), "no_tray_menu_missing");
  Desktop->Xdotool({"key", "Escape"});
  Pause(500ms);

  // The close button minimises: the window is still there to be found.
  Click(frame.topLeft() + QPoint(frame.width() - kCloseButtonRight, kCloseButtonTop));
  EXPECT_TRUE(PumpUntil([&] { return Iconic(*window); }, kPatience)) << "minimised, not hidden";
  // Starting the program again brings it back.
  auto second = Run();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Wait(kPatience), 0);
  EXPECT_TRUE(PumpUntil([&] { return !Iconic(*window) && MainWindowShown(); }, kPatience));
}

}  // namespace
}  // namespace ybc::test

int main(int argc, char** argv) {
  // The desktop's helpers pump Qt's loop; this process shows no window of its own.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
