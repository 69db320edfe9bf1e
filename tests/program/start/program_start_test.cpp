// The built program started as a user starts it, under conditions that once stopped it: a
// hung first instance, damaged update staging, no usable database, signals during its end,
// and many starts at once. Offscreen: none of it needs a desktop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/window_directory.h"
#include "session_doubles.h"

namespace ybc::test {
namespace {

using namespace std::chrono_literals;

QString Documents() { return QDir::homePath() + QStringLiteral("/Documents/"); }
QString AppFolder() { return Documents() + QStringLiteral("澄石工作室/伏案宝/"); }
QString MasterDatabase() { return Documents() + QStringLiteral("澄石工作室/Data/Master.db"); }
QString WindowFolder() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/ybc-windows/"); }

// A started program whose standard error goes to a file of its own.
class Program {
 public:
  // launcher: a command that starts the program given after it, when set.
  static std::unique_ptr<Program> Start(const std::vector<std::string>& arguments = {},
                                        const std::vector<std::string>& env = {},
                                        const std::vector<std::string>& launcher = {}) {
    static int serial = 0;
    auto program = std::unique_ptr<Program>(new Program);
    program->FErrors = QDir::tempPath() + QStringLiteral("/program-stderr-%1.txt").arg(++serial);
    std::vector<std::string> args = launcher;
    args.push_back(YBC_PROGRAM_FILE);
    args.insert(args.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(program->FErrors).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto pid = Spawn(args, env, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!pid) return nullptr;
    program->FPid = *pid;
    return program;
  }
  ~Program() {
    if (FPid <= 0) return;
    kill(FPid, SIGCONT);
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }

  pid_t Pid() const { return FPid; }
  // The exit status once it ended within the limit (128 + the signal that ended it).
  std::optional<int> Wait(std::chrono::milliseconds limit = 60s) {
    if (FPid <= 0) return FStatus;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = 0;
        FStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        return FStatus;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
  }
  bool Signal(int number) const { return FPid > 0 && kill(FPid, number) == 0; }
  // What it said on standard error, line by line, without the notes the libraries give at
  // every start on a machine without a display.
  QStringList Said() const {
    QFile file(FErrors);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      // The hook's and Qt's own notes (the offscreen platform cannot raise a window) are not
      // the program's.
      if (!line.startsWith(QStringLiteral("YBOfficeHook:")) && !line.startsWith(QStringLiteral("qt.")) &&
          line != QStringLiteral("This plugin does not support raise()")) {
        lines << line;
      }
    }
    return lines;
  }

 private:
  Program() = default;
  pid_t FPid = 0;
  std::optional<int> FStatus;
  QString FErrors;
};

// The running instance's window answers: it is up, its event loop running.
bool WindowPublished() {
  try {
    return platform::UserWindowDirectory()
        ->FindWindow(QStringLiteral("TYBCOfficeMainForm"), QStringLiteral("伏案宝"))
        .has_value();
  } catch (const platform::WindowNotAnswering&) {
    return false;
  }
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The computer time written to the statistics so far, in milliseconds; -1 before any row.
int64_t ComputerTime() {
  int64_t total = -1;
  sqlite3* db = nullptr;
  const QByteArray path = QFile::encodeName(AppFolder() + QStringLiteral("Data/AppData.db"));
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select sum(ComputerTime) from Statistics", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
      total = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return total;
}

// The rows of the framework's log whose text holds the given part.
QStringList LogRows(const QString& part) {
  QStringList rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(MasterDatabase()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select LogText from YBC_LOG where instr(LogText, ?) > 0", -1, &statement, nullptr) ==
        SQLITE_OK) {
      const QByteArray text = part.toUtf8();
      sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(Documents()).removeRecursively();
    QDir().mkpath(Documents());
    QDir(WindowFolder()).removeRecursively();
  }
  // Starts the program and waits until it is up: its window published.
  std::unique_ptr<Program> StartUp() {
    auto program = Program::Start();
    if (!program) return nullptr;
    if (!WaitUntil([&] { return WindowPublished() || program->Wait(0ms).has_value(); }) || !WindowPublished()) {
      ADD_FAILURE() << "the program did not come up: " << program->Said().join(u'|').toStdString();
      return nullptr;
    }
    return program;
  }
  // Ends the running instance the way a script does.
  static void Quit(Program& program) {
    auto quit = Program::Start({"--quit"});
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->Wait(), 0);
    EXPECT_EQ(program.Wait(), 0);
  }
};

TEST_F(ProgramStartTest, AHungFirstInstanceEndsASecondStartAndAQuitWithOneLineAndStatusOne) {
  auto first = StartUp();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->Signal(SIGSTOP));
  auto second = Program::Start();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Wait(), 1) << "no core dump";
  const QStringList said = second->Said();
  ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("does not answer"))) << said.first().toStdString();
  EXPECT_EQ(LogRows(QStringLiteral("does not answer")).size(), 1) << "and in the log";

  auto quit = Program::Start({"--quit"});
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->Wait(), 1);
  EXPECT_EQ(quit->Said().size(), 1) << quit->Said().join(u'|').toStdString();

  ASSERT_TRUE(first->Signal(SIGCONT));
  Quit(*first);
}

TEST_F(ProgramStartTest, ADamagedUpdateStagingIsSetAsideAndTheStartGoesOn) {
  const QString update = AppFolder() + QStringLiteral("Update/");
  const QString conf = update + QStringLiteral("update.conf");
  struct TCase {
    const char* Name;
    std::function<void()> Stage;
  };
  const auto write = [&](const QByteArray& bytes) {
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  const std::vector<TCase> cases = {
      {"malformed version", [&] { write(R"({"version":"1.0","required":"0.9.0.0"})"); }},
      {"empty", [&] { write({}); }},
      {"cut off", [&] { write(R"({"version":"9.0.0.0","requ)"); }},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(conf)); }},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(conf).constData(), 0600), 0); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir(update).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(update));
    c.Stage();
    auto program = StartUp();
    ASSERT_TRUE(program) << "the start stopped";
    EXPECT_FALSE(QFileInfo::exists(conf) || QFileInfo(conf).isSymLink());
    EXPECT_EQ(QDir(update).entryList({QStringLiteral("update.conf.damaged-*")}, QDir::AllEntries | QDir::System).size(),
              1);
    EXPECT_EQ(program->Said().size(), 1) << program->Said().join(u'|').toStdString();
    Quit(*program);
  }
  EXPECT_EQ(LogRows(QStringLiteral("update.conf")).size(), cases.size()) << "each in the log";
}

// A returning user whose data cannot be reached is told why, and never sees the first-start
// pages over it.
TEST_F(ProgramStartTest, WithoutAUsableDatabaseTheProgramSaysWhyAndEndsWithStatusOne) {
  struct TCase {
    const char* Name;
    std::function<bool()> Prepare;
    std::vector<std::string> Env;
    std::vector<std::string> Launcher;
  };
  const QString data = AppFolder() + QStringLiteral("Data/");
  // A home so deep that the database's path is longer than SQLite takes (512 bytes).
  QString deepHome = QDir::tempPath() + QStringLiteral("/deep");
  for (int i = 0; i < 60; ++i) deepHome += QStringLiteral("/目录目录目录");
  const std::vector<TCase> cases = {
      {"AppData.db is a folder", [&] { return QDir().mkpath(data + QStringLiteral("AppData.db")); }, {}, {}},
      {"a path too long",
       [&] { return QDir().mkpath(deepHome + QStringLiteral("/Documents")); },
       {"HOME=" + deepHome.toStdString()},
       {}},
      // No file may grow past one block, as on a full disk: SQLite cannot make its tables.
      {"a full disk at a first start", [] { return true; }, {}, {"sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    ASSERT_TRUE(c.Prepare());
    auto program = Program::Start({}, c.Env, c.Launcher);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Wait(), 1);
    const QStringList said = program->Said();
    ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("系统异常，无法访问数据库！"))) << said.first().toStdString();
    EXPECT_FALSE(WindowPublished()) << "no window came up";
  }
  QDir(QDir::tempPath() + QStringLiteral("/deep")).removeRecursively();
}

TEST_F(ProgramStartTest, ADamagedDatabaseIsSetAsideAndSaid) {
  ASSERT_TRUE(QDir().mkpath(AppFolder() + QStringLiteral("Data")));
  QFile junk(AppFolder() + QStringLiteral("Data/AppData.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(8192, 'x'));
  junk.close();
  auto program = StartUp();
  ASSERT_TRUE(program);
  const QStringList said = program->Said();
  ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("AppData.db.damaged-"))) << said.first().toStdString();
  Quit(*program);
  EXPECT_EQ(LogRows(QStringLiteral("AppData.db.damaged-")).size(), 1);
}

// A logout sends SIGTERM and SIGHUP, often more than once: the end, once begun, runs to its
// end with status 0 and every database closed.
TEST_F(ProgramStartTest, FurtherSignalsDuringTheEndAreAbsorbed) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto program = StartUp();
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->Signal(SIGTERM));
    std::optional<int> status;
    for (int sent = 0; !status && sent < 20000; ++sent) {
      program->Signal(sent % 2 == 0 ? SIGHUP : SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      status = program->Wait(0ms);
    }
    if (!status) status = program->Wait();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFileInfo::exists(MasterDatabase() + QStringLiteral("-wal"))) << "the end sequence ran whole";
  }
}

// The machine going to sleep: the program holds logind's delay lock, writes its statistics
// when the sleep is announced and only then lets the machine sleep; it holds the lock again
// once the machine woke.
TEST_F(ProgramStartTest, BeforeTheMachineSleepsTheStatisticsAreWritten) {
  const auto bus = SessionBus::Start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  const auto logind = FakeLogind::Start(bus->Address());
  ASSERT_TRUE(logind) << "the logind double did not start";
  auto program = Program::Start({}, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus->Address()});
  ASSERT_TRUE(program);
  ASSERT_TRUE(WaitUntil([] { return WindowPublished(); }));
  const std::string lock = "Inhibit sleep|伏案宝|正在保存统计数据|delay";
  EXPECT_EQ(logind->Line(), lock);
  const int64_t before = ComputerTime();
  logind->Sleep();
  EXPECT_EQ(logind->Line(), "Released");
  EXPECT_GT(ComputerTime(), before) << "written before the machine was let sleep";
  logind->Wake();
  EXPECT_EQ(logind->Line(), lock);
  Quit(*program);
}

// Twenty starts at once: exactly one goes on, every other one brings it forward and ends with
// status 0. Done a few times over.
TEST_F(ProgramStartTest, OfTwentyStartsAtOnceExactlyOneRuns) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    std::vector<std::unique_ptr<Program>> starts;
    for (int i = 0; i < 20; ++i) {
      starts.push_back(Program::Start());
      ASSERT_TRUE(starts.back());
    }
    // The ones that end, end by themselves; the one that runs publishes its window.
    ASSERT_TRUE(WaitUntil(
        [&] {
          int running = 0;
          for (auto& start : starts) running += start->Wait(0ms).has_value() ? 0 : 1;
          return running <= 1 && WindowPublished();
        },
        180s));
    std::vector<Program*> running;
    for (auto& start : starts) {
      const auto status = start->Wait(0ms);
      if (!status) {
        running.push_back(start.get());
      } else {
        EXPECT_EQ(*status, 0) << start->Said().join(u'|').toStdString();
      }
    }
    ASSERT_EQ(running.size(), 1u) << "instances running side by side";
    Quit(*running.front());
  }
}

}  // namespace
}  // namespace ybc::test
