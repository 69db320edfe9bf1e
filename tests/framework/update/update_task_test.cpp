// The update worker against a local update server; this test program's own version record
// says 1.0.0.0.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "base/text.h"
#include "core/clock.h"
#include "core/utils.h"
#include "data/data.h"
#include "task_test_support.h"
#include "test_callback.h"
#include "update/update_task.h"
#include "update_server.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::test::IsArmed;
using ybc::test::PollOnce;
using ybc::test::PumpUntil;
using ybc::test::TestCallback;

// The first check is due after 600000 ms (10 minutes) and later ones after 86400000 ms (24 hours).
constexpr uint32_t kFirstWait = 600000;
constexpr uint32_t kLaterWait = 86400000;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // An unreadable or missing file gives empty bytes, so a comparison with expected content simply
  // fails.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QString Text(IYBCData& data, const char16_t* name) {
  BStr value;
  ybc::Check(data.GetString(BStr(name), value.Out()));
  return ybc::FromBStr(value.Get());
}

// Download folders left in the temporary folder.
QStringList DownloadLeftovers() {
  // AllEntries also lists plain files, so a file left by a download is found as well as a folder.
  return QDir(QDir::tempPath()).entryList({QStringLiteral("ybc-download-*")}, QDir::AllEntries | QDir::Hidden);
}

class UpdateTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ybc::test::EnsureMainLoop();
    FCallback = ybc::MakeObject<TestCallback, TestCallback>(ybc::CreateData());
    FUpdateFolder = FRoot.path() + QStringLiteral("/伏案宝/Update/");
    // The index maps application id "1003" to the URL of its description; Describe fills that
    // description per test.
    FServer.Put("/update/update.conf", QByteArray(R"({"1003":")") + FServer.Url("/app/1003.json").toUtf8() + "\"}");
  }
  void TearDown() override {
    // The task may never have been made; JoinWorkers then waits for any worker thread still
    // running.
    if (FTask) FTask->Stop();
    ybc::test::JoinWorkers();
  }

  // Publishes a package with its signature and gives its description entry.
  QByteArray Package(const QString& version, const QString& required, const std::string& path, const QByteArray& bytes,
                     const ybc::test::TestKeyPair& signer) {
    FServer.Put(path, bytes);
    FServer.Put(path + ".sig", signer.Sign(bytes));
    return Entry(version, required, FServer.Url(path));
  }
  // Every entry names "setup.sh" as its installer; the task test never runs it.
  static QByteArray Entry(const QString& version, const QString& required, const QString& package) {
    return QStringLiteral(R"({"version":"%1","required":"%2","package":"%3","execute":"setup.sh"})")
        .arg(version, required, package)
        .toUtf8();
  }
  // The update member can be one entry or a JSON array of entries tried in order.
  void Describe(const QByteArray& update) { FServer.Put("/app/1003.json", "{\"update\":" + update + "}"); }

  // The callback's data gives the task its type, the index URL and both waits; the clock and the
  // task share FTicks, so time moves only when a test advances it.
  ComPtr<TYBCUpdateTask> MakeTask(const QString& updateFolder) {
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"type"), BStr(u"UPDATE")));
    ybc::Check(data.SetString(BStr(u"url"), ybc::QBStr(FServer.Url("/update/update.conf"))));
    ybc::Check(data.SetInt64(BStr(u"interval"), kFirstWait));
    ybc::Check(data.SetInt64(BStr(u"interval2"), kLaterWait));
    ybc::TYBCTaskServices services;
    services.Ticks = &FTicks;
    services.Clock = ybc::MakeObject<TYBCClock, IYBCClock>(FTicks);
    services.Utils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
    ybc::TYBCUpdateServices update;
    update.AppId = [] { return 1003; };
    update.UpdateFolder = [updateFolder] { return updateFolder; };
    update.PublisherKey = ybc::TYBCPublisherKey(FPublisher.PublicPem());
    FTask = ybc::MakeObject<TYBCUpdateTask, TYBCUpdateTask>(ComPtr<IYBCCallback>(FCallback.Get()), services, update);
    return FTask;
  }

  // Lets the first wait pass, polls and waits until the run has ended.
  void RunUpdate() {
    // A test that needs another update folder makes the task first, and this step then keeps it.
    if (!FTask) MakeTask(FUpdateFolder);
    // Polling one millisecond before the first wait ends must leave the task armed and no run
    // started.
    FTicks.Advance(kFirstWait - 1);
    PollOnce(*FTask);
    ASSERT_TRUE(IsArmed(*FTask)) << "due before its first wait";
    FTicks.Advance(1);
    ASSERT_EQ(FTask->MillisecondsUntilDue(), 0u) << "not due after its first wait";
    PollOnce(*FTask);
    // The run holds a reference until it ends; a notification leaves one in `task`.
    ASSERT_TRUE(PumpUntil([&] { return FTask->RefCount() == 1u + (FCallback->Count() > 0 ? 1u : 0u); }));
  }

  // The expected end after a run that finds nothing to take: no notification, the next check set a
  // day away, no description written and no download folder left.
  void ExpectQuietEnd() {
    EXPECT_EQ(FCallback->Count(), 0);
    EXPECT_TRUE(IsArmed(*FTask));
    EXPECT_EQ(FTask->MillisecondsUntilDue(), kLaterWait);
    EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "update.conf"));
    EXPECT_TRUE(DownloadLeftovers().isEmpty()) << DownloadLeftovers().join(u' ').toStdString();
  }

  // A manual tick source starting at 1000, so the wait is counted from there.
  platform::ManualTickSource FTicks{1000};
  QTemporaryDir FRoot;
  QString FUpdateFolder;
  ybc::test::TestKeyPair FPublisher;
  ybc::test::UpdateServer FServer;
  ComPtr<TestCallback> FCallback;
  ComPtr<TYBCUpdateTask> FTask;
};

TEST_F(UpdateTaskTest, NewerPackageIsStoredDescribedAndNotifiedOnce) {
  const QByteArray bytes("package bytes 1.1");
  Describe(Package("1.1.0.0", "0.9.0.0", "/pkg/YBOffice-1.1.0.0.7z", bytes, FPublisher));
  RunUpdate();
  ASSERT_EQ(FCallback->Count(), 1);
  EXPECT_EQ(ReadFile(FUpdateFolder + "YBOffice-1.1.0.0.7z"), bytes);
  EXPECT_EQ(ReadFile(FUpdateFolder + "YBOffice-1.1.0.0.7z.sig"), FPublisher.Sign(bytes));

  const QByteArray conf = ReadFile(FUpdateFolder + "update.conf");
  // The stored description has no byte-order mark and uses CRLF line breaks.
  EXPECT_TRUE(conf.startsWith("{\"")) << "no byte-order mark";
  EXPECT_TRUE(conf.contains("\r\n"));
  ComPtr<IYBCData> read = ybc::CreateData();
  ybc::Check(read->SetText(ybc::QBStr(QString::fromUtf8(conf))));
  EXPECT_EQ(Text(*read, u"version"), "1.1.0.0");
  EXPECT_EQ(Text(*read, u"required"), "0.9.0.0");
  EXPECT_EQ(Text(*read, u"execute"), "setup.sh");
  EXPECT_EQ(Text(*read, u"package"), FUpdateFolder + "YBOffice-1.1.0.0.7z");

  EXPECT_EQ(FCallback->Int64(u"interval"), kFirstWait) << "nothing but `task` is written into the callback's data";
  EXPECT_TRUE(IsArmed(*FTask));
  EXPECT_EQ(FTask->MillisecondsUntilDue(), kLaterWait);
  EXPECT_TRUE(DownloadLeftovers().isEmpty());
}

TEST_F(UpdateTaskTest, RequiredEqualToTheOwnVersionIsNotSuitable) {
  Describe(Package("1.1.0.0", "1.0.0.0", "/pkg/a.7z", "bytes", FPublisher));
  RunUpdate();
  ExpectQuietEnd();
  EXPECT_EQ(FServer.Hits("/pkg/a.7z"), 0);
}

TEST_F(UpdateTaskTest, FailingFirstPackageFallsBackToTheNextEntry) {
  const QByteArray second = Package("1.2.0.0", "0.9.0.0", "/pkg/b.7z", "second", FPublisher);
  Describe("[" + Entry("1.3.0.0", "0.9.0.0", FServer.Url("/pkg/missing.7z")) + "," + second + "]");
  RunUpdate();
  ASSERT_EQ(FCallback->Count(), 1);
  // The missing package is requested once and answered with 404, then the second entry is taken.
  EXPECT_EQ(FServer.Hits("/pkg/missing.7z"), 1);
  // The stored name is the last part of the package URL, here b.7z.
  EXPECT_EQ(ReadFile(FUpdateFolder + "b.7z"), "second");
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "missing.7z"));
  ComPtr<IYBCData> read = ybc::CreateData();
  ybc::Check(read->SetText(ybc::QBStr(QString::fromUtf8(ReadFile(FUpdateFolder + "update.conf")))));
  EXPECT_EQ(Text(*read, u"version"), "1.2.0.0");
  EXPECT_TRUE(DownloadLeftovers().isEmpty());
}

TEST_F(UpdateTaskTest, WaitingVersionCountsAsInstalled) {
  WriteFile(FUpdateFolder + "update.conf", R"({"version":"1.1.0.0","required":"0.9.0.0"})");
  Describe(Package("1.1.0.0", "0.9.0.0", "/pkg/a.7z", "bytes", FPublisher));
  RunUpdate();
  EXPECT_EQ(FCallback->Count(), 0);
  EXPECT_EQ(FServer.Hits("/pkg/a.7z"), 0);
  EXPECT_EQ(FTask->MillisecondsUntilDue(), kLaterWait);
}

TEST_F(UpdateTaskTest, PackageThatDoesNotVerifyIsRefused) {
  const ybc::test::TestKeyPair stranger;
  struct Case {
    const char* Name;
    std::function<void()> Publish;
  };
  const std::vector<Case> cases = {
      {"wrong signer", [&] { Describe(Package("1.1.0.0", "0.9.0.0", "/pkg/a.7z", "bytes", stranger)); }},
      {"tampered",
       [&] {
         Describe(Package("1.1.0.0", "0.9.0.0", "/pkg/a.7z", "bytes", FPublisher));
         // The bytes change after signing, so the served signature no longer matches them.
         FServer.Put("/pkg/a.7z", "bytez");
       }},
      {"unsigned",
       [&] {
         FServer.Put("/pkg/u.7z", "bytes");
         Describe(Entry("1.1.0.0", "0.9.0.0", FServer.Url("/pkg/u.7z")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Publish();
    // A new task per case makes RunUpdate start again from the first wait.
    FTask.Reset();
    RunUpdate();
    ExpectQuietEnd();
    EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "a.7z"));
    EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "u.7z"));
  }
}

TEST_F(UpdateTaskTest, RunsWithoutAnUpdateEndQuietly) {
  const QByteArray good = Package("1.1.0.0", "0.9.0.0", "/pkg/a.7z", "bytes", FPublisher);
  struct Case {
    const char* Name;
    std::function<void()> Serve;
  };
  const std::vector<Case> cases = {
      {"index empty", [&] { FServer.Put("/update/update.conf", ""); }},
      {"no entry for the application", [&] { FServer.Put("/update/update.conf", R"({"1004":"x"})"); }},
      {"description missing",
       [&] { FServer.Put("/update/update.conf", "{\"1003\":\"" + FServer.Url("/app/none.json").toUtf8() + "\"}"); }},
      {"no update member", [&] { FServer.Put("/app/1003.json", R"({"other":1})"); }},
      {"description never ends",
       [&] { FServer.Put("/update/update.conf", "{\"1003\":\"" + FServer.Url("/endless").toUtf8() + "\"}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from a good index and description and then breaks one thing.
    FServer.Put("/update/update.conf", "{\"1003\":\"" + FServer.Url("/app/1003.json").toUtf8() + "\"}");
    Describe(good);
    c.Serve();
    FTask.Reset();
    RunUpdate();
    ExpectQuietEnd();
  }
  // No case reached the package, not even the ones whose description was good.
  EXPECT_EQ(FServer.Hits("/pkg/a.7z"), 0);
}

// A failing check (here a malformed version) is tried again a day later, not only after the
// program restarts.
TEST_F(UpdateTaskTest, MalformedVersionEndsTheRunUntilTheNextDay) {
  struct Case {
    const char* Name;
    QByteArray Waiting;  // update.conf already in the update folder
    QByteArray Offered;
  };
  const std::vector<Case> cases = {
      {"offered 1.2", {}, Entry("1.2", "0.9.0.0", FServer.Url("/pkg/a.7z"))},
      {"required not a number", {}, Entry("1.2.0.0", "0.9.x.0", FServer.Url("/pkg/a.7z"))},
      {"waiting 1.1", R"({"version":"1.1"})", Entry("1.2.0.0", "0.9.0.0", FServer.Url("/pkg/a.7z"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clearing the folder keeps one case's waiting description from reaching the next.
    QDir(FUpdateFolder).removeRecursively();
    if (!c.Waiting.isEmpty()) WriteFile(FUpdateFolder + "update.conf", c.Waiting);
    Describe(c.Offered);
    FTask.Reset();
    RunUpdate();
    EXPECT_EQ(FCallback->Count(), 0);
    EXPECT_TRUE(IsArmed(*FTask));
    EXPECT_EQ(FTask->MillisecondsUntilDue(), kLaterWait);
    EXPECT_TRUE(DownloadLeftovers().isEmpty());
  }
  EXPECT_EQ(FServer.Hits("/pkg/a.7z"), 0);
}

TEST_F(UpdateTaskTest, BackslashesOfThePackagePathAreDoubledInTheFileAndReadBackSingle) {
  // The backslash sits in a folder name, so the stored package path contains one.
  const QString folder = FRoot.path() + QStringLiteral("/back\\slash/Update/");
  MakeTask(folder);
  Describe(Package("1.1.0.0", "0.9.0.0", "/pkg/a.7z", "bytes", FPublisher));
  RunUpdate();
  ASSERT_EQ(FCallback->Count(), 1);
  const QString text = QString::fromUtf8(ReadFile(folder + "update.conf"));
  // In C++ source this literal is back\\slash, so the JSON text holds two backslashes where the
  // path has one.
  EXPECT_TRUE(text.contains(QStringLiteral("back\\\\slash/Update/a.7z"))) << text.toStdString();
  ComPtr<IYBCData> read = ybc::CreateData();
  ybc::Check(read->SetText(ybc::QBStr(text)));
  EXPECT_EQ(Text(*read, u"package"), folder + "a.7z");
}

TEST_F(UpdateTaskTest, StopDuringThePackageDownloadLeavesNothingBehind) {
  Describe(Entry("1.1.0.0", "0.9.0.0", FServer.Url("/held/a.7z")));
  MakeTask(FUpdateFolder);
  // The whole first wait passes at once, and one poll starts the run.
  FTicks.Advance(kFirstWait);
  PollOnce(*FTask);
  // Stop is sent only after the server began the held response, so it falls during the download.
  ASSERT_TRUE(PumpUntil([&] { return FServer.HeldStarted(); }));
  ybc::Check(FTask->Stop());
  // A reference count back to 1 means the run has let go of the task.
  ASSERT_TRUE(PumpUntil([&] { return FTask->RefCount() == 1; })) << "the download did not end";
  EXPECT_EQ(FCallback->Count(), 0);
  // Unlike a quiet end, a stopped task is not set for another check.
  EXPECT_FALSE(IsArmed(*FTask));
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "update.conf"));
  EXPECT_FALSE(QFileInfo::exists(FUpdateFolder + "a.7z"));
  EXPECT_TRUE(DownloadLeftovers().isEmpty());
}

}  // namespace
