// Files by path and the folder that nothing is created outside of.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "platform/safe_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::FileAccess;
using platform::SeekOrigin;

// Yields "<missing>" when the file cannot be opened, so expectations can tell an absent file from
// an empty one.
std::string ReadAll(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

// Opening write-only with QFile makes the file or empties it before the text is written.
void WriteAll(const fs::path& path, const std::string& text) {
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), qint64(text.size()));
}

class FileTest : public ::testing::Test {
 protected:
  // Joins the name onto this test's own temporary folder, which QTemporaryDir removes when the
  // test ends.
  fs::path Path(const char* name) const { return fs::path(Dir.path().toStdString()) / name; }

  QTemporaryDir Dir;
};

TEST_F(FileTest, EachAccessOpensWhatItShouldAndNothingElse) {
  WriteAll(Path("plain"), "old");
  fs::create_symlink(Path("plain"), Path("link"));
  // Cases run in order over one folder, and the last opens "plain" for create, which empties it,
  // so it must come after every case expecting "old". Read follows the link, ReadNotLink refuses
  // it, ReadWrite makes nothing new, and CreateReadWrite makes "made" empty.
  const struct {
    const char* Name;
    FileAccess Access;
    bool Opens;
    const char* ContentAfter;
  } cases[] = {
      {"plain", FileAccess::Read, true, "old"},
      {"missing", FileAccess::Read, false, "<missing>"},
      {"link", FileAccess::Read, true, "old"},
      {"plain", FileAccess::ReadNotLink, true, "old"},
      {"link", FileAccess::ReadNotLink, false, "old"},
      {"plain", FileAccess::ReadWrite, true, "old"},
      {"missing", FileAccess::ReadWrite, false, "<missing>"},
      {"made", FileAccess::CreateReadWrite, true, ""},
      {"plain", FileAccess::CreateReadWrite, true, ""},
  };
  for (const auto& c : cases) {
    // Only whether the open succeeded is checked; the content on disk is read back separately.
    EXPECT_EQ(platform::OpenFile(Path(c.Name), c.Access) != nullptr, c.Opens) << c.Name << " " << int(c.Access);
    EXPECT_EQ(ReadAll(Path(c.Name)), c.ContentAfter) << c.Name << " " << int(c.Access);
  }
}

TEST_F(FileTest, WritesSeeksReadsAndSizes) {
  const auto file = platform::OpenFile(Path("data"), FileAccess::CreateReadWrite);
  ASSERT_NE(file, nullptr);
  size_t done = 0;
  ASSERT_TRUE(file->Write("abcdef", 6, done));
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(file->Size(), 6u);
  // From the end of a 6-byte file, -4 lands at offset 2.
  EXPECT_EQ(file->Seek(-4, SeekOrigin::End), 2u);
  char buffer[8] = {};
  // A read past the end stops there.
  ASSERT_TRUE(file->Read(buffer, sizeof(buffer), done));
  EXPECT_EQ(std::string(buffer, done), "cdef");
  // The read stopped at the end and left the position at 6, so -3 from there lands at 3.
  EXPECT_EQ(file->Seek(-3, SeekOrigin::Current), 3u);
  EXPECT_EQ(file->Seek(1, SeekOrigin::Begin), 1u);
  // Before the start it does not move.
  EXPECT_EQ(file->Seek(-2, SeekOrigin::Begin), std::nullopt);
  // The refused seek left the position at 1.
  EXPECT_EQ(file->Seek(0, SeekOrigin::Current), 1u);

  // Shrinking to 3 keeps the position at 1, since it is still inside the file.
  ASSERT_TRUE(file->SetSize(3));
  EXPECT_EQ(file->Size(), 3u);
  EXPECT_EQ(file->Seek(0, SeekOrigin::Current), 1u);
  // Growing to 5 fills the two new bytes with zeros, as the read below shows.
  ASSERT_TRUE(file->SetSize(5));
  EXPECT_EQ(file->Seek(0, SeekOrigin::Begin), 0u);
  ASSERT_TRUE(file->Read(buffer, sizeof(buffer), done));
  EXPECT_EQ(std::string(buffer, done), std::string("abc\0\0", 5));

  // After Close every call fails: Write reports 0 bytes done, Read fails and Size has no value,
  // while the bytes already written stay on disk.
  EXPECT_TRUE(file->Close());
  EXPECT_FALSE(file->Write("x", 1, done));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(file->Read(buffer, 1, done));
  EXPECT_EQ(file->Size(), std::nullopt);
  EXPECT_EQ(ReadAll(Path("data")), std::string("abc\0\0", 5));
}

TEST_F(FileTest, ReadOnlyFileRefusesWrites) {
  WriteAll(Path("plain"), "old");
  const auto file = platform::OpenFile(Path("plain"), FileAccess::Read);
  ASSERT_NE(file, nullptr);
  // Starts at 7 so the test can see the failed Write reset it to 0.
  size_t done = 7;
  EXPECT_FALSE(file->Write("new", 3, done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(ReadAll(Path("plain")), "old");
}

TEST_F(FileTest, LinkStatusDescribesTheLinkNotItsTarget) {
  WriteAll(Path("plain"), "twelve bytes");
  // Fixed permissions keep the expected mode independent of the process umask.
  ASSERT_EQ(::chmod(Path("plain").c_str(), 0640), 0);
  // The target is given as relative text, and the link stores that text as given.
  fs::create_symlink("plain", Path("link"));
  const auto file = platform::LinkStatus(Path("plain"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size, 12u);
  // Mode carries the file-type bits as well as the permission bits.
  EXPECT_EQ(file->Mode, uint32_t(S_IFREG | 0640));
  struct stat status {};
  ASSERT_EQ(::stat(Path("plain").c_str(), &status), 0);
  // The modification time must match stat exactly, split into seconds and nanoseconds.
  EXPECT_EQ(file->ModifiedSeconds, status.st_mtim.tv_sec);
  EXPECT_EQ(file->ModifiedNanoseconds, uint32_t(status.st_mtim.tv_nsec));

  const auto link = platform::LinkStatus(Path("link"));
  ASSERT_TRUE(link);
  EXPECT_TRUE(S_ISLNK(link->Mode));
  EXPECT_EQ(link->Size, 5u);  // the length of "plain"
  // A path that does not exist gives no status.
  EXPECT_FALSE(platform::LinkStatus(Path("missing")));
}

class SafeDirectoryTest : public FileTest {
 protected:
  // Two levels below the temporary folder, neither of which exists yet, so opening the root must
  // make both.
  QString Root() const { return Dir.filePath(QStringLiteral("root/below")); }
  fs::path Inside(const char* name) const { return fs::path(Root().toStdString()) / name; }
};

TEST_F(SafeDirectoryTest, MakesTheRootAndFoldersAndFilesBelowIt) {
  const auto root = platform::OpenSafeDirectory(Root());
  EXPECT_TRUE(QFileInfo(Root()).isDir());
  // Path parts are given one per list item, and missing folders along the way are made.
  EXPECT_TRUE(root->CreateFolder({QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_TRUE(QFileInfo(Root() + QStringLiteral("/a/b")).isDir());
  // Made again, a folder is no failure.
  EXPECT_TRUE(root->CreateFolder({QStringLiteral("a")}));

  // Folder "c" does not exist yet; CreateFile makes it along with the file.
  const auto file = root->CreateFile({QStringLiteral("c"), QStringLiteral("d.txt")}, 0750);
  ASSERT_NE(file, nullptr);
  size_t done = 0;
  ASSERT_TRUE(file->Write("text", 4, done));
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(ReadAll(Inside("c/d.txt")), "text");
  // The umask can only be read by setting it, so it is set to 0 and put straight back; the file's
  // permissions are then 0750 without the masked bits.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(Inside("c/d.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0750u & ~mask);
}

TEST_F(SafeDirectoryTest, ReplacesAFileOrLinkButNeverWritesThroughALink) {
  const auto root = platform::OpenSafeDirectory(Root());
  WriteAll(Inside("old.txt"), "previous");
  WriteAll(Path("outside.txt"), "keep");
  // The link inside the root points at a file outside it.
  fs::create_symlink(Path("outside.txt"), Inside("link.txt"));
  // A plain file and a link are each replaced by a new regular file holding "new", and the file
  // the link pointed at keeps "keep".
  for (const char* name : {"old.txt", "link.txt"}) {
    const auto file = root->CreateFile({QString::fromLatin1(name)}, 0644);
    ASSERT_NE(file, nullptr) << name;
    size_t done = 0;
    ASSERT_TRUE(file->Write("new", 3, done));
    EXPECT_FALSE(fs::is_symlink(Inside(name))) << name;
    EXPECT_EQ(ReadAll(Inside(name)), "new") << name;
  }
  EXPECT_EQ(ReadAll(Path("outside.txt")), "keep");
}

TEST_F(SafeDirectoryTest, AFolderLinkInTheChainStopsItWithNothingMadePastIt) {
  const auto root = platform::OpenSafeDirectory(Root());
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("elsewhere"))));
  // A link to a folder outside the root, placed as the first part of the chain.
  fs::create_directory_symlink(Path("elsewhere"), Inside("jump"));
  EXPECT_FALSE(root->CreateFolder({QStringLiteral("jump"), QStringLiteral("x")}));
  EXPECT_EQ(root->CreateFile({QStringLiteral("jump"), QStringLiteral("y.txt")}, 0644), nullptr);
  // Neither call made anything in the folder the link points at.
  EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(SafeDirectoryTest, ARootThatCannotBeMadeThrows) {
  WriteAll(Path("file"), "x");
  // A regular file stands where a folder on the root's path must be, so the root cannot be made
  // and opening throws.
  EXPECT_THROW(platform::OpenSafeDirectory(Dir.filePath(QStringLiteral("file/below"))), std::runtime_error);
}

}  // namespace
