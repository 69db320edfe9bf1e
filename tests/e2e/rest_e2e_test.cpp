// A rest from beginning to end on a desktop of two monitors with a compositor: the program
// runs as the user runs it, with a plan of one-minute intervals and rests, and a clock running
// YBC_TEST_CLOCK_SCALE times fast so that the minutes pass in seconds. The test sees it
// through the X server (windows, screenshots, real input through xdotool) and through the
// statistics the program writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core_application.h"
#include "rest/monitor_calibrate_form.h"
#include "rest/rest_look.h"
#include "skin/application.h"
#include "skin/skin_button.h"
#include "skin/skin_unit.h"
#include "test_desktop.h"

#include <X11/Xatom.h>  // after Qt's headers
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::PumpFor;
using ybc::test::PumpUntil;
using ybc::test::TestDesktop;
using ybc::test::WindowMatch;

// Made in main: the desktop before the application, which must go first.
TestDesktop* gDesktop = nullptr;

// How long a test waits for what must come: long, since a busy machine is slow, and only
// spent when something is wrong.
constexpr auto kPatience = std::chrono::seconds(30);

// Qt adds the application's name to every other window title.
const QString kPopupTitle = QStringLiteral("休息提醒 — 伏案宝");
const QString kRestTitle = QStringLiteral("休息 — 伏案宝");
const QString kCoverTitle = QStringLiteral("休息（其他屏幕） — 伏案宝");
const QString kShortBreakTitle = QStringLiteral("小憩 — 伏案宝");

// Where the skin puts the controls the test clicks, from the window's top left corner.
const QPoint kPopupRest(24 + 60, 146 + 18);
const QPoint kPopupWait(212 + 40, 157 + 7);
// The middle of exercise button index of count on the rest screen: a centred row of buttons
// 152 pixels wide, 96 pixels above the bottom edge.
QPoint ExerciseButton(const QRect& screen, int index, int count) {
  constexpr int kWidth = 152;
  const std::vector<int> lefts =
      office::CentredRowLefts(screen.width(), std::vector<int>(size_t(count), kWidth), office::kExerciseGap);
  return screen.topLeft() + QPoint(lefts.at(size_t(index)) + kWidth / 2, screen.height() - 96 + 24);
}

std::string Text(const QString& text) { return text.toStdString(); }

// The tops a window of the root takes from the moment it is mapped, from the X server's own
// notices: none is missed, however late the test looks.
class TMoveRecorder {
 public:
  explicit TMoveRecorder(const std::string& display) : FDisplay(XOpenDisplay(display.c_str())) {
    if (FDisplay == nullptr) return;
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    XSync(FDisplay, False);
  }
  ~TMoveRecorder() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  TMoveRecorder(const TMoveRecorder&) = delete;
  TMoveRecorder& operator=(const TMoveRecorder&) = delete;

  // Each change once, from the top it had when it was mapped.
  std::vector<int> Tops(uintptr_t window) {
    if (FDisplay == nullptr) return {};
    XSync(FDisplay, False);
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.type == CreateNotify) FWindows[event.xcreatewindow.window].Top = event.xcreatewindow.y;
      if (event.type == ConfigureNotify && !event.xconfigure.send_event)
        Moved(FWindows[event.xconfigure.window], event.xconfigure.y);
      if (event.type == MapNotify) {
        TWindow& mapped = FWindows[event.xmap.window];
        mapped.Mapped = true;
        if (mapped.Tops.empty()) mapped.Tops.push_back(mapped.Top);
      }
    }
    return FWindows[Window(window)].Tops;
  }

 private:
  struct TWindow {
    int Top = 0;
    bool Mapped = false;
    std::vector<int> Tops;
  };
  static void Moved(TWindow& window, int top) {
    window.Top = top;
    if (window.Mapped && (window.Tops.empty() || window.Tops.back() != top)) window.Tops.push_back(top);
  }

  ::Display* FDisplay;
  std::map<Window, TWindow> FWindows;
};

// What a user of the program has: a home with documents and settings, and a rest plan.
class TUser {
 public:
  // restInterval: the minutes of work before a rest.
  explicit TUser(int restMinutes, int restInterval = 1) {
    for (const char* folder : {"Documents", ".config", ".local/share", ".cache"}) QDir(Home()).mkpath(folder);
    QDir().mkpath(QFileInfo(AppDatabase()).path());
    // One minute of work, then a rest of restMinutes; natural rests would come in between
    // while the test keeps still, so they are off.
    Execute({"create table YBC_CONFIG (Ident varchar(200) not null,Value varchar(200) null,primary key (Ident))",
             "insert into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '40909')",
             "create table Profile (CSRate int not null, DERate int not null, MHRate int not null, RestInterval int "
             "not null, RestTime int not null, NaturalRestEnabled int not null, NaturalRestTime int not null)",
             "insert into Profile values (5, 5, 5, " + std::to_string(restInterval) + ", " +
                 std::to_string(restMinutes) + ", 0, 3)"});
  }
  // Short eye breaks on, every interval minutes for the seconds.
  void TakeShortBreaks(int interval, int seconds) const {
    Execute({"insert into YBC_CONFIG (Ident, Value) values ('小憩提醒.伏案宝', 'True')",
             "insert into YBC_CONFIG (Ident, Value) values ('小憩间隔.伏案宝', '" + std::to_string(interval) + "')",
             "insert into YBC_CONFIG (Ident, Value) values ('小憩时长.伏案宝', '" + std::to_string(seconds) + "')"});
  }

  QString Home() const { return FHome.path(); }
  QString AppDatabase() const { return Home() + QStringLiteral("/Documents/澄石工作室/伏案宝/Data/AppData.db"); }
  std::vector<std::string> Environment() const {
    return {"HOME=" + Text(Home()), "XDG_CONFIG_HOME=" + Text(Home() + "/.config"),
            "XDG_DATA_HOME=" + Text(Home() + "/.local/share"), "XDG_CACHE_HOME=" + Text(Home() + "/.cache")};
  }

  // A column of Statistics summed over the days; -1 when it cannot be read yet.
  int64_t Statistic(const char* column, const char* table = "Statistics") const {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(Text(AppDatabase()).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      sqlite3_stmt* statement = nullptr;
      const std::string sql = std::string("select total(") + column + ") from " + table;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

 private:
  void Execute(const std::vector<std::string>& statements) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Text(AppDatabase()).c_str(), &db), SQLITE_OK);
    for (const std::string& sql : statements) {
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
  }

  QTemporaryDir FHome;
};

// A program folder of its own: the program file with the skin package, the font and the sound
// library beside it, and the exercise media the test chooses.
class TProgramFolder {
 public:
  TProgramFolder() {
    const QFileInfo program(QStringLiteral(YBC_PROGRAM));
    FProgram = FDir.filePath(program.fileName());
    QFile::copy(program.filePath(), FProgram);
    for (const char* name : {"YBOfficeSkin.rcc", "LcdD.ttf", "libYBOfficeSound.so"}) {
      QFile::copy(program.dir().filePath(QLatin1String(name)), FDir.filePath(QLatin1String(name)));
    }
    QDir(FDir.path()).mkpath(QStringLiteral("Exercise"));
  }
  // The first bytes of the built medium: whole frames of an mp3 play as a shorter track.
  void CopyMedium(const QString& name, qint64 bytes) {
    QFile source(QFileInfo(QStringLiteral(YBC_PROGRAM)).dir().filePath(QStringLiteral("Exercise/") + name));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << Text(source.fileName());
    QFile target(FDir.filePath(QStringLiteral("Exercise/") + name));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(source.read(bytes));
  }
  std::string Program() const { return Text(FProgram); }

 private:
  QTemporaryDir FDir;
  QString FProgram;
};

// A window of another program where the user types; it counts the keys that reach it.
class TTypingWindow : public QWidget {
 public:
  TTypingWindow() {
    setWindowTitle(QStringLiteral("工作文档"));
    setAttribute(Qt::WA_KeyCompression, false);
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"季度报告（草稿）", "一、本季度销售额同比增长 12%。", "二、新客户主要来自华东地区。",
                             "三、下季度计划：扩大线上渠道，优化售后流程。"}) {
      auto* label = new QLabel(QString::fromUtf8(line), this);
      QFont font = label->font();
      font.setPixelSize(22);
      label->setFont(font);
      layout->addWidget(label);
    }
    layout->addStretch();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 245));
    setPalette(colours);
    setAutoFillBackground(true);
    setGeometry(120, 100, 760, 420);
  }
  int Keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++Keys; }
};

// _NET_WORKAREA on the root window while it lives, as a window manager sets it; the window
// manager's own value comes back afterwards.
class TWorkArea {
 public:
  TWorkArea(const std::string& displayName, QRect area) : FDisplay(XOpenDisplay(displayName.c_str())) {
    FAtom = XInternAtom(FDisplay, "_NET_WORKAREA", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), FAtom, 0, 64, False, XA_CARDINAL, &type, &format,
                           &count, &rest, &data) == Success &&
        data != nullptr) {
      FSaved.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
      XFree(data);
    }
    std::vector<long> areas;
    for (size_t desktop = 0; desktop < std::max<size_t>(1, FSaved.size() / 4); ++desktop) {
      areas.insert(areas.end(), {area.x(), area.y(), area.width(), area.height()});
    }
    Set(areas);
  }
  ~TWorkArea() {
    Set(FSaved);
    XCloseDisplay(FDisplay);
  }
  TWorkArea(const TWorkArea&) = delete;
  TWorkArea& operator=(const TWorkArea&) = delete;

 private:
  void Set(const std::vector<long>& areas) {
    XChangeProperty(FDisplay, DefaultRootWindow(FDisplay), FAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(areas.data()), int(areas.size()));
    XSync(FDisplay, False);
  }
  ::Display* FDisplay;
  Atom FAtom = None;
  std::vector<long> FSaved;
};

class RestEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(gDesktop, nullptr);
    Typing = std::make_unique<TTypingWindow>();
    Typing->show();
    WindowMatch match;
    match.Name = Typing->windowTitle();
    ASSERT_TRUE(gDesktop->FindWindow(match));
    // The pointer rests on the first monitor.
    gDesktop->Xdotool({"mousemove", "500", "300"});
  }
  void TearDown() override {
    // A program that does not end on SIGTERM fails its test, and must not hold up the others.
    if (Program && Program->Signal(SIGTERM) && !Program->Wait(kPatience)) {
      Program->Signal(SIGKILL);
      Program->Wait(kPatience);
    }
    Program.reset();
    Typing.reset();
  }

  void Start(const TUser& user, int clockScale, const std::string& program = YBC_PROGRAM) {
    std::vector<std::string> environment = gDesktop->Environment();
    for (const std::string& setting : user.Environment()) environment.push_back(setting);
    environment.push_back("YBC_TEST_CLOCK_SCALE=" + std::to_string(clockScale));
    Program = ChildProcess::Start({program}, environment);
    ASSERT_TRUE(Program) << "the program did not start";
  }

  std::optional<uintptr_t> Find(const QString& title, std::chrono::milliseconds limit = TestDesktop::kWait) const {
    WindowMatch match;
    match.Name = title;
    match.Pid = Program ? Program->Pid() : 0;
    return gDesktop->FindWindow(match, limit);
  }
  bool Shown(const QString& title) const { return Find(title, 0ms).has_value(); }
  bool Gone(const QString& title, std::chrono::milliseconds limit) const {
    return PumpUntil([&] { return !Shown(title); }, limit);
  }
  void ClickAt(QPoint point) const {
    gDesktop->Xdotool({"mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
  }
  // The popup, once it has come to rest in its corner: it rises from below the screen, so it
  // has arrived when it lies wholly inside the work area.
  QRect SettledPopup() const {
    const auto popup = Find(kPopupTitle, kPatience);
    if (!popup) return {};
    const QRect area = QGuiApplication::screenAt(gDesktop->Monitors()[0].center())->availableGeometry();
    QRect now;
    PumpUntil(
        [&] {
          now = gDesktop->WindowGeometry(*popup).value_or(QRect());
          return now.isValid() && now.bottom() <= area.bottom();
        },
        kPatience);
    return now;
  }
  // "Rest" clicked on the settled popup; whether the rest screen came.
  bool RestFromThePopup() const {
    const QRect popup = SettledPopup();
    if (!popup.isValid()) {
      ADD_FAILURE() << "no popup";
      return false;
    }
    ClickAt(popup.topLeft() + kPopupRest);
    if (!Find(kRestTitle, kPatience)) {
      ADD_FAILURE() << "no rest screen";
      return false;
    }
    return true;
  }
  // Keys typed into the typing window while it has the focus: whether any arrived within the
  // limit. Keys that are let through arrive however busy the machine is, so a test that
  // expects them waits long; one that expects none waits a while for any that slip through.
  bool KeysReachTheTypingWindow(std::chrono::milliseconds limit) const {
    gDesktop->Xdotool({"windowfocus", "--sync", std::to_string(Typing->winId())});
    const int before = Typing->Keys;
    gDesktop->Xdotool({"key", "a", "alt+Tab", "alt+F4"});
    return PumpUntil([&] { return Typing->Keys > before; }, limit);
  }
  bool KeysReachTheTypingWindow() const { return KeysReachTheTypingWindow(kPatience); }
  bool NoKeysReachTheTypingWindow() const { return !KeysReachTheTypingWindow(1500ms); }
  QImage Shot(const QString& name) const {
    const QImage shot = gDesktop->Screenshot();
    ybc::test::SaveScreenshot(shot, Text(name));
    return shot;
  }
  // The share of a region's pixels no brighter than the limit.
  static double DarkShare(const QImage& image, QRect region, int limit) {
    int dark = 0;
    int all = 0;
    for (int y = region.top(); y <= region.bottom(); y += 4) {
      for (int x = region.left(); x <= region.right(); x += 4) {
        dark += qGray(image.pixel(x, y)) <= limit ? 1 : 0;
        ++all;
      }
    }
    return all == 0 ? 0 : double(dark) / all;
  }
  // The share of a region's pixels (every fourth) in the light colour of a message window.
  static double MessageShare(const QImage& image, QRect region) {
    int light = 0;
    int all = 0;
    for (int y = region.top(); y <= region.bottom(); y += 4) {
      for (int x = region.left(); x <= region.right(); x += 4) {
        light += qGray(image.pixel(x, y)) >= 230 ? 1 : 0;
        ++all;
      }
    }
    return all == 0 ? 1 : double(light) / all;
  }
  // Pixels near a colour (by default the big count's) in a region.
  static int CountPixels(const QImage& image, QRect region, QColor colour = QColor(67, 110, 128)) {
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        count += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
                 std::abs(c.blue() - colour.blue()) < 12;
      }
    }
    return count;
  }

  std::unique_ptr<TTypingWindow> Typing;
  std::optional<ChildProcess> Program;
};

TEST_F(RestEndToEnd, ThePopupSlidesInTheRestCoversBothMonitorsAndTheFirstInputRecordsIt) {
  TUser user(1);
  // jwm leaves its small tray out of its work area; a panel that takes the bottom 32 pixels of
  // the first monitor is told the way window managers tell it.
  const TWorkArea panel(gDesktop->Display(), QRect(0, 0, 1824, 736));
  // Every move of every top-level window from before the popup exists, however late the test
  // looks.
  TMoveRecorder moves(gDesktop->Display());
  Start(user, 20);
  const QRect first = gDesktop->Monitors()[0];
  const QRect second = gDesktop->Monitors()[1];

  // The countdown begins once the popup is up: the last moment it was not there yet lies
  // before it.
  auto absent = std::chrono::steady_clock::now();
  std::optional<uintptr_t> popup;
  PumpUntil(
      [&] {
        const auto looked = std::chrono::steady_clock::now();
        popup = Find(kPopupTitle, 0ms);
        if (!popup) absent = looked;
        return popup.has_value();
      },
      kPatience);
  ASSERT_TRUE(popup) << "no popup";
  // The popup rises from below the first monitor into its lower right corner.
  const QRect settled = SettledPopup();
  const std::vector<int> tops = moves.Tops(*popup);
  ASSERT_GE(tops.size(), 3u) << "it did not move";
  EXPECT_TRUE(std::is_sorted(tops.rbegin(), tops.rend())) << "only upwards";
  EXPECT_EQ(tops.back(), settled.top()) << "it stops where it settled";
  EXPECT_EQ(settled.right(), first.right() - 1) << "one pixel from the right edge";
  // Qt alone gives the whole monitor when there are two; the work area leaves the panel free.
  EXPECT_EQ(settled.bottom(), first.bottom() - 32) << "just above the panel, inside the work area";
  const QImage popupShot = Shot(QStringLiteral("rest_popup"));
  ybc::test::SaveScreenshot(popupShot.copy(settled.adjusted(-520, -300, 1, 1)), "rest_popup_corner");

  // Nobody touches anything: seven and a half seconds later the rest begins.
  ASSERT_TRUE(Find(kRestTitle, kPatience)) << "no rest screen";
  const auto waited = std::chrono::steady_clock::now() - absent;
  EXPECT_GE(waited, 6s) << "the countdown is 7.5 s";
  EXPECT_TRUE(Gone(kPopupTitle, kPatience)) << "the popup goes once the rest screen is up";
  const auto cover = Find(kCoverTitle, kPatience);
  ASSERT_TRUE(cover) << "the second monitor is not covered";
  const auto restScreen = Find(kRestTitle);
  ASSERT_TRUE(restScreen);
  EXPECT_TRUE(PumpUntil([&] { return gDesktop->WindowGeometry(*restScreen) == first; }, kPatience));
  EXPECT_TRUE(PumpUntil([&] { return gDesktop->WindowGeometry(*cover) == second; }, kPatience));
  // Both monitors show the darkened desktop with the count in the seven-segment figures, once
  // the compositor has drawn them.
  const auto darkWithCount = [&](const QImage& shot) {
    return DarkShare(shot, first, 40) > 0.9 && DarkShare(shot, second, 40) > 0.9 &&
           CountPixels(shot, QRect(first.center().x() - 200, first.center().y(), 400, 90)) > 300 &&
           CountPixels(shot, QRect(second.center().x() - 200, second.center().y(), 400, 90)) > 300;
  };
  QImage rest;
  PumpUntil([&] { return darkWithCount(rest = gDesktop->Screenshot()); }, kPatience);
  ybc::test::SaveScreenshot(rest, "rest_screen");
  EXPECT_GT(DarkShare(rest, first, 40), 0.9);
  EXPECT_GT(DarkShare(rest, second, 40), 0.9);
  EXPECT_GT(CountPixels(rest, QRect(first.center().x() - 200, first.center().y(), 400, 90)), 300);
  EXPECT_GT(CountPixels(rest, QRect(second.center().x() - 200, second.center().y(), 400, 90)), 300);
  // The minute's count in grey beside the greyed "结束休息" at the top right of the 1024-wide primary.
  EXPECT_GT(CountPixels(rest, QRect(first.right() - 140 - 130, first.top() + 20, 130, 46), QColor(93, 94, 94)), 60);

  // The minute runs out (three seconds here) and the screens go.
  EXPECT_TRUE(Gone(kRestTitle, kPatience));
  EXPECT_TRUE(Gone(kCoverTitle, kPatience));
  // Until the user is back, the rest is not over; the model writes every ten seconds.
  PumpFor(11s);
  EXPECT_EQ(user.Statistic("RestSoftware"), 0);
  gDesktop->Xdotool({"mousemove_relative", "--", "5", "5"});
  EXPECT_TRUE(PumpUntil([&] { return user.Statistic("RestSoftware") == 1; }, kPatience));
  EXPECT_GE(user.Statistic("RestTime"), 60 * 1000) << "the whole minute and the time until the input";
  EXPECT_EQ(user.Statistic("Exercise"), 0);
}

TEST_F(RestEndToEnd, FromThePopupToTheRestScreenTheDesktopIsNeverBare) {
  TUser user(1);
  Start(user, 20);
  const QRect popup = SettledPopup();
  ASSERT_TRUE(popup.isValid()) << "no popup";
  ClickAt(popup.topLeft() + kPopupRest);
  // Every look finds the popup or the rest screen up, until the rest screen alone is.
  int bare = 0;
  const bool reached = PumpUntil(
      [&] {
        const bool popupShown = Shown(kPopupTitle);
        const bool restShown = Shown(kRestTitle);
        bare += popupShown || restShown ? 0 : 1;
        return restShown && !popupShown;
      },
      kPatience);
  EXPECT_TRUE(reached) << "the rest screen did not take the popup's place";
  EXPECT_EQ(bare, 0) << "looks that found neither window";
}

TEST_F(RestEndToEnd, RemindInTenMinutesMovesTheNextRestByTenMinutes) {
  TUser user(1);
  // Ten minutes pass in ten seconds.
  Start(user, 60);
  const QRect popup = SettledPopup();
  ASSERT_TRUE(popup.isValid()) << "no popup";
  // The ten minutes begin after the click: times from before it are bounds that hold however
  // late the test looks.
  const auto clicked = std::chrono::steady_clock::now();
  ClickAt(popup.topLeft() + kPopupWait);
  ASSERT_TRUE(Gone(kPopupTitle, kPatience));
  // Without the postponement it would be back within the next half second.
  const auto early = clicked + 6s - std::chrono::steady_clock::now();
  if (early > 0ms) {
    EXPECT_FALSE(Find(kPopupTitle, std::chrono::duration_cast<std::chrono::milliseconds>(early)))
        << "back before ten minutes";
  }
  EXPECT_TRUE(Find(kPopupTitle, kPatience)) << "not back after ten minutes";
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, 8s);
  EXPECT_FALSE(Shown(kRestTitle));
}

// Where a window stands among the root window's children, bottom first; -1 when it is none.
int StackingPlace(const std::string& display, uintptr_t window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return -1;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  int place = -1;
  if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      if (children[i] == window) place = int(i);
    }
    XFree(children);
  }
  XCloseDisplay(connection);
  return place;
}

TEST_F(RestEndToEnd, ATrayMenuOpenedDuringTheCountdownStaysAboveThePopup) {
  TUser user(1);
  // The countdown takes 7.5 seconds of the real clock whatever the test clock says.
  Start(user, 20);
  const QRect popup = SettledPopup();
  ASSERT_TRUE(popup.isValid()) << "no popup";
  const auto icon = gDesktop->FindTrayIcon(Program->Pid());
  ASSERT_TRUE(icon);
  ClickAt(gDesktop->WindowGeometry(*icon)->center());
  WindowMatch menu;
  menu.Name = QStringLiteral("伏案宝");
  menu.Pid = Program->Pid();
  menu.OverrideRedirect = true;
  menu.TopLevel = true;  // not the tray icon, of the same name and kind
  const auto menuWindow = gDesktop->FindWindow(menu, kPatience);
  ASSERT_TRUE(menuWindow) << "no tray menu";
  const auto popupWindow = Find(kPopupTitle, 0ms);
  ASSERT_TRUE(popupWindow) << "the popup went before the menu could be looked at";
  // Five turns of the popup's 200 ms timer, which raised it over everything.
  PumpFor(1s);
  const int menuPlace = StackingPlace(gDesktop->Display(), *menuWindow);
  const int popupPlace = StackingPlace(gDesktop->Display(), *popupWindow);
  ASSERT_GE(menuPlace, 0);
  ASSERT_GE(popupPlace, 0);
  EXPECT_GT(menuPlace, popupPlace) << "the popup covers the menu";
  Shot(QStringLiteral("rest_popup_with_menu"));
  gDesktop->Xdotool({"key", "Escape"});
}

TEST_F(RestEndToEnd, TheShortBreakCardShowsOnBothMonitorsWhileTypingGoesOnAndEndsByItself) {
  TUser user(5, 60);
  // Ten minutes of work are a minute here, the card's minute six seconds.
  user.TakeShortBreaks(10, 60);
  gDesktop->Xdotool({"windowfocus", "--sync", std::to_string(Typing->winId())});
  Start(user, 10);
  // The user works on: six seconds still here would count as a short break taken already.
  std::optional<uintptr_t> card;
  PumpUntil(
      [&] {
        gDesktop->Xdotool({"mousemove_relative", "--", "1", "0"});
        return (card = Find(kShortBreakTitle, 1s)).has_value();
      },
      3 * kPatience);
  ASSERT_TRUE(card) << "no short break";
  WindowMatch match;
  match.Name = kShortBreakTitle;
  match.Pid = Program->Pid();
  match.OverrideRedirect = true;
  std::vector<uintptr_t> cards;
  PumpUntil([&] { return (cards = gDesktop->FindWindows(match)).size() >= 2; }, kPatience);
  ASSERT_EQ(cards.size(), 2u) << "one card on each monitor, outside the window manager";
  std::vector<QRect> placed;
  for (const uintptr_t window : cards) placed.push_back(gDesktop->WindowGeometry(window).value_or(QRect()));
  for (const QRect& monitor : gDesktop->Monitors()) {
    const bool onIt = std::any_of(placed.begin(), placed.end(), [&](const QRect& at) {
      return monitor.contains(at) && std::abs(at.center().x() - monitor.center().x()) <= 1 &&
             at.top() - monitor.top() < monitor.height() / 8;
    });
    EXPECT_TRUE(onIt) << "no card at the top centre of the monitor at " << monitor.x();
  }
  // Typing goes on: the focus stayed where it was, and keys reach the document without a click.
  EXPECT_EQ(gDesktop->Xdotool({"getwindowfocus"}).value_or(""), std::to_string(Typing->winId()) + "\n");
  const int before = Typing->Keys;
  gDesktop->Xdotool({"key", "a", "b", "c"});
  EXPECT_TRUE(PumpUntil([&] { return Typing->Keys >= before + 3; }, kPatience)) << "the card took the keys";
  QImage shot;
  const auto drawn = [&](const QImage& image) {
    return std::all_of(placed.begin(), placed.end(),
                       [&](const QRect& at) { return CountPixels(image, at, QColor(176, 226, 120)) > 30; });
  };
  PumpUntil([&] { return drawn(shot = gDesktop->Screenshot()); }, kPatience);
  ybc::test::SaveScreenshot(shot, "short_break");
  for (size_t i = 0; i < placed.size(); ++i) {
    ybc::test::SaveScreenshot(shot.copy(placed[i].adjusted(-60, -20, 60, 40)), "short_break_card_" + std::to_string(i));
  }
  // Ends by itself, and counts on the day.
  EXPECT_TRUE(Gone(kShortBreakTitle, kPatience));
  EXPECT_TRUE(PumpUntil([&] { return user.Statistic("Taken", "ShortBreaks") >= 1; }, kPatience));
}

TEST_F(RestEndToEnd, ShortcutsReachNoOtherWindowDuringTheRestAndDoAfterIt) {
  EXPECT_TRUE(KeysReachTheTypingWindow()) << "the typing window does not take keys at all";
  TUser user(5);
  Start(user, 20);
  ASSERT_TRUE(RestFromThePopup());
  // The keyboard is taken before the rest screen shows.
  EXPECT_TRUE(NoKeysReachTheTypingWindow());
  EXPECT_TRUE(Shown(kRestTitle)) << "Alt+F4 closed the rest screen";
  // Five minutes: fifteen seconds here.
  ASSERT_TRUE(Gone(kRestTitle, 60s));
  EXPECT_TRUE(KeysReachTheTypingWindow());
}

TEST_F(RestEndToEnd, AWindowThatOpensDuringTheRestStaysBehindTheRestScreenAndItsCover) {
  TUser user(20);  // a minute here: the looks below take long on a busy machine
  Start(user, 20);
  ASSERT_TRUE(RestFromThePopup());
  ASSERT_TRUE(Find(kCoverTitle));
  PumpFor(500ms);
  // A chat message on each monitor, opened the usual way: the window manager maps and focuses
  // them on top of their layer.
  std::vector<std::unique_ptr<QWidget>> messages;
  for (const QRect& monitor : gDesktop->Monitors()) {
    auto message = std::make_unique<QWidget>();
    message->setWindowTitle(QStringLiteral("新消息"));
    QPalette colours = message->palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 245));
    message->setPalette(colours);
    message->setAutoFillBackground(true);
    message->setGeometry(QRect(monitor.center() - QPoint(150, 100), QSize(300, 200)));
    message->show();
    messages.push_back(std::move(message));
  }
  WindowMatch match;
  match.Name = QStringLiteral("新消息");
  ASSERT_TRUE(gDesktop->FindWindow(match));
  PumpFor(1500ms);
  const QImage shot = Shot(QStringLiteral("rest_window_mapped_during_rest"));
  for (const auto& message : messages) {
    EXPECT_LT(MessageShare(shot, message->geometry().adjusted(10, 40, -10, -10)), 0.01)
        << "the message shows through at " << message->geometry().x();
  }
  EXPECT_FALSE(KeysReachTheTypingWindow());
  EXPECT_TRUE(Shown(kRestTitle));
}

TEST_F(RestEndToEnd, EndingTheProgramDuringARestLeavesTheKeyboardFree) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    TUser user(5);
    Start(user, 20);
    ASSERT_TRUE(RestFromThePopup());
    ASSERT_TRUE(NoKeysReachTheTypingWindow());
    ASSERT_TRUE(Program->Signal(signal));
    const auto status = Program->Wait(kPatience);
    ASSERT_TRUE(status) << "the program did not end";
    if (signal == SIGTERM) {
      EXPECT_EQ(*status, 0) << "ended the normal way";
      EXPECT_EQ(user.Statistic("RestSoftware"), 1) << "the rest up to the end is recorded";
    }
    Program.reset();
    // The X server takes the windows of a client that is gone when it sees the connection end.
    EXPECT_TRUE(Gone(kRestTitle, kPatience));
    EXPECT_TRUE(KeysReachTheTypingWindow());
  }
}

// Takes a RandR monitor away from the desktop while it lives, and puts it back.
class TMonitorUnplugged {
 public:
  TMonitorUnplugged(const std::string& displayName, const char* name, QRect area)
      : FDisplay(XOpenDisplay(displayName.c_str())), FName(name), FArea(area) {
    XRRDeleteMonitor(FDisplay, DefaultRootWindow(FDisplay), XInternAtom(FDisplay, FName, False));
    XSync(FDisplay, False);
  }
  ~TMonitorUnplugged() {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(FDisplay, 0);
    monitor->name = XInternAtom(FDisplay, FName, False);
    monitor->x = FArea.x();
    monitor->y = FArea.y();
    monitor->width = FArea.width();
    monitor->height = FArea.height();
    monitor->mwidth = FArea.width() * 254 / 960;
    monitor->mheight = FArea.height() * 254 / 960;
    XRRSetMonitor(FDisplay, DefaultRootWindow(FDisplay), monitor);
    XRRFreeMonitors(monitor);
    XSync(FDisplay, False);
    XCloseDisplay(FDisplay);
  }
  TMonitorUnplugged(const TMonitorUnplugged&) = delete;
  TMonitorUnplugged& operator=(const TMonitorUnplugged&) = delete;

 private:
  ::Display* FDisplay;
  const char* FName;
  QRect FArea;
};

TEST_F(RestEndToEnd, AMonitorUnpluggedAndPluggedInDuringARestLosesAndGetsItsCover) {
  TUser user(5);
  Start(user, 20);
  ASSERT_TRUE(RestFromThePopup());
  ASSERT_TRUE(Find(kCoverTitle, kPatience));
  const QRect second = gDesktop->Monitors()[1];
  {
    const TMonitorUnplugged unplugged(gDesktop->Display(), "monitor1", second);
    EXPECT_TRUE(Gone(kCoverTitle, kPatience)) << "the cover stays where no monitor is";
    EXPECT_TRUE(Shown(kRestTitle));
  }
  const auto cover = Find(kCoverTitle, kPatience);
  ASSERT_TRUE(cover) << "the monitor back is not covered";
  EXPECT_TRUE(PumpUntil([&] { return gDesktop->WindowGeometry(*cover) == second; }, kPatience));
  EXPECT_TRUE(Shown(kRestTitle));
  const auto restScreen = Find(kRestTitle);
  ASSERT_TRUE(restScreen);
  EXPECT_TRUE(PumpUntil([&] { return gDesktop->WindowGeometry(*restScreen) == gDesktop->Monitors()[0]; }, kPatience));
  EXPECT_EQ(gDesktop->WindowGeometry(*restScreen), gDesktop->Monitors()[0]);
}

TEST_F(RestEndToEnd, TheEyeExercisePlaysToItsEndAndCountsOneExercise) {
  TProgramFolder folder;
  // About ten seconds of the spoken track (40 kbit/s), and the neck film.
  folder.CopyMedium(QStringLiteral("Eye.mp3"), 50000);
  folder.CopyMedium(QStringLiteral("Neck.webp"), 1 << 24);
  TUser user(1);
  Start(user, 20, folder.Program());
  ASSERT_TRUE(RestFromThePopup());
  // The rest's minute lasts three seconds here and began before the rest screen was seen.
  const auto restOver = std::chrono::steady_clock::now() + 3500ms;
  const QRect first = gDesktop->Monitors()[0];
  const QRect middle(first.center() - QPoint(100, 100), QSize(200, 200));
  // The exercise buttons are where the test clicks once the darkened screen covers the monitor.
  const auto restScreen = Find(kRestTitle);
  ASSERT_TRUE(restScreen);
  PumpUntil(
      [&] {
        return gDesktop->WindowGeometry(*restScreen) == first && DarkShare(gDesktop->Screenshot(), first, 40) > 0.9;
      },
      kPatience);

  // The neck film first, for a look at the exercise view.
  ClickAt(ExerciseButton(first, 1, 2));
  QImage exercise;
  PumpUntil([&] { return DarkShare(exercise = gDesktop->Screenshot(), middle, 40) < 0.5; }, kPatience);
  ybc::test::SaveScreenshot(exercise, "rest_exercise");
  EXPECT_LT(DarkShare(exercise, middle, 40), 0.5) << "the film's light picture in the middle";
  // Then the eye exercise, which plays to its end (ten seconds after the click at the
  // earliest) long after the minute is over.
  ClickAt(ExerciseButton(first, 0, 2));
  const auto clicked = std::chrono::steady_clock::now();
  PumpUntil([&] { return std::chrono::steady_clock::now() >= std::max(restOver, clicked + 1s); }, 10s);
  EXPECT_TRUE(Shown(kRestTitle)) << "the rest time is over, the track is not";
  ASSERT_TRUE(Gone(kRestTitle, 60s)) << "the track never ended";
  EXPECT_TRUE(PumpUntil([&] { return user.Statistic("Exercise") == 1; }, kPatience));
}

TEST_F(RestEndToEnd, TheCalibrationGuideCoversTheScreenWithItsTestBox) {
  QScreen* primary = QGuiApplication::primaryScreen();
  TYBCOfficeMonitorCalibrateForm guide(primary, office::CaptureScreen);
  const auto shown = [&](const char* name) {
    const QRect box = guide.BoxImage()->geometry();
    // The box's two patches, black and RGB(7,7,7), inside their white frame, once drawn.
    const auto drawn = [&](const QImage& shot) {
      return QColor(shot.pixel(box.left() + box.width() / 8, box.top() + box.height() / 2)) == QColor(0, 0, 0) &&
             QColor(shot.pixel(box.right() - box.width() / 8, box.top() + box.height() / 2)) == QColor(7, 7, 7) &&
             QColor(shot.pixel(box.left(), box.top())) == QColor(Qt::white);
    };
    QImage shot;
    PumpUntil([&] { return drawn(shot = gDesktop->Screenshot()); }, kPatience);
    ybc::test::SaveScreenshot(shot, name);
    EXPECT_EQ(QColor(shot.pixel(box.left() + box.width() / 8, box.top() + box.height() / 2)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(box.right() - box.width() / 8, box.top() + box.height() / 2)), QColor(7, 7, 7));
    EXPECT_EQ(QColor(shot.pixel(box.left(), box.top())), QColor(Qt::white));
  };
  QTimer::singleShot(0, &guide, [&] {
    WindowMatch match;
    match.Name = guide.windowTitle();
    ASSERT_TRUE(gDesktop->FindWindow(match, kPatience));
    EXPECT_TRUE(PumpUntil([&] { return guide.geometry() == primary->geometry(); }, kPatience));
    shown("calibration_guide");
    ClickAt(guide.NextButton()->geometry().center());
    ClickAt(guide.NextButton()->geometry().center());
    EXPECT_TRUE(PumpUntil([&] { return !guide.DoneButton()->isHidden(); }, kPatience));
    ClickAt(guide.DoneButton()->geometry().center());
  });
  guide.ShowModal();
  EXPECT_EQ(guide.Step(), 3);
  EXPECT_FALSE(guide.isVisible());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ybc::test::TestDesktopOptions options;
  options.Monitors = {QSize(1024, 768), QSize(800, 600)};
  options.Compositor = true;
  return ybc::test::RunOnDesktop<TYBCApplication>(options, "test_e2e_rest", &gDesktop, [] {
    ybc::StartSkinUnitWithPackage(QStringLiteral(YBC_SKIN_PACKAGE));
    return RUN_ALL_TESTS();
  });
}
