// However a host process ends, the library tears itself down once, in order: the process
// exits with status 0, the log's last line is in the master database and no write-ahead log
// is left beside a database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "http_test_server.h"
#include "use_services.h"

namespace {

struct HostCase {
  const char* Name;
  const char* Program;
  const char* Argument;
};

class LibraryExitTest : public ::testing::TestWithParam<HostCase> {};

QString LastLogLine(const QString& master) {
  sqlite3* raw = nullptr;
  QString line;
  if (sqlite3_open_v2(master.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, "select LogText from YBC_LOG order by rowid desc limit 1", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(raw);
  return line;
}

TEST_P(LibraryExitTest, EndsCleanlyWithItsDataWritten) {
  // Each host gets documents of its own.
  const QString home = QDir::homePath() + QStringLiteral("/") + QString::fromUtf8(GetParam().Name);
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")));
  std::vector<std::string> arguments{GetParam().Program};
  if (GetParam().Argument) arguments.emplace_back(GetParam().Argument);
  auto host = ybc::test::ChildProcess::Start(arguments, {"HOME=" + home.toStdString()});
  ASSERT_TRUE(host);
  EXPECT_EQ(host->Wait(std::chrono::seconds(60)), 0) << "the host's own messages are above";

  // Looked at before the log is read: a reader leaves a write-ahead log of its own.
  const QString base = home + QStringLiteral("/Documents/") + QString::fromUtf16(u"澄石工作室/");
  ASSERT_TRUE(QFile::exists(base + QStringLiteral("exit-host/Data/AppData.db")));
  QDirIterator files(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    EXPECT_FALSE(file.endsWith(QStringLiteral("-wal"))) << file.toStdString() << " was left behind";
  }
  EXPECT_EQ(LastLogLine(base + QStringLiteral("Data/Master.db")), QString::fromUtf16(ybc::test::kLastLogLine));
}

INSTANTIATE_TEST_SUITE_P(Hosts, LibraryExitTest,
                         ::testing::Values(HostCase{"LoadedThenExit", YBC_HOST_LOADED, "exit"},
                                           HostCase{"LoadedThenUnloaded", YBC_HOST_LOADED, "dlclose"},
                                           HostCase{"LinkedAtLoadTime", YBC_HOST_LINKED, nullptr}),
                         [](const auto& host) { return std::string(host.param.Name); });

// A host quits while a task downloads a body that never ends: the end sequence stops the task
// and waits for its worker, so the process ends at once and cleanly, and after dlclose no
// worker is left running in the unloaded library.
class QuitDuringDownloadTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    FServer.Server().Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
      ++FRequests;
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !FRelease && sink.write("x", 1);
      });
    });
    FServer.Start();
  }
  void TearDown() override {
    FRelease = true;
    FServer.Stop();
  }

  ybc::test::HttpTestServer FServer;
  std::atomic<int> FRequests{0};
  std::atomic<bool> FRelease{false};
};

TEST_P(QuitDuringDownloadTest, EndsPromptlyAndCleanly) {
  auto host = ybc::test::ChildProcess::Start({YBC_HOST_DOWNLOAD, FServer.Url("/endless"), GetParam()});
  ASSERT_TRUE(host);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FRequests == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(FRequests.load(), 1) << "the download never started";

  const auto quit = std::chrono::steady_clock::now();
  ASSERT_TRUE(host->Signal(SIGUSR1));
  EXPECT_EQ(host->Wait(std::chrono::seconds(60)), 0) << "the host's own messages are above";
  const auto took = std::chrono::steady_clock::now() - quit;
  // The worker notices its stop within about a second; unloading waits at most 5 s for it.
  EXPECT_LT(took, std::chrono::seconds(GetParam() == std::string("dlclose") ? 5 + 2 : 5));
}

INSTANTIATE_TEST_SUITE_P(Hosts, QuitDuringDownloadTest, ::testing::Values("exit", "dlclose"),
                         [](const auto& host) { return std::string(host.param); });

}  // namespace
