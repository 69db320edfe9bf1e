// The whole update as shipped: a local server offers a package built and signed by
// scripts/make-update-package.sh, the library's update task stores it and notifies, and a
// second start of a program built on the library installs it. The library under test has
// the test publisher key compiled in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "core_application.h"
#include "http_test_server.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::test::PumpUntil;
using ybc::test::TestCallback;

template <class I>
ComPtr<I> Query(int32_t kind) {
  ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), kind);
  return object.As<I>();
}

// A file that cannot be opened reads as an empty array, so the marker check stays false until the
// file is written.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  // The server starts before the script runs, because the script is given the server's URL as its
  // base URL. The package and update.conf are then served from FServerRoot.
  void SetUp() override {
    FServer.Server().set_mount_point("/", FServerRoot.path().toStdString());
    FServer.Start();
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(YBC_MAKE_UPDATE_PACKAGE,
                 {"--version", "1.1.0.0", "--required", "0.9.0.0", "--key", YBC_TEST_PUBLISHER_KEY, "--out",
                  FServerRoot.path(), "--base-url", QString::fromStdString(FServer.Url(""))});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0);

    FManager = Query<IYBCManager>(YBC_KIND_MANAGER);
    ASSERT_TRUE(FManager);
    YBCBool continueStart = YBC_FALSE;
    // This first start must be allowed to continue; the update folder is read only after
    // registering.
    ybc::Check(FManager->RegisterApplication(1003, BStr(u"伏案宝"), YBC_FALSE, nullptr, nullptr, YBC_FALSE, nullptr,
                                             &continueStart));
    ASSERT_TRUE(YBCToBool(continueStart));
    BStr folder;
    ybc::Check(FManager->GetUpdateFolder(folder.Out()));
    FUpdateFolder = QString::fromStdU16String(folder.Str());
  }

  // Starts the program's second instance; gives what it printed.
  QString SecondStart() {
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("YBC_INSTALLER_MARKER", Marker());
    start.setProcessEnvironment(environment);
    start.start(YBC_UPDATE_START, {});
    EXPECT_TRUE(start.waitForFinished(60000));
    EXPECT_EQ(start.exitCode(), 0);
    return QString::fromUtf8(start.readAllStandardOutput()).trimmed();
  }
  // Lives in the temporary server folder, so it is removed along with it.
  QString Marker() const { return FServerRoot.path() + "/installer-marker.txt"; }

  // Declared before FServer, so it is destroyed after the server has stopped serving from it.
  QTemporaryDir FServerRoot;
  ybc::test::HttpTestServer FServer;
  ComPtr<IYBCManager> FManager;
  QString FUpdateFolder;
};

TEST_F(UpdateEndToEndTest, ServerPackageIsStoredThenInstalledAtTheNextStart) {
  auto callback = ybc::MakeObject<TestCallback>(Query<IYBCData>(YBC_KIND_DATA));
  ybc::Check(callback->Data().SetString(BStr(u"type"), BStr(u"UPDATE")));
  ybc::Check(callback->Data().SetString(BStr(u"url"), BStr(FServer.Url("/update/update.conf"))));
  // A 1 ms first wait makes the check almost immediate, and the one-day second wait keeps it to
  // one notification during the test.
  ybc::Check(callback->Data().SetInt64(BStr(u"interval"), 1));
  ybc::Check(callback->Data().SetInt64(BStr(u"interval2"), 86400000));
  ybc::Check(FManager->SetUpdateCallback(callback.Get()));
  ASSERT_TRUE(PumpUntil([&] { return callback->Count() == 1; }, std::chrono::seconds(30)));
  // Clears the update callback right after the first notification.
  ybc::Check(FManager->SetUpdateCallback(nullptr));
  EXPECT_TRUE(QFileInfo::exists(FUpdateFolder + "update.conf"));
  // The stored package must be byte for byte the one the server offered.
  EXPECT_EQ(ReadFile(FUpdateFolder + "YBOffice-1.1.0.0.7z"),
            ReadFile(FServerRoot.path() + "/update/1003/YBOffice-1.1.0.0.7z"));

  // The second start does not continue, because it hands over to the installer.
  EXPECT_EQ(SecondStart(), "continueStart=false");
  // The installer may still be writing the marker after SecondStart returns, so the test waits for
  // its final newline.
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(Marker()).endsWith('\n'); }, std::chrono::seconds(30)));
  EXPECT_EQ(ReadFile(Marker()), "1.1.0.0\n/SILENT\n/SP-\n");
  // Installing removes the stored conf and package.
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "update.conf"));
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "YBOffice-1.1.0.0.7z"));

  // With the update used up, a third start goes on as usual.
  EXPECT_EQ(SecondStart(), "continueStart=true") << "the update was consumed";
}

TEST_F(UpdateEndToEndTest, TamperedStoredPackageRunsNothing) {
  const QString package = FServerRoot.path() + "/update/1003/YBOffice-1.1.0.0.7z";
  ASSERT_TRUE(QDir().mkpath(FUpdateFolder));
  QByteArray bytes = ReadFile(package);
  // Flipping one bit in the middle byte keeps the size but breaks the match with the copied
  // signature.
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
  QFile stored(FUpdateFolder + "YBOffice-1.1.0.0.7z");
  ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
  stored.write(bytes);
  stored.close();
  ASSERT_TRUE(QFile::copy(package + ".sig", FUpdateFolder + "YBOffice-1.1.0.0.7z.sig"));
  QFile conf(FUpdateFolder + "update.conf");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  // update.conf names the tampered package by its full path in the update folder.
  conf.write(QStringLiteral(R"({"version":"1.1.0.0","required":"0.9.0.0","package":"%1","execute":"setup-1.1.0.0.sh"})")
                 .arg(FUpdateFolder + "YBOffice-1.1.0.0.7z")
                 .toUtf8());
  conf.close();

  // A package that fails its check is not run: the start continues and no marker is written.
  EXPECT_EQ(SecondStart(), "continueStart=true");
  EXPECT_FALSE(QFileInfo::exists(Marker()));
  // The rejected conf and package are removed as well.
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "update.conf"));
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "YBOffice-1.1.0.0.7z"));
}

}  // namespace
