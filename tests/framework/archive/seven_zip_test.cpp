// Packing and unpacking 7z archives with the system's 7-Zip engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <thread>

#include "archive/seven_zip.h"
#include "core/registry.h"
#include "data/data.h"
#include "test_callback.h"

// Tests the 7-Zip archive object by packing and unpacking real folders under a temporary root per
// test, and cross-checks the results with the 7z command line tool. The fixture's Compress and
// Extract helpers use the shared FZip object or one passed in. They expect the call itself to
// return YBC_S_OK and report success through the separate ok flag. Tests compare sorted tree
// listings and file contents, and cover passwords, engines that fail to load, progress callbacks,
// and crafted archives with climbing paths, absolute paths or links. environ is declared so
// posix_spawnp can hand this process's environment to the child.
extern char** environ;

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using ybc::BStr;
using ybc::test::TestCallback;

// Runs the 7-Zip command line in folder and answers whether it succeeded.
bool RunSevenZip(const QString& folder, const std::vector<std::string>& args) {
  // argv[0] is "7z", and -bd (no progress indicator) is always added after the caller's arguments.
  std::vector<std::string> all{"7z"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("-bd");
  std::vector<char*> argv;
  // The char pointers borrow from the strings in all, so all must stay alive until the spawn has
  // happened.
  for (std::string& arg : all) argv.push_back(arg.data());
  // posix_spawnp needs a null-terminated argument vector.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs inside folder, so relative archive names and -o targets resolve there;
  // addchdir_np is a glibc extension.
  posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
  // Only stdout is discarded; stderr still reaches the test log.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "7z", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // waitpid is only reached if the spawn succeeded. A child killed by a signal, or one that exits
  // with any nonzero code, counts as failure.
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  // Parent folders are created first, so tests can write nested paths in one call.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A fatal assertion here leaves only this helper; the calling test keeps running and is marked
  // failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A missing file reads as "<missing>", which differs from an empty file's empty array; two
  // missing files still compare equal.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below folder, relative, with "/" after folders and "@" after links.
QStringList Tree(const QString& folder) {
  QStringList entries;
  // Hidden and System include dot files and broken links; NoDotAndDotDot leaves out "." and "..".
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QString name = QDir(folder).relativeFilePath(info.filePath());
    // The symlink test comes first because a link to a folder also reports isDir, so such a link
    // gets "@" and not "/".
    if (info.isSymLink())
      name += u'@';
    else if (info.isDir())
      name += u'/';
    entries.append(name);
  }
  // Sorting makes the comparison independent of iteration order.
  entries.sort();
  return entries;
}

class SevenZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing leftovers from an earlier run before recreating the root gives each test an empty
    // folder named after itself.
    FRoot = QDir::tempPath() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir(FRoot).removeRecursively();
    QDir().mkpath(FRoot);
  }

  QString Path(const QString& relative) const { return FRoot + "/" + relative; }

  bool Compress(const QString& archive, const QString& source, std::u16string_view password = u"",
                IYBCCallback* callback = nullptr, IYBCSevenZip* zip = nullptr) {
    // The returned code must be S_OK even when the operation fails; only ok carries the outcome.
    YBCBool ok = YBC_TRUE;
    EXPECT_EQ(
        (zip ? zip : FZip.Get())
            ->Compress(BStr(archive.toStdU16String()), BStr(source.toStdU16String()), BStr(password), callback, &ok),
        YBC_S_OK);
    return YBCToBool(ok);
  }
  bool Extract(const QString& archive, const QString& destination, std::u16string_view password = u"",
               IYBCCallback* callback = nullptr, IYBCSevenZip* zip = nullptr) {
    YBCBool ok = YBC_TRUE;
    EXPECT_EQ((zip ? zip : FZip.Get())
                  ->Extract(BStr(archive.toStdU16String()), BStr(destination.toStdU16String()), BStr(password),
                            callback, &ok),
              YBC_S_OK);
    return YBCToBool(ok);
  }

  // A small tree with a binary file large enough for several progress events.
  void MakeTree(const QString& folder) {
    // 3 << 20 is 3,145,728 bytes. Seed 7 makes the content repeatable, and filling size / 4 =
    // 786,432 words covers every byte. Random bytes barely compress, so the work stays large.
    QByteArray noise(3 << 20, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    WriteFile(folder + "/top.txt", "top");
    WriteFile(folder + "/empty.txt", "");
    WriteFile(folder + "/sub/noise.bin", noise);
    WriteFile(folder + "/sub/deep/leaf.txt", "leaf 中文");
  }

  QString FRoot;
  // The default-constructed object uses the engine the class finds by default; each test's fixture
  // gets its own.
  ybc::ComPtr<IYBCSevenZip> FZip = ybc::MakeObject<TYBCSevenZip, IYBCSevenZip>();
};

TEST_F(SevenZipTest, FolderTreeRoundTripsWithRelativePathsIntoANewFolderChain) {
  MakeTree(Path("source"));
  ASSERT_TRUE(Compress(Path("tree.7z"), Path("source")));
  // The command line tool sees the same relative paths.
  ASSERT_TRUE(RunSevenZip(FRoot, {"x", "tree.7z", "-ocheck"}));
  EXPECT_EQ(Tree(Path("check")), Tree(Path("source")));

  // The destination and all its parents are created by Extract itself.
  ASSERT_TRUE(Extract(Path("tree.7z"), Path("new/chain/of/folders")));
  EXPECT_EQ(Tree(Path("new/chain/of/folders")), Tree(Path("source")));
  for (const QString file : {"top.txt", "empty.txt", "sub/noise.bin", "sub/deep/leaf.txt"}) {
    EXPECT_EQ(ReadFile(Path("new/chain/of/folders/" + file)), ReadFile(Path("source/" + file))) << file.toStdString();
  }
}

// The old file is longer than the new content, so leftover bytes would show if the file were not
// fully replaced.
TEST_F(SevenZipTest, ExtractReplacesExistingFilesAndKeepsExecutableBits) {
  WriteFile(Path("source/run.sh"), "#!/bin/sh\n");
  ASSERT_EQ(chmod(QFile::encodeName(Path("source/run.sh")).constData(), 0755), 0);
  ASSERT_TRUE(Compress(Path("run.7z"), Path("source")));
  WriteFile(Path("out/run.sh"), "old and longer content");
  ASSERT_TRUE(Extract(Path("run.7z"), Path("out")));
  EXPECT_EQ(ReadFile(Path("out/run.sh")), "#!/bin/sh\n");
  EXPECT_TRUE(QFileInfo(Path("out/run.sh")).isExecutable());
}

TEST_F(SevenZipTest, SingleFileIsStoredUnderItsOwnName) {
  WriteFile(Path("alone.txt"), "alone");
  ASSERT_TRUE(Compress(Path("alone.7z"), Path("alone.txt")));
  ASSERT_TRUE(Extract(Path("alone.7z"), Path("out")));
  EXPECT_EQ(Tree(Path("out")), QStringList{"alone.txt"});
  EXPECT_EQ(ReadFile(Path("out/alone.txt")), "alone");
}

TEST_F(SevenZipTest, EncryptedArchiveNeedsItsPassword) {
  WriteFile(Path("source/secret.txt"), "the secret text");
  ASSERT_TRUE(Compress(Path("secret.7z"), Path("source"), u"pass word 密码"));
  // The plaintext must not appear anywhere in the archive bytes.
  EXPECT_FALSE(ReadFile(Path("secret.7z")).contains("secret text"));
  // The command line tool agrees that it is encrypted.
  EXPECT_FALSE(RunSevenZip(FRoot, {"t", "secret.7z", "-pwrong"}));

  EXPECT_FALSE(Extract(Path("secret.7z"), Path("wrong"), u"wrong"));
  EXPECT_NE(ReadFile(Path("wrong/secret.txt")), "the secret text");
  // Omitting the password on an encrypted archive must also fail.
  EXPECT_FALSE(Extract(Path("secret.7z"), Path("none")));
  ASSERT_TRUE(Extract(Path("secret.7z"), Path("right"), u"pass word 密码"));
  EXPECT_EQ(ReadFile(Path("right/secret.txt")), "the secret text");
}

TEST_F(SevenZipTest, WhatIsNotAnArchiveFails) {
  WriteFile(Path("plain.txt"), QByteArray(5000, 'p'));
  EXPECT_FALSE(Extract(Path("plain.txt"), Path("out")));
  EXPECT_FALSE(Extract(Path("missing.7z"), Path("out")));
  EXPECT_FALSE(Compress(Path("none.7z"), Path("missing-source")));
  // The archive's parent folder does not exist, and Compress is expected not to create it.
  EXPECT_FALSE(Compress(Path("no/such/folder/a.7z"), Path("plain.txt")));
}

TEST_F(SevenZipTest, MissingOrForeignEngineIsAFalseResult) {
  WriteFile(Path("source/a.txt"), "a");
  ASSERT_TRUE(Compress(Path("a.7z"), Path("source")));
  // One path does not exist, and the other is a real shared library that is not a 7-Zip engine;
  // both must give a false result, not an error code.
  for (const char* engine : {"/nonexistent/7z.so", "libm.so.6"}) {
    const auto zip = ybc::MakeObject<TYBCSevenZip, IYBCSevenZip>(engine);
    EXPECT_FALSE(Compress(Path("b.7z"), Path("source"), u"", nullptr, zip.Get())) << engine;
    EXPECT_FALSE(Extract(Path("a.7z"), Path("out"), u"", nullptr, zip.Get())) << engine;
  }
}

TEST_F(SevenZipTest, ProgressEventsFillTotalAndProgressWithOneNotifyEach) {
  MakeTree(Path("source"));
  // The expected total is the sum of the file sizes: 3 for top.txt, 0 for empty.txt, 3,145,728 for
  // noise.bin, plus the byte length of the leaf text. Folders add nothing.
  const int64_t bytes = 3 + 0 + (3 << 20) + QByteArray("leaf 中文").size();
  for (const bool packing : {true, false}) {
    auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
    std::vector<std::pair<int64_t, int64_t>> seen;  // total and progress at each Notify
    // Each Notify records the total and progress values present at that moment.
    callback->OnNotify = [&](IYBCData&) { seen.emplace_back(callback->Int64(u"total"), callback->Int64(u"progress")); };
    if (packing) {
      ASSERT_TRUE(Compress(Path("tree.7z"), Path("source"), u"", callback.Get()));
    } else {
      ASSERT_TRUE(Extract(Path("tree.7z"), Path("out"), u"", callback.Get()));
    }
    ASSERT_GE(seen.size(), 2u) << packing;
    EXPECT_EQ(seen.back().first, bytes) << packing;
    EXPECT_EQ(seen.back().second, bytes) << packing;
    // Progress must never go down between notifications.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].second, seen[i - 1].second) << packing;
    // Every callback must run on the calling thread, not on an engine worker thread.
    for (const auto id : callback->Threads()) EXPECT_EQ(id, std::this_thread::get_id()) << packing;
  }
}

TEST_F(SevenZipTest, ItemsThatClimbOutOrAreAbsoluteAreSkipped) {
  WriteFile(Path("work/x.txt"), "climbing");
  WriteFile(Path("work/inside/ok.txt"), "fine");
  WriteFile(Path("work/..\\back.txt"), "backslash climbing");
  WriteFile(Path("work/C:\\drive.txt"), "drive");
  WriteFile(Path("absolute.txt"), "archived");
  // -spf stores the path as given, so the archive gets an item named ../x.txt that climbs out of
  // the destination.
  ASSERT_TRUE(RunSevenZip(Path("work/inside"), {"a", "-spf", "../../bad.7z", "../x.txt", "ok.txt"}));
  ASSERT_TRUE(RunSevenZip(Path("work"), {"a", "../bad.7z", "..\\back.txt", "C:\\drive.txt"}));
  // The third item is stored under its absolute path; the file is then rewritten, so an extraction
  // that honoured that path would turn "original" back into "archived".
  ASSERT_TRUE(RunSevenZip(FRoot, {"a", "-spf", "bad.7z", Path("absolute.txt").toStdString()}));
  WriteFile(Path("absolute.txt"), "original");

  ASSERT_TRUE(Extract(Path("bad.7z"), Path("dest/inner")));
  // Only the harmless item survives; x.txt would have landed in dest if ../x.txt were followed.
  EXPECT_EQ(Tree(Path("dest")), (QStringList{"inner/", "inner/ok.txt"}));
  EXPECT_EQ(ReadFile(Path("absolute.txt")), "original");
  EXPECT_FALSE(QFileInfo::exists(Path("dest/x.txt")));
}

TEST_F(SevenZipTest, SymbolicLinkItemsAreNeverCreated) {
  WriteFile(Path("outside/target.txt"), "outside");
  WriteFile(Path("work/tree/normal.txt"), "normal");
  QDir().mkpath(Path("work/tree/folder"));
  ASSERT_TRUE(QFile::link(Path("outside/target.txt"), Path("work/tree/absolute-link")));
  ASSERT_TRUE(QFile::link("../../../outside", Path("work/tree/folder/relative-link")));
  // -snl stores the links as link items instead of the files they point to.
  ASSERT_TRUE(RunSevenZip(Path("work"), {"a", "-snl", "../links.7z", "tree"}));

  ASSERT_TRUE(Extract(Path("links.7z"), Path("dest")));
  EXPECT_EQ(Tree(Path("dest")), (QStringList{"tree/", "tree/folder/", "tree/normal.txt"}));
  // The outside folder keeps only its own file, so nothing was written through the stored links.
  EXPECT_EQ(Tree(Path("outside")), QStringList{"target.txt"});
}

TEST_F(SevenZipTest, LinksAlreadyInTheDestinationAreNotFollowed) {
  WriteFile(Path("source/folder/file.txt"), "through a link");
  WriteFile(Path("source/file.txt"), "replaces the link");
  ASSERT_TRUE(Compress(Path("plain.7z"), Path("source")));
  WriteFile(Path("outside/file.txt"), "outside");
  QDir().mkpath(Path("dest"));
  // Links placed in the destination beforehand point outside it, at a folder and at a file.
  ASSERT_TRUE(QFile::link(Path("outside"), Path("dest/folder")));
  ASSERT_TRUE(QFile::link(Path("outside/file.txt"), Path("dest/file.txt")));

  ASSERT_TRUE(Extract(Path("plain.7z"), Path("dest")));
  EXPECT_EQ(ReadFile(Path("outside/file.txt")), "outside");
  EXPECT_EQ(Tree(Path("outside")), QStringList{"file.txt"});
  // The link to the file must be replaced by a regular file rather than written through.
  EXPECT_FALSE(QFileInfo(Path("dest/file.txt")).isSymLink());
  EXPECT_EQ(ReadFile(Path("dest/file.txt")), "replaces the link");
}

TEST_F(SevenZipTest, KindNineGivesANewArchiveObjectEachTime) {
  const ybc::ComPtr<IYBCInterface> first = ybc::Registry().Query(YBC_KIND_SEVENZIP);
  // Two queries for the same kind must return distinct objects.
  const ybc::ComPtr<IYBCInterface> second = ybc::Registry().Query(YBC_KIND_SEVENZIP);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  const auto zip = first.As<IYBCSevenZip>();
  ASSERT_TRUE(zip);
  WriteFile(Path("a.txt"), "a");
  EXPECT_TRUE(Compress(Path("a.7z"), Path("a.txt"), u"", nullptr, zip.Get()));
}

}  // namespace
