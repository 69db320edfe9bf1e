// Measures the tray program YBOffice (beside this tool) on a private desktop with a tray:
//
//   bench_tray_program [starts, default 7] [idle seconds, default 60]
//
// - start: from launching the process to its tray icon docked in the tray, over several
//   starts with a plan already made (the usual start: tray icon only), median and range;
// - resident memory after start, and after the main window was opened and hidden again;
// - CPU time and wake-ups (context switches of all its threads) per second while it idles
//   with the window hidden.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core_application.h"
#include "idle_wake_ups.h"
#include "process_usage.h"
#include "test_desktop.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ybc::test::ChildProcess;
using ybc::test::CpuSeconds;
using ybc::test::StatusKiB;
using ybc::test::TestDesktop;

// Resident memory, and the part of it that is the process's own rather than shared files.
void PrintMemory(pid_t pid, const char* when) {
  std::printf("resident memory %s: %.1f MiB (%.1f MiB of it private, the rest mapped files such as libraries)\n", when,
              StatusKiB(pid, "VmRSS") / 1024.0, StatusKiB(pid, "RssAnon") / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  const std::string program = (QCoreApplication::applicationDirPath() + QStringLiteral("/YBOffice")).toStdString();

  std::string error;
  ybc::test::TestDesktopOptions options;
  options.Compositor = true;
  const auto desktop = TestDesktop::Start(options, &error);
  if (desktop == nullptr) {
    std::fprintf(stderr, "no desktop: %s\n", error.c_str());
    return 1;
  }
  QTemporaryDir home;
  const std::string h = home.path().toStdString();
  QDir().mkpath(home.path() + QStringLiteral("/Documents"));
  // The runtime folder stays this process's: the window directory's socket names must stay short.
  std::vector<std::string> env = desktop->Environment();
  env.insert(env.end(), {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config", "XDG_DATA_HOME=" + h + "/data",
                         "XDG_CACHE_HOME=" + h + "/cache"});

  // The first start makes the databases (and shows the welcome page); it is not counted.
  std::vector<double> startMs;
  for (int run = 0; run <= starts; ++run) {
    const auto begin = Clock::now();
    auto process = ChildProcess::Start({program}, env);
    if (!process || !desktop->FindTrayIcon(process->Pid(), 20s)) {
      std::fprintf(stderr, "the tray icon did not dock\n");
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (run > 0) startMs.push_back(ms);
    auto quit = ChildProcess::Start({program, "--quit"}, env);
    if (quit) quit->Wait(10s);
    process->Wait(10s);
    if (run == 0) {
      // Take the health test's place: a plan exists from now on.
      const std::string db = h + "/Documents/澄石工作室/伏案宝/Data/AppData.db";
      const std::string sql = "insert or replace into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '46000');";
      ChildProcess::Start({"sqlite3", db, sql})->Wait(10s);
    }
  }
  std::sort(startMs.begin(), startMs.end());
  std::printf("start to tray icon docked: median %.0f ms (min %.0f, max %.0f, %d starts)\n",
              startMs[startMs.size() / 2], startMs.front(), startMs.back(), starts);

  auto process = ChildProcess::Start({program}, env);
  if (!process || !desktop->FindTrayIcon(process->Pid(), 20s)) return 1;
  const pid_t pid = process->Pid();
  ybc::test::PumpFor(3s);
  PrintMemory(pid, "after start");

  // A second start brings the window forward; its close button hides it again.
  ChildProcess::Start({program}, env)->Wait(10s);
  ybc::test::WindowMatch match;
  match.Name = QStringLiteral("伏案宝");
  match.Pid = pid;
  match.TopLevel = true;
  match.OverrideRedirect = false;
  const auto window = desktop->FindWindow(match, 10s);
  if (!window) return 1;
  ybc::test::PumpFor(2s);
  const QRect where = *desktop->WindowGeometry(*window);
  desktop->Xdotool({"mousemove", std::to_string(where.right() - 26), std::to_string(where.top() + 22), "click", "1"});
  ybc::test::PumpFor(3s);
  PrintMemory(pid, "after the main window was opened and hidden");

  const std::string pidText = std::to_string(pid);
  const double cpuBefore = CpuSeconds(pid);
  const long long switchesBefore = ybc::bench::ContextSwitches(pidText);
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const double cpu = CpuSeconds(pid) - cpuBefore;
  const long long switches = ybc::bench::ContextSwitches(pidText) - switchesBefore;
  std::printf("idle %d s with the window hidden: %.3f %% of a core, %.2f wake-ups a second\n", idleSeconds,
              100.0 * cpu / idleSeconds, double(switches) / idleSeconds);
  return 0;
}
