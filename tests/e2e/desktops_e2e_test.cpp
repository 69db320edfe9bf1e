// The program on the desktops people use, each with its real compositor run headless: GNOME
// Shell, KWin and sway, started by the program's launcher rules (its windows on XWayland). A
// compositor that cannot start on this machine skips its cases and says which and why.
//
// What each case shows is a cell of docs/program.md's desktop table.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "real_desktops.h"
#include "session_doubles.h"
#include "test_desktop.h"

#include <X11/Xatom.h>  // after Qt's headers
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::DesktopKind;
using ybc::test::RealDesktop;

std::string Text(const QString& text) { return text.toStdString(); }

template <class Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A user with a rest plan of one minute's work and restMinutes of rest, natural rests off.
class TUser {
 public:
  explicit TUser(int restMinutes) {
    for (const char* folder : {"Documents", ".config", ".local/share", ".cache"}) QDir(Home()).mkpath(folder);
    QDir().mkpath(QFileInfo(AppDatabase()).path());
    sqlite3* db = nullptr;
    sqlite3_open(Text(AppDatabase()).c_str(), &db);
    for (const std::string& sql :
         {std::string("create table YBC_CONFIG (Ident varchar(200) not null,Value varchar(200) null,primary key "
                      "(Ident))"),
          std::string("insert into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '40909')"),
          std::string("create table Profile (CSRate int not null, DERate int not null, MHRate int not null, "
                      "RestInterval int not null, RestTime int not null, NaturalRestEnabled int not null, "
                      "NaturalRestTime int not null)"),
          "insert into Profile values (5, 5, 5, 1, " + std::to_string(restMinutes) + ", 0, 3)"}) {
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  }
  QString Home() const { return FHome.path(); }
  QString AppDatabase() const { return Home() + QStringLiteral("/Documents/澄石工作室/伏案宝/Data/AppData.db"); }
  std::vector<std::string> Environment() const {
    return {"HOME=" + Text(Home()), "XDG_CONFIG_HOME=" + Text(Home() + "/.config"),
            "XDG_DATA_HOME=" + Text(Home() + "/.local/share"), "XDG_CACHE_HOME=" + Text(Home() + "/.cache")};
  }

 private:
  QTemporaryDir FHome;
};

// The X side of XWayland: the program's windows, where they are and which is active.
class TXWindows {
 public:
  // Windows come and go while they are looked at: errors about vanished ones are ignored.
  explicit TXWindows(const std::string& display) : FDisplay(XOpenDisplay(display.c_str())) {
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }
  ~TXWindows() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  TXWindows(const TXWindows&) = delete;
  TXWindows& operator=(const TXWindows&) = delete;
  bool Connected() const { return FDisplay != nullptr; }

  // The first viewable window of the process whose name is title (empty: any), or whose
  // _NET_WM_WINDOW_TYPE holds type.
  std::optional<Window> Find(pid_t pid, const QString& title, const char* type = nullptr) {
    return Search(DefaultRootWindow(FDisplay), pid, title, type);
  }
  std::optional<Window> WaitFor(pid_t pid, const QString& title, std::chrono::milliseconds limit,
                                const char* type = nullptr) {
    std::optional<Window> found;
    ::WaitFor([&] { return (found = Find(pid, title, type)).has_value(); }, limit);
    return found;
  }
  QRect Geometry(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(FDisplay, window, &attributes)) return {};
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(FDisplay, window, DefaultRootWindow(FDisplay), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
  }
  QSize ScreenSize() const {
    return {DisplayWidth(FDisplay, DefaultScreen(FDisplay)), DisplayHeight(FDisplay, DefaultScreen(FDisplay))};
  }
  // The window holding the X keyboard focus.
  Window Focus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return focus;
  }

 private:
  std::vector<unsigned long> Items(Window window, const char* property, Atom type) {
    std::vector<unsigned long> items;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, window, XInternAtom(FDisplay, property, False), 0, 64, False, type, &actual,
                           &format, &count, &rest, &data) == Success &&
        data != nullptr) {
      if (format == 32)
        items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
      XFree(data);
    }
    return items;
  }
  QString Name(Window window) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(FDisplay, window, XInternAtom(FDisplay, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(FDisplay, "UTF8_STRING", False), &actual, &format, &count, &rest,
                           &data) == Success &&
        data != nullptr) {
      name = QString::fromUtf8(reinterpret_cast<char*>(data), int(count));
      XFree(data);
    }
    return name;
  }
  std::optional<Window> Search(Window window, pid_t pid, const QString& title, const char* type) {
    XWindowAttributes attributes{};
    const auto pids = Items(window, "_NET_WM_PID", XA_CARDINAL);
    if (!pids.empty() && pid_t(pids[0]) == pid && XGetWindowAttributes(FDisplay, window, &attributes) &&
        attributes.map_state == IsViewable) {
      bool matches = title.isEmpty() || Name(window) == title;
      if (type != nullptr) {
        const Atom wanted = XInternAtom(FDisplay, type, False);
        bool typed = false;
        for (unsigned long atom : Items(window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) typed = typed || atom == wanted;
        matches = matches && typed;
      }
      if (matches) return window;
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(FDisplay, window, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) found = Search(children[i], pid, title, type);
    if (children != nullptr) XFree(children);
    return found;
  }

  ::Display* FDisplay;
};

const QString kMainTitle = QStringLiteral("伏案宝");
const QString kPopupTitle = QStringLiteral("休息提醒 — 伏案宝");
const QString kRestTitle = QStringLiteral("休息 — 伏案宝");

std::string KindName(DesktopKind kind) {
  switch (kind) {
    case DesktopKind::Gnome:
      return "Gnome";
    case DesktopKind::Kwin:
      return "Kwin";
    case DesktopKind::Sway:
      return "Sway";
  }
  return "Unknown";
}

class Desktops : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override {
    std::string why;
    ybc::test::RealDesktopOptions options;
    options.Kind = GetParam();
    Desktop = RealDesktop::Start(options, &why);
    if (!Desktop) GTEST_SKIP() << why;
    if (!Desktop->XAuthority().empty()) setenv("XAUTHORITY", Desktop->XAuthority().c_str(), 1);
    X = std::make_unique<TXWindows>(Desktop->XDisplay());
    ASSERT_TRUE(X->Connected()) << "no connection to XWayland " << Desktop->XDisplay();
  }
  void TearDown() override {
    Program.reset();
    X.reset();
    Desktop.reset();
  }

  void Start(const TUser& user, int clockScale = 1, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = Desktop->Environment();
    for (const std::string& setting : user.Environment()) env.push_back(setting);
    env.push_back("YBC_TEST_CLOCK_SCALE=" + std::to_string(clockScale));
    env.insert(env.end(), extra.begin(), extra.end());
    Program = ChildProcess::Start({YBC_PROGRAM}, env);
    ASSERT_TRUE(Program) << "the program did not start";
  }
  std::string Shot(const std::string& name) const {
    const QImage shot = Desktop->Screenshot();
    if (shot.isNull()) return "(no screenshot on " + std::string(Desktop->Name()) + ")";
    return ybc::test::SaveScreenshot(shot, "desktop_" + KindName(GetParam()) + "_" + name);
  }

  std::unique_ptr<RealDesktop> Desktop;
  std::unique_ptr<TXWindows> X;
  std::optional<ChildProcess> Program;
};

// Notifications the program sends on the session bus, as dbus-monitor sees them.
class TNotificationMonitor {
 public:
  explicit TNotificationMonitor(const std::string& bus) {
    char name[] = "/tmp/ybc-monitor-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    FFile = name;
    FProcess = ChildProcess::Start(
        {"sh", "-c",
         "exec dbus-monitor --address \"$0\" \"interface='org.freedesktop.Notifications',member='Notify'\" >\"$1\"",
         bus, FFile});
    std::this_thread::sleep_for(300ms);
  }
  ~TNotificationMonitor() {
    FProcess.reset();
    std::remove(FFile.c_str());
  }
  bool Saw(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor(
        [&] {
          std::ifstream in(FFile);
          std::stringstream all;
          all << in.rdbuf();
          return all.str().find(text) != std::string::npos;
        },
        limit);
  }

 private:
  std::string FFile;
  std::optional<ChildProcess> FProcess;
};

TEST_P(Desktops, WithoutANotificationAreaTheMainWindowShowsAndTheHintComesAsANotification) {
  const TNotificationMonitor notifications(Desktop->BusAddress());
  TUser user(1);
  Start(user);
  const auto window = X->WaitFor(Program->Pid(), kMainTitle, 30s);
  ASSERT_TRUE(window) << "no main window; " << Shot("no_main_window");
  std::this_thread::sleep_for(1500ms);
  const std::string shot = Shot("main_window");
  EXPECT_LT(X->Geometry(*window).width(), 500) << "its own size, not stretched over a tile; " << shot;
  if (GetParam() == DesktopKind::Gnome) {
    EXPECT_TRUE(notifications.Saw("这个桌面没有通知区域", 15s)) << "the shell's notification service; " << shot;
  } else {
    // No notification service: the skin's balloon.
    EXPECT_TRUE(X->WaitFor(Program->Pid(), QString(), 15s, "_NET_WM_WINDOW_TYPE_TOOLTIP")) << shot;
  }
}

// The share of the picture's pixels (a grid) that are pure black.
double BlackShare(const QImage& image) {
  int black = 0;
  int all = 0;
  for (int y = 0; y < image.height(); y += 8) {
    for (int x = 0; x < image.width(); x += 8) {
      black += (image.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
      ++all;
    }
  }
  return all == 0 ? 1.0 : double(black) / all;
}

TEST_P(Desktops, ThePopupRisesInTheLowerRightCornerWithoutTakingTheFocusAndTheRestScreenShowsAPicture) {
  TUser user(1);
  Start(user, 20);
  const auto popup = X->WaitFor(Program->Pid(), kPopupTitle, 60s);
  ASSERT_TRUE(popup) << "no popup; " << Shot("no_popup");
  std::this_thread::sleep_for(1500ms);
  const QRect where = X->Geometry(*popup);
  const QSize screen = X->ScreenSize();
  const std::string popupShot = Shot("popup");
  EXPECT_GT(where.left(), screen.width() / 2) << "right half; " << popupShot;
  EXPECT_GT(where.top(), screen.height() / 2) << "lower half";
  EXPECT_LE(where.right(), screen.width() - 1);
  EXPECT_LE(where.bottom(), screen.height() - 1);
  EXPECT_NE(X->Focus(), *popup) << "the popup never takes the focus";

  const auto rest = X->WaitFor(Program->Pid(), kRestTitle, 30s);
  ASSERT_TRUE(rest) << "no rest screen";
  std::this_thread::sleep_for(1500ms);
  const QImage shot = Desktop->Screenshot();
  // KWin's virtual back end answers no screenshot call: there the picture is not looked at.
  if (shot.isNull()) return;
  ybc::test::SaveScreenshot(shot, "desktop_" + KindName(GetParam()) + "_rest_screen");
  EXPECT_LT(BlackShare(shot), 0.5) << "no black picture";
}

// The focused workspace of sway, from its JSON answer.
std::string SwayFocusedWorkspace(const RealDesktop& desktop) {
  const QJsonDocument workspaces =
      QJsonDocument::fromJson(QByteArray::fromStdString(desktop.SwayMessage("get_workspaces")));
  for (const QJsonValue& workspace : workspaces.array()) {
    if (workspace[QStringLiteral("focused")].toBool()) return Text(workspace[QStringLiteral("name")].toString());
  }
  return {};
}

TEST_P(Desktops, TheRestScreenStaysInFrontAfterTheCompositorsOwnShortcuts) {
  if (GetParam() == DesktopKind::Kwin) GTEST_SKIP() << "KWin takes no keys from tests here";
  if (GetParam() == DesktopKind::Gnome) GTEST_SKIP() << "GNOME: see OnGnomeSuperOpensTheOverview...";
  TUser user(5);
  Start(user, 20);
  ASSERT_TRUE(X->WaitFor(Program->Pid(), kRestTitle, 60s)) << "no rest screen; " << Shot("no_rest_screen");
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(Desktop->Keys("super+2"));
  // sway runs its binding (an XWayland client's grab holds none of them); the program has sway
  // bring the rest screen back at once.
  EXPECT_TRUE(WaitFor([&] { return SwayFocusedWorkspace(*Desktop) == "1"; }, 30s))
      << "workspace " << SwayFocusedWorkspace(*Desktop) << "; " << Shot("rest_after_shortcut");
  const QImage shot = Desktop->Screenshot();
  EXPECT_LT(BlackShare(shot), 0.5) << "the rest screen's picture in front; " << Shot("rest_in_front");
  EXPECT_TRUE(X->Find(Program->Pid(), kRestTitle));
}

// Mutter holds no shortcut for an XWayland client's grab of the root window (the activity
// hook's): Super opens the overview over the rest screen. Once the user leaves it, the rest
// screen is in front again, not lost behind other windows.
TEST_P(Desktops, OnGnomeSuperOpensTheOverviewOverTheRestScreenWhichIsInFrontAgainAfterIt) {
  if (GetParam() != DesktopKind::Gnome) GTEST_SKIP() << "GNOME only";
  TUser user(5);
  Start(user, 20);
  ASSERT_TRUE(X->WaitFor(Program->Pid(), kRestTitle, 60s)) << "no rest screen";
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(Desktop->Keys("super"));
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(Desktop->GnomeOverviewShown()) << Shot("rest_overview");
  ASSERT_TRUE(Desktop->Keys("Escape"));
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(Desktop->GnomeOverviewShown());
  const QImage shot = Desktop->Screenshot();
  EXPECT_LT(BlackShare(shot), 0.5) << Shot("rest_after_overview");
  EXPECT_TRUE(X->Find(Program->Pid(), kRestTitle));
}

// A due rest waits while something the user watches or presents is up, and comes once it goes.
TEST_P(Desktops, AFullScreenWindowOrAnIdleInhibitorHoldsADueRestBack) {
  std::optional<ChildProcess> film;
  std::optional<ybc::test::FakeDesktopServices> session;
  if (GetParam() == DesktopKind::Gnome) {
    // Mutter tells other programs nothing of full-screen windows; a video keeps the session
    // awake through the session manager, whose part the double plays (the headless shell runs
    // without gnome-session, which a real session starts before any program).
    session = ybc::test::FakeDesktopServices::Start(Desktop->BusAddress(), {"gnome-session"});
    ASSERT_TRUE(session);
  }
  TUser user(1);
  // The rest is due twelve seconds after the start: time for the film to come up.
  Start(user, 5);
  ASSERT_TRUE(X->WaitFor(Program->Pid(), kMainTitle, 30s)) << "no main window";
  if (session) {
    ASSERT_TRUE(session->Command("inhibit"));
  } else {
    film = ChildProcess::Start({"gjs", YBC_NATIVE_WINDOW, "film", "fullscreen"}, Desktop->NativeEnvironment());
    ASSERT_TRUE(film);
  }
  EXPECT_FALSE(X->WaitFor(Program->Pid(), kPopupTitle, 20s)) << "held back; " << Shot("held_back");
  if (session) {
    ASSERT_TRUE(session->Command("uninhibit"));
  } else {
    film.reset();
  }
  EXPECT_TRUE(X->WaitFor(Program->Pid(), kPopupTitle, 30s)) << "the rest comes once it is gone";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(RealCompositors, Desktops,
                         ::testing::Values(DesktopKind::Gnome, DesktopKind::Kwin, DesktopKind::Sway),
                         [](const ::testing::TestParamInfo<DesktopKind>& test) { return KindName(test.param); });
