// The network stack is loaded when a task first needs it and let go when the work is done:
// a host linking the framework as the program does reports what it has mapped.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

#include "child_process.h"
#include "http_test_server.h"

namespace {

// The host's line for a step, without the step's name; empty when it printed none.
QString Step(const QStringList& lines, const QString& step) {
  const QString prefix = step + QStringLiteral(":");
  for (const QString& line : lines) {
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed();
  }
  return QStringLiteral("(missing)");
}

TEST(NetworkOnDemandTest, NothingOfTheStackIsMappedUntilATaskFetchesAndItGoesAfterwards) {
  ybc::test::HttpTestServer server;
  server.Server().Get("/doc", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"a":"fetched"})", "application/json; charset=utf-8");
  });
  server.Start();

  QTemporaryDir folder;
  const QString reportFile = folder.filePath(QStringLiteral("report.txt"));
  auto host = ybc::test::ChildProcess::Start({YBC_NETWORK_HOST, server.Url("/doc"), reportFile.toStdString()});
  ASSERT_TRUE(host);
  const std::optional<int> status = host->Wait(std::chrono::seconds(180));
  QFile report(reportFile);
  const QString output = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
  EXPECT_EQ(status, 0) << "the host's own messages are above; its report:\n" << output.toStdString();
  const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);

  EXPECT_EQ(Step(lines, QStringLiteral("start")), QString()) << "mapped once the services are up";
  EXPECT_EQ(Step(lines, QStringLiteral("fetched")), QStringLiteral("fetched"));
  // OpenSSL marks its libraries never to be unloaded once loaded (NODELETE), so only they may
  // stay; the network library, libcurl and libxml2 go.
  const QStringList released = Step(lines, QStringLiteral("released")).split(u' ', Qt::SkipEmptyParts);
  for (const char* gone : {"libYBCFrameworkNet.so", "libcurl.so", "libxml2.so"}) {
    EXPECT_FALSE(released.contains(QLatin1StringView(gone))) << gone << " still mapped: " << output.toStdString();
  }
  for (const QString& kept : released) {
    EXPECT_TRUE(kept == u"libssl.so" || kept == u"libcrypto.so") << kept.toStdString();
  }
}

}  // namespace
