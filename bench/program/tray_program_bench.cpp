// Measures the tray program YBOffice (beside this tool) on a private desktop with a tray:
//
//   bench_tray_program [starts, default 7] [idle seconds, default 60]
//
// - start: from launching the process to its tray icon docked in the tray, over several
//   starts with a plan already made (the usual start: tray icon only), median and range;
// - memory after start, and after the main window was opened and hidden again: resident,
//   anonymous (the process's own pages rather than mapped files) and proportional (Pss: each
//   shared page divided among the processes that map it);
// - CPU time and wake-ups (context switches of all its threads) per second while it idles
//   with the window hidden;
// - the same once the program has run its update check against an update server on 127.0.0.1
//   and the check has ended. The check is due ten minutes after start: the program runs on a
//   clock 20 times fast (YBC_TEST_CLOCK_SCALE) to reach it in 30 s, with a plan whose next
//   rest lies beyond the measurement.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "core_application.h"
#include "http_test_server.h"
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

void PrintMemory(pid_t pid, const char* when) {
  std::printf("memory %s: resident %.1f MiB, anonymous %.1f MiB, proportional %.1f MiB\n", when,
              StatusKiB(pid, "VmRSS") / 1024.0, StatusKiB(pid, "RssAnon") / 1024.0,
              ybc::test::SmapsRollupKiB(pid, "Pss") / 1024.0);
}

void PrintIdle(pid_t pid, int seconds, const char* when) {
  const std::string pidText = std::to_string(pid);
  const double cpuBefore = CpuSeconds(pid);
  const long long switches = ybc::bench::ContextSwitchesOver(pidText, seconds);
  const double cpu = CpuSeconds(pid) - cpuBefore;
  std::printf("idle %d s %s: %.3f %% of a core, %.2f wake-ups a second\n", seconds, when, 100.0 * cpu / seconds,
              double(switches) / seconds);
}

// The "Threads" line of the status counts rather than measures; StatusKiB reads any number.
long Threads(pid_t pid) { return StatusKiB(pid, "Threads"); }

bool RunSql(const std::string& home, const std::string& sql) {
  const std::string db = home + "/Documents/澄石工作室/伏案宝/Data/AppData.db";
  auto sqlite = ChildProcess::Start({"sqlite3", db, sql});
  return sqlite && sqlite->Wait(10s) == 0;
}

void Quit(const std::string& program, const std::vector<std::string>& env, ChildProcess& process) {
  auto quit = ChildProcess::Start({program, "--quit"}, env);
  if (quit) quit->Wait(10s);
  process.Wait(10s);
}

// An update server with nothing newer: the index names the program's description, which lists
// no update. Counts the description's requests.
class EmptyUpdateServer {
 public:
  EmptyUpdateServer() {
    FServer.Server().Get("/update/update.conf", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content("{\"1003\":\"" + FServer.Url("/app/1003.json") + "\"}", "application/json");
    });
    FServer.Server().Get("/app/1003.json", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content("{\"update\":[]}", "application/json");
      ++FDescriptions;
    });
    FServer.Start();
  }
  std::string Root() const { return FServer.Url("/"); }
  int Descriptions() const { return FDescriptions; }

 private:
  ybc::test::HttpTestServer FServer;
  std::atomic<int> FDescriptions{0};
};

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
    Quit(program, env, *process);
    // Take the health test's place: a plan exists from now on.
    if (run == 0 &&
        !RunSql(h, "insert or replace into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '46000');")) {
      return 1;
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
  PrintIdle(pid, idleSeconds, "with the window hidden");
  Quit(program, env, *process);

  // The update check, with natural rests off and the next rest two hours away (six minutes on
  // the fast clock).
  if (!RunSql(h, "update Profile set RestInterval = 120, NaturalRestEnabled = 0;")) return 1;
  EmptyUpdateServer server;
  std::vector<std::string> fastEnv = env;
  fastEnv.insert(fastEnv.end(), {"YBC_UPDATE_SERVER=" + server.Root(), "YBC_TEST_CLOCK_SCALE=20"});
  auto checking = ChildProcess::Start({program}, fastEnv);
  if (!checking || !desktop->FindTrayIcon(checking->Pid(), 20s)) return 1;
  ybc::test::PumpFor(3s);
  const long threadsBefore = Threads(checking->Pid());
  if (!ybc::test::PumpUntil([&] { return server.Descriptions() > 0; }, 120s)) {
    std::fprintf(stderr, "the update check did not reach the server\n");
    return 1;
  }
  // The check's worker thread ends with it.
  if (!ybc::test::PumpUntil([&] { return Threads(checking->Pid()) <= threadsBefore; }, 60s)) {
    std::fprintf(stderr, "the update check did not end\n");
    return 1;
  }
  ybc::test::PumpFor(3s);
  PrintMemory(checking->Pid(), "after the update check ended");
  PrintIdle(checking->Pid(), idleSeconds, "after the update check (clock 20 times fast)");
  Quit(program, fastEnv, *checking);
  return 0;
}
