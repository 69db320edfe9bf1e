// Opening an address in the browser through a stand-in for the desktop's opener on the PATH.
#include "platform/browser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "core_application.h"

namespace {

using namespace std::chrono_literals;

class OpenInBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ybc::test::EnsureCoreApplication();
    FPath = qgetenv("PATH");
  }
  void TearDown() override { qputenv("PATH", FPath); }

  // xdg-open on the PATH, running script; it leaves the address it got in a file.
  void Opener(const QString& script) {
    QFile file(Folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + Folder.filePath(QStringLiteral("got")) + "'\n" + script + "\n")
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", Folder.path().toLocal8Bit());
  }
  // What done was told, waiting as long as the limit allows.
  std::optional<bool> Open(std::chrono::milliseconds patience, std::chrono::milliseconds limit = 20s) {
    std::optional<bool> told;
    int calls = 0;
    platform::OpenInBrowser(
        QStringLiteral("https://www.chengshi.example/help?a=1&b=$(x)"),
        [&](bool opened) {
          told = opened;
          ++calls;
        },
        patience);
    ybc::test::PumpUntil([&] { return told.has_value(); }, limit);
    ybc::test::PumpFor(300ms);
    EXPECT_LE(calls, 1) << "told once";
    return told;
  }
  QString Got() const {
    QFile file(Folder.filePath(QStringLiteral("got")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir Folder;
  QByteArray FPath;
};

TEST_F(OpenInBrowserTest, TheOpenersEndTellsWhetherABrowserTookTheAddress) {
  struct TCase {
    const char* Script;
    bool Opened;
  };
  // xdg-open exits 3 when no tool can open the address, 4 when the one it found failed.
  const TCase cases[] = {{"exit 0", true}, {"exit 3", false}, {"exit 4", false}, {"kill -9 $$", false}};
  for (const TCase& c : cases) {
    Opener(QLatin1String(c.Script));
    EXPECT_EQ(Open(platform::kBrowserPatience), std::optional<bool>(c.Opened)) << c.Script;
    EXPECT_EQ(Got(), QStringLiteral("https://www.chengshi.example/help?a=1&b=$(x)")) << "one argument, as it is";
  }
}

TEST_F(OpenInBrowserTest, AnOpenerStillRunningAfterThePatienceCountsAsOpened) {
  // It would end with a failure, but only after the patience of 300 ms.
  Opener(QStringLiteral("/bin/sleep 3; exit 4"));
  EXPECT_EQ(Open(300ms), std::optional<bool>(true));
}

TEST_F(OpenInBrowserTest, NoOpenerOnThePathIsNoBrowser) {
  qputenv("PATH", Folder.path().toLocal8Bit());
  EXPECT_EQ(Open(platform::kBrowserPatience), std::optional<bool>(false));
}

}  // namespace
