// ybc_tour: shows 伏案宝 on a private desktop where there is no display of one's own, and
// writes screenshots of what it shows.
//
//   ybc_tour <folder> [--stay]
//
// Starts Xvfb with jwm (window manager and tray) and the compositor picom, starts YBOffice
// from beside this tool with a home folder of its own inside <folder> (a first start: the
// welcome page), then opens the tray menu and the main page the way a user would. Then it
// starts the program again with a plan of one minute's work and one minute's rest on a clock
// running 30 times fast (YBC_TEST_CLOCK_SCALE), so the rest reminder and the rest screen come
// within seconds. It saves a screenshot of each step as <folder>/NN-step.png, and ends the
// program and the desktop by itself; with --stay both keep running until Ctrl-C.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core_application.h"
#include "test_desktop.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::TestDesktop;

volatile sig_atomic_t Interrupted = 0;

class Tour {
 public:
  Tour(QString folder, TestDesktop& desktop) : FFolder(std::move(folder)), FDesktop(desktop) {}

  bool StartProgram(const std::string& program) {
    const QString home = FFolder + QStringLiteral("/home");
    QDir(home).removeRecursively();
    for (const char* sub : {"Documents", ".config", ".local/share", ".cache", ".runtime"}) {
      QDir().mkpath(home + u'/' + QLatin1String(sub));
    }
    QFile::setPermissions(home + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::vector<std::string> env = FDesktop.Environment();
    const std::string h = home.toStdString();
    env.insert(env.end(), {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
                           "XDG_CACHE_HOME=" + h + "/.cache", "XDG_RUNTIME_DIR=" + h + "/.runtime",
                           "XDG_DOCUMENTS_DIR=" + h + "/Documents", "LANG=zh_CN.UTF-8"});
    FEnvironment = env;
    FProgram = ChildProcess::Start({program}, env);
    if (!FProgram) return Fail("YBOffice did not start");
    FIcon = FDesktop.FindTrayIcon(FProgram->Pid(), 20s);
    if (!FIcon) return Fail("the tray icon did not dock");
    Say("伏案宝 is running; its icon is in the tray.");
    return true;
  }

  bool Welcome() {
    const auto window = MainWindow(10s);
    if (!window) return Fail("the welcome page did not show");
    Shoot("01-welcome", "the first start: the welcome page");
    // "直接使用": the window goes to the tray with the main page behind it.
    const QRect where = *FDesktop.WindowGeometry(*window);
    Click(where.topLeft() + QPoint(5 + 71 + 55, 44 + 196 + 17));
    return ybc::test::PumpUntil([&] { return !MainWindow(0ms); }, 5s) || Fail("the window did not go to the tray");
  }

  bool TrayMenu() {
    Click(FDesktop.WindowGeometry(*FIcon)->center());
    if (!Menu()) return Fail("the tray menu did not open");
    Shoot("02-tray-menu", "a click on the tray icon: the tray menu");
    // "打开主界面(&R)"; on a busy machine a key can beat the menu's keyboard grab, so the
    // menu is opened again when the window does not come.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) {
        FDesktop.Xdotool({"key", "Escape"});
        Click(FDesktop.WindowGeometry(*FIcon)->center());
        if (!Menu()) continue;
        ybc::test::PumpFor(300ms);
      }
      FDesktop.Xdotool({"key", "--delay", "80", "Down", "Return"});
      if (MainWindow(3s)) return true;
    }
    return Fail("the main window did not open");
  }

  bool MainPage() {
    if (!MainWindow(10s)) return Fail("the main window did not open");
    Shoot("03-main-page", "the main window: the time of the next rest");
    return true;
  }

  // The program again, with one minute's work and one minute's rest on a fast clock; then
  // once more with the user's own plan and the real clock.
  bool Rest() {
    Quit();
    const QString database = FFolder + QStringLiteral("/home/Documents/澄石工作室/伏案宝/Data/AppData.db");
    const QString saved = database + QStringLiteral(".tour");
    QFile::remove(saved);
    if (!QFile::copy(database, saved) || !WriteShortPlan(database)) return Fail("the rest plan could not be written");
    std::vector<std::string> env = FEnvironment;
    env.push_back("YBC_TEST_CLOCK_SCALE=30");
    FProgram = ChildProcess::Start({FProgramFile}, env);
    if (!FProgram) return Fail("YBOffice did not start again");
    Say("伏案宝 runs again, its clock 30 times fast: a minute of work takes two seconds.");
    const auto popup = Window(QStringLiteral("休息提醒 — 伏案宝"), 30s);
    if (!popup) return Fail("the rest reminder did not come");
    ybc::test::PumpFor(1s);
    Shoot("04-rest-reminder", "a rest is due: the reminder slides in and counts down 7.5 seconds");
    if (!Window(QStringLiteral("休息 — 伏案宝"), 20s)) return Fail("the rest screen did not come");
    // Mapped is not drawn yet: on a busy machine the compositor shows the darkened screen later.
    if (!ybc::test::PumpUntil([&] { return MostlyDark(FDesktop.Screenshot()); }, 20s)) {
      return Fail("the rest screen was not drawn over the desktop");
    }
    Shoot("05-rest-screen", "the rest screen over the darkened desktop");
    if (!ybc::test::PumpUntil([&] { return !Window(QStringLiteral("休息 — 伏案宝"), 0ms); }, 20s)) {
      return Fail("the rest screen did not end");
    }
    Quit();
    QFile::remove(database);
    if (!QFile::rename(saved, database)) return Fail("the user's plan could not be restored");
    FProgram = ChildProcess::Start({FProgramFile}, FEnvironment);
    if (!FProgram) return Fail("YBOffice did not start again");
    // Docked, so that it is ready for the user (--stay) or for "YBOffice --quit".
    FIcon = FDesktop.FindTrayIcon(FProgram->Pid(), 20s);
    return FIcon.has_value() || Fail("the tray icon did not dock again");
  }

  void Quit() {
    if (!FProgram) return;
    auto quit = ChildProcess::Start({FProgramFile, "--quit"}, FEnvironment);
    if (quit) quit->Wait(10s);
    if (FProgram->Wait(10s)) Say("伏案宝 ended by \"YBOffice --quit\".");
    FProgram.reset();
  }

  void SetProgramFile(std::string file) { FProgramFile = std::move(file); }
  bool Failed() const { return FFailed; }
  const std::vector<QString>& Shots() const { return FShots; }

 private:
  std::optional<uintptr_t> MainWindow(std::chrono::milliseconds limit) const {
    ybc::test::WindowMatch match;
    match.Name = QStringLiteral("伏案宝");
    match.Pid = FProgram->Pid();
    match.TopLevel = true;
    match.OverrideRedirect = false;  // the menus carry the same name
    return FDesktop.FindWindow(match, limit);
  }
  std::optional<uintptr_t> Window(const QString& title, std::chrono::milliseconds limit) const {
    ybc::test::WindowMatch match;
    match.Name = title;
    match.Pid = FProgram->Pid();
    return FDesktop.FindWindow(match, limit);
  }
  // A minute of work, a minute of rest, no natural rests (the tour does not touch anything).
  // Whether most of the screen is dark, as under the rest screen.
  static bool MostlyDark(const QImage& shot) {
    int dark = 0;
    int all = 0;
    for (int y = 0; y < shot.height(); y += 16) {
      for (int x = 0; x < shot.width(); x += 16, ++all) dark += qGray(shot.pixel(x, y)) < 60 ? 1 : 0;
    }
    return all > 0 && dark * 10 > all * 8;
  }
  static bool WriteShortPlan(const QString& database) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(database.toStdString().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "update Profile set RestInterval = 1, RestTime = 1, NaturalRestEnabled = 0", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    // As after the health test: the program starts in the tray, with no welcome page.
    ok = ok && sqlite3_exec(db, "insert or replace into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '40909')",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }
  // An open menu: it takes the program's name and bypasses the window manager; a child of the
  // root window, where the tray icon of the same name and kind is not.
  std::optional<uintptr_t> Menu() const {
    ybc::test::WindowMatch match;
    match.Name = QStringLiteral("伏案宝");
    match.Pid = FProgram->Pid();
    match.OverrideRedirect = true;
    match.TopLevel = true;
    return FDesktop.FindWindow(match, 5s);
  }
  void Click(QPoint at) const {
    FDesktop.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
  }
  // Once the screen has settled (two looks in a row agree), so the compositor has drawn it.
  void Shoot(const char* name, const char* what) {
    const QString file = FFolder + u'/' + QLatin1String(name) + QStringLiteral(".png");
    ybc::test::PumpFor(400ms);
    QImage last = FDesktop.Screenshot();
    ybc::test::PumpUntil(
        [&] {
          QImage now = FDesktop.Screenshot();
          const bool settled = now == last;
          last = std::move(now);
          return settled;
        },
        5s);
    if (!last.save(file)) return;
    FShots.push_back(file);
    std::printf("  %s  %s\n", qPrintable(QFileInfo(file).fileName()), what);
  }
  static void Say(const char* text) { std::printf("%s\n", text); }
  bool Fail(const char* text) {
    std::fprintf(stderr, "ybc_tour: %s\n", text);
    FFailed = true;
    return false;
  }

  QString FFolder;
  TestDesktop& FDesktop;
  std::string FProgramFile;
  std::vector<std::string> FEnvironment;
  std::optional<ChildProcess> FProgram;
  std::optional<uintptr_t> FIcon;
  std::vector<QString> FShots;
  bool FFailed = false;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 2 || args[1].startsWith(u'-')) {
    std::fprintf(stderr, "usage: ybc_tour <folder> [--stay]\n");
    return 2;
  }
  const bool stay = args.contains(QStringLiteral("--stay"));
  const QString folder = QDir(args[1]).absolutePath();
  QDir().mkpath(folder);
  for (const QString& old : QDir(folder).entryList({QStringLiteral("*.png")})) QFile::remove(folder + u'/' + old);

  std::string error;
  ybc::test::TestDesktopOptions options;
  options.Compositor = true;
  const auto desktop = TestDesktop::Start(options, &error);
  if (desktop == nullptr) {
    std::fprintf(stderr, "ybc_tour: no private desktop: %s\n", error.c_str());
    return 1;
  }
  std::printf("No display here: 伏案宝 runs on a private desktop (Xvfb %s with jwm and picom).\n",
              desktop->Display().c_str());
  const std::string program = (QCoreApplication::applicationDirPath() + QStringLiteral("/YBOffice")).toStdString();
  Tour tour(folder, *desktop);
  tour.SetProgramFile(program);
  std::printf("Screenshots in %s:\n", qPrintable(folder));
  const bool shown = tour.StartProgram(program) && tour.Welcome() && tour.TrayMenu() && tour.MainPage() && tour.Rest();

  if (stay && shown) {
    std::printf(
        "\nThe program keeps running on display %s (for example: DISPLAY=%s xdotool ...); "
        "Ctrl-C ends it.\n",
        desktop->Display().c_str(), desktop->Display().c_str());
    signal(SIGINT, [](int) { Interrupted = 1; });
    signal(SIGTERM, [](int) { Interrupted = 1; });
    while (!Interrupted) ybc::test::PumpFor(200ms);
  }
  tour.Quit();
  std::printf("\nLook at the screenshots with any image viewer, for example: xdg-open %s\n",
              qPrintable(tour.Shots().empty() ? folder : tour.Shots().front()));
  return tour.Failed() ? 1 : 0;
}
