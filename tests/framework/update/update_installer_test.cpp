// The start-time update step with real packages from scripts/make-update-package.sh; this
// test program's own version record says 1.0.0.5.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>

#include "archive/seven_zip.h"
#include "core/utils.h"
#include "package_builder.h"
#include "update/update_installer.h"
#include "update/update_package.h"

namespace {

using ybc::ComPtr;

// Stands in for one started process: the test's StartProgram service records the file and
// arguments here instead of running anything.
struct Launch {
  QString File;
  QStringList Arguments;
};

// Returns the permission bits of the path, masked with 07777 so the setuid, setgid and sticky bits
// are kept and the file type is dropped, or -1 when stat fails; a folder made with 0700 yields
// 0700.
int ModeOf(const QString& path) {
  struct stat status {};
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Lists folders in the system temporary folder, hidden ones too, whose names start with
// "ybc-update-"; tests use an empty result to show that nothing was extracted or that the
// extraction folder was removed.
QStringList ExtractionFolders() {
  return QDir(QDir::tempPath()).entryList({QStringLiteral("ybc-update-*")}, QDir::Dirs | QDir::Hidden);
}

class UpdateInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path holds non-ASCII characters and ends with a slash, so file names are appended to it
    // directly everywhere below.
    FUpdateFolder = FRoot.path() + QStringLiteral("/伏案宝/Update/");
    ASSERT_TRUE(QDir().mkpath(FUpdateFolder));
    // Clears extraction folders left by earlier runs so that the later emptiness checks on
    // ExtractionFolders see only this test's effects.
    for (const QString& folder : ExtractionFolders()) QDir(QDir::tempPath() + "/" + folder).removeRecursively();
  }

  // Puts a built package and its signature into the update folder, with update.conf.
  void Stage(const QString& built, const QString& version, const QString& required, const QString& execute) {
    // Both copies are removed first because QFile::copy does not overwrite an existing file, and a
    // case may stage the same package twice.
    const QString name = QFileInfo(built).fileName();
    QFile::remove(FUpdateFolder + name);
    QFile::remove(FUpdateFolder + name + ".sig");
    ASSERT_TRUE(QFile::copy(built, FUpdateFolder + name));
    ASSERT_TRUE(QFile::copy(built + ".sig", FUpdateFolder + name + ".sig"));
    WriteConf(version, required, FUpdateFolder + name, execute);
  }
  // Inserts the four values verbatim with QString::arg and separates the members with CRLF, so
  // "package" should be a path that needs no JSON escaping.
  void WriteConf(const QString& version, const QString& required, const QString& package, const QString& execute) {
    ybc::SaveDescriptionText(FUpdateFolder + "update.conf",
                             QStringLiteral("{\"version\":\"%1\",\r\n \"required\":\"%2\",\r\n \"package\":\"%3\",\r\n "
                                            "\"execute\":\"%4\"}")
                                 .arg(version, required, package, execute));
  }

  // Each call builds a new installer with real utils and 7-Zip, the fixture publisher's key, and
  // StartProgram and Report replaced by recorders; StartProgram always reports success, so a
  // launch never fails here. The result is the installer's answer to whether the start goes on.
  bool Run(bool continueStart = true) {
    ybc::TYBCUpdateInstaller::Services services;
    services.Utils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
    services.NewSevenZip = [] { return ybc::MakeObject<TYBCSevenZip, IYBCSevenZip>(); };
    services.PublisherKey = ybc::TYBCPublisherKey(FPublisher.PublicPem());
    services.StartProgram = [this](const QString& file, const QStringList& arguments) {
      FLaunches.push_back({file, arguments});
      return true;
    };
    services.Report = [this](const QString& line) { FReports.push_back(line); };
    ybc::TYBCUpdateInstaller installer(std::move(services));
    return installer.Run(FUpdateFolder, continueStart);
  }

  bool Exists(const QString& name) const { return QFileInfo::exists(FUpdateFolder + name); }

  QTemporaryDir FRoot;
  QString FUpdateFolder;
  ybc::test::TestKeyPair FPublisher;
  // Members are initialised in declaration order, so FRoot already exists when the builder takes
  // its path.
  ybc::test::PackageBuilder FBuilder{FRoot.path()};
  std::vector<Launch> FLaunches;
  QStringList FReports;
};

TEST_F(UpdateInstallerTest, NewerPackageIsExtractedPrivatelyAndItsInstallerStarted) {
  Stage(FBuilder.Build("1.0.0.9", FPublisher), "1.0.0.9", "1.0.0.0", "setup-1.0.0.9.sh");
  for (bool otherInstance : {false, true}) {
    SCOPED_TRACE(otherInstance ? "another instance runs" : "first instance");
    // The first pass removed the staged package, signature and description, so the second pass
    // must stage them again.
    if (otherInstance) Stage(FBuilder.Build("1.0.0.9", FPublisher), "1.0.0.9", "1.0.0.0", "setup-1.0.0.9.sh");
    FLaunches.clear();
    EXPECT_FALSE(Run(!otherInstance));
    ASSERT_EQ(FLaunches.size(), 1u);
    EXPECT_EQ(FLaunches[0].Arguments, (QStringList{"/SILENT", "/SP-"}));
    const QFileInfo installer(FLaunches[0].File);
    EXPECT_EQ(installer.fileName(), "setup-1.0.0.9.sh");
    EXPECT_TRUE(installer.isExecutable());
    const QString folder = installer.absolutePath();
    // The extraction folder sits directly inside the temporary folder, not within the update
    // folder.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("ybc-update-"));
    // 0700 gives the owner alone read, write and enter rights.
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_FALSE(Exists("update.conf"));
    EXPECT_FALSE(Exists("YBOffice-1.0.0.9.7z"));
    EXPECT_FALSE(Exists("YBOffice-1.0.0.9.7z.sig"));
  }
}

TEST_F(UpdateInstallerTest, NothingHappensUnlessNewerThanRunningAndRequiredOlder) {
  const QString built = FBuilder.Build("1.0.0.9", FPublisher);
  struct Case {
    const char* Version;
    const char* Required;
    const char* Execute;
  };
  for (const Case& c : {Case{"1.0.0.9", "1.0.0.5", "setup-1.0.0.9.sh"}, Case{"1.0.0.5", "1.0.0.0", "setup-1.0.0.9.sh"},
                        Case{"1.0.0.4", "1.0.0.0", "setup-1.0.0.9.sh"}, Case{"1.0.0.9", "1.0.0.0", ""}}) {
    SCOPED_TRACE(std::string(c.Version) + " " + c.Required + " " + c.Execute);
    Stage(built, c.Version, c.Required, c.Execute);
    EXPECT_TRUE(Run());
    EXPECT_TRUE(FLaunches.empty());
    EXPECT_TRUE(Exists("update.conf"));
    EXPECT_TRUE(Exists("YBOffice-1.0.0.9.7z"));
  }
  // Without update.conf, Run hands continueStart back unchanged: true gives true and false gives
  // false.
  QFile::remove(FUpdateFolder + "update.conf");
  EXPECT_TRUE(Run()) << "no update.conf";
  EXPECT_FALSE(Run(false)) << "continueStart keeps its value";
  EXPECT_TRUE(FLaunches.empty());
}

// Whatever lies there as update.conf, the start goes on; what cannot be read is set aside
// beside it, kept for a look, and said.
TEST_F(UpdateInstallerTest, ADamagedDescriptionIsSetAsideAndTheStartGoesOn) {
  const QString built = FBuilder.Build("1.0.0.9", FPublisher);
  const QString conf = FUpdateFolder + "update.conf";
  const auto write = [&](const QByteArray& bytes) {
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  // A valid description; half of it makes the "cut off" case, and with 2 MiB of spaces appended it
  // makes the "too large" case.
  const QByteArray good = R"({"version":"1.0.0.9","required":"1.0.0.0","package":")" +
                          QFile::encodeName(FUpdateFolder) + R"(YBOffice-1.0.0.9.7z","execute":"setup-1.0.0.9.sh"})";
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  };
  const std::vector<Case> cases = {
      {"version of two fields", [&] { Stage(built, "1.0", "1.0.0.0", "setup-1.0.0.9.sh"); }},
      {"required of letters", [&] { Stage(built, "1.0.0.9", "one", "setup-1.0.0.9.sh"); }},
      {"empty", [&] { write({}); }},
      {"not JSON", [&] { write("version=1.0.0.9"); }},
      {"cut off", [&] { write(good.left(good.size() / 2)); }},
      {"too large", [&] { write(good + QByteArray(2 * 1024 * 1024, ' ')); }},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(conf + "/inside")); }},
      {"a link to a device", [&] { ASSERT_TRUE(QFile::link("/dev/null", conf)); }},
  };
  // Every case must end the same way: the start goes on, update.conf is moved to a single
  // update.conf.damaged-* entry, and one report names both paths.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // QDir::System makes the listing include the link to /dev/null, which would otherwise be
    // missing from it.
    for (const QString& old : QDir(FUpdateFolder).entryList({"update.conf*"}, QDir::AllEntries | QDir::System)) {
      const QFileInfo entry(FUpdateFolder + old);
      // A link to a folder is removed as a link, so removeRecursively never walks through it.
      if (entry.isDir() && !entry.isSymLink()) {
        QDir(entry.filePath()).removeRecursively();
      } else {
        QFile::remove(entry.filePath());
      }
    }
    FReports.clear();
    c.Prepare();
    EXPECT_TRUE(Run());
    EXPECT_TRUE(FLaunches.empty());
    EXPECT_FALSE(Exists("update.conf")) << "nothing in the way of the next start";
    const QStringList aside = QDir(FUpdateFolder).entryList({"update.conf.damaged-*"}, QDir::AllEntries | QDir::System);
    EXPECT_EQ(aside.size(), 1) << "kept beside it";
    ASSERT_EQ(FReports.size(), 1);
    EXPECT_TRUE(FReports.first().contains(conf)) << FReports.first().toStdString();
    if (!aside.isEmpty()) {
      EXPECT_TRUE(FReports.first().contains(aside.first())) << FReports.first().toStdString();
    }
    // A second start adds no report, which shows the damaged file really left the update.conf
    // name.
    EXPECT_TRUE(Run()) << "and the next start finds nothing waiting";
    EXPECT_EQ(FReports.size(), 1);
  }
}

// A named pipe would keep the start waiting for a writer for ever.
TEST_F(UpdateInstallerTest, APipeForADescriptionIsNeverOpened) {
  const QString conf = FUpdateFolder + "update.conf";
  // The pipe takes the description's name, and the open writer below means a reader would block
  // instead of seeing end of file.
  ASSERT_EQ(mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
  // A writer that never writes: a reader of the pipe would wait for it.
  const int writer = open(QFile::encodeName(conf).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // Run goes on another thread so the test can give up after 10 seconds instead of hanging with
  // it.
  auto start = std::async(std::launch::async, [this] { return Run(); });
  const bool ended = start.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  close(writer);  // lets a start stuck on it end, so that the test does
  ASSERT_TRUE(ended) << "the start waited on the pipe";
  EXPECT_TRUE(start.get());
  EXPECT_FALSE(Exists("update.conf"));
  // The pipe is treated like any damaged description: moved off the name and reported once.
  EXPECT_EQ(FReports.size(), 1);
}

// In each case the package and its signature are deleted and nothing is extracted.
TEST_F(UpdateInstallerTest, PackageNotFromThePublisherIsDiscardedUnopened) {
  const ybc::test::TestKeyPair stranger;
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  };
  const std::vector<Case> cases = {
      {"wrong signer", [&] { Stage(FBuilder.Build("1.0.0.9", stranger), "1.0.0.9", "1.0.0.0", "setup-1.0.0.9.sh"); }},
      {"tampered",
       [&] {
         Stage(FBuilder.Build("1.0.0.9", FPublisher), "1.0.0.9", "1.0.0.0", "setup-1.0.0.9.sh");
         QFile package(FUpdateFolder + "YBOffice-1.0.0.9.7z");
         ASSERT_TRUE(package.open(QIODevice::ReadWrite));
         package.seek(40);
         // Reads the byte at offset 40 and writes it back with bit 0x20 flipped, for example 0x41
         // becoming 0x61, so the package differs from the signed bytes by one bit.
         char byte = 0;
         package.getChar(&byte);
         package.seek(40);
         package.putChar(char(byte ^ 0x20));
       }},
      {"no signature",
       [&] {
         Stage(FBuilder.Build("1.0.0.9", FPublisher), "1.0.0.9", "1.0.0.0", "setup-1.0.0.9.sh");
         QFile::remove(FUpdateFolder + "YBOffice-1.0.0.9.7z.sig");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Prepare();
    EXPECT_TRUE(Run());
    EXPECT_TRUE(FLaunches.empty());
    // No extraction folder shows the signature was checked before the archive was opened.
    EXPECT_TRUE(ExtractionFolders().isEmpty()) << "nothing was extracted";
    EXPECT_FALSE(Exists("update.conf"));
    EXPECT_FALSE(Exists("YBOffice-1.0.0.9.7z"));
    EXPECT_FALSE(Exists("YBOffice-1.0.0.9.7z.sig"));
  }
}

TEST_F(UpdateInstallerTest, InstallerThatFailsItsChecksIsNotStarted) {
  const ybc::test::TestKeyPair stranger;
  struct Case {
    const char* Name;
    QString Built;
    QString Execute;
  };
  // The trailing underscore is needed because unsigned is a C++ keyword.
  const QString unsigned_ = FBuilder.Build("1.0.0.9", FPublisher, {"--unsigned-installer"});
  // Signed by someone else, in a package the publisher signed.
  const QString foreign = FBuilder.Build("1.0.0.9", stranger);
  // The new outer signature lets the package check pass, so only the check on the installer inside
  // it can refuse the launch.
  FPublisher.SignFile(foreign);
  const QString good = FBuilder.Build("1.0.0.9", FPublisher);
  // After a good package check, each execute name must be refused: names with a folder part, a
  // parent reference, a drive prefix, a lone dot, or a name absent from the archive.
  const std::vector<Case> cases = {
      {"unsigned installer", unsigned_, "setup-1.0.0.9.sh"},
      {"installer signed by another", foreign, "setup-1.0.0.9.sh"},
      {"folder part", good, "sub/setup-1.0.0.9.sh"},
      {"parent folder", good, "../setup-1.0.0.9.sh"},
      {"drive", good, "C:setup-1.0.0.9.sh"},
      {"dot", good, "."},
      {"not in the archive", good, "setup.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Stage(c.Built, "1.0.0.9", "1.0.0.0", c.Execute);
    EXPECT_TRUE(Run());
    EXPECT_TRUE(FLaunches.empty());
    EXPECT_FALSE(Exists("update.conf"));
    EXPECT_FALSE(Exists("YBOffice-1.0.0.9.7z"));
    // The extraction folder made for the check is removed again when the installer is refused.
    EXPECT_TRUE(ExtractionFolders().isEmpty()) << "the extraction folder is removed";
  }
}

// A publisher-signed file that 7-Zip cannot open leaves update.conf and the package in place for
// the next start, and no extraction folder remains.
TEST_F(UpdateInstallerTest, SignedFileThatIsNotAnArchiveStaysForTheNextStart) {
  const QString package = FUpdateFolder + "YBOffice-1.0.0.9.7z";
  QFile file(package);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a 7z archive");
  file.close();
  // Signing makes the signature check pass, so the failure can only come from opening the archive.
  FPublisher.SignFile(package);
  WriteConf("1.0.0.9", "1.0.0.0", package, "setup-1.0.0.9.sh");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(FLaunches.empty());
  EXPECT_TRUE(Exists("update.conf"));
  EXPECT_TRUE(Exists("YBOffice-1.0.0.9.7z"));
  EXPECT_TRUE(ExtractionFolders().isEmpty());
}

TEST_F(UpdateInstallerTest, PackageOutsideTheUpdateFolderIsNeitherOpenedNorDeleted) {
  const QString built = FBuilder.Build("1.0.0.9", FPublisher);
  // The first path lies outside the update folder. The second reaches the update folder through
  // "..", and no package was staged there.
  for (const QString& package : {built, FUpdateFolder + "../Update/YBOffice-1.0.0.9.7z"}) {
    SCOPED_TRACE(package.toStdString());
    WriteConf("1.0.0.9", "1.0.0.0", package, "setup-1.0.0.9.sh");
    EXPECT_TRUE(Run());
    EXPECT_TRUE(FLaunches.empty());
    EXPECT_FALSE(Exists("update.conf"));
    // The built package outside the update folder survives even though update.conf is removed.
    EXPECT_TRUE(QFileInfo::exists(built));
    EXPECT_TRUE(ExtractionFolders().isEmpty());
  }
}

}  // namespace
