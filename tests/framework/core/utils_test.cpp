/*
 * Checks TYBCUtils through its IYBCUtils interface: tick differences, field splitting, parameter
 * lookup, text and stream MD5 digests, standard folders, file and folder removal, and regions
 * built from bitmaps. UtilsTest gives each test its own object. FileUtilsTest adds a scratch
 * folder named after the test, and its TearDown undoes any lock before deleting that folder.
 * RegionTest wraps CreateRegionFromBitmap: it copies the rectangles out and frees the region at
 * once. Most cases first fill out parameters with stale values, so a method that leaves a result
 * unwritten fails the check.
 */
#include "core/utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abi/ybc_memory_stream.h"
#include "abi/ybc_ptr.h"

// Found by argument lookup, so they live beside YBCRect.
inline bool operator==(const YBCRect& a, const YBCRect& b) {
  // All four edges must match; EXPECT_EQ on YBCRect values, and on vectors of them, depends on
  // this operator.
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
// Lets gtest print a failing rectangle as (Left,Top,Right,Bottom) rather than as raw bytes.
inline std::ostream& operator<<(std::ostream& out, const YBCRect& r) {
  return out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

namespace {

namespace fs = std::filesystem;
using ybc::BStr;

class UtilsTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for every test, so no state carries over between tests through this
  // object.
  ybc::ComPtr<IYBCUtils> FUtils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
};

// When End is not below Start the result is End - Start. After a wrap it is one less than the
// modular difference: 0xFFFFFF00 to 0x10 is 0x110 modulo 2^32, but 0x10F is expected, and
// 0xFFFFFFFF to 0 gives 0 rather than 1.
TEST_F(UtilsTest, TickDiffTakesOneWrapOneLessThanModular) {
  struct Case {
    uint32_t Start, End, Elapsed;
  };
  for (const Case& c : {Case{100, 350, 250}, Case{7, 7, 0}, Case{0xFFFFFF00u, 0x10, 0x10F}, Case{0xFFFFFFFFu, 0, 0},
                        Case{1, 0, 0xFFFFFFFEu}, Case{0, 0xFFFFFFFFu, 0xFFFFFFFFu}}) {
    // No case expects 12345, so an out value left untouched cannot pass.
    uint32_t elapsed = 12345;
    ASSERT_EQ(FUtils->GetTickDiff(c.Start, c.End, &elapsed), YBC_S_OK);
    EXPECT_EQ(elapsed, c.Elapsed) << std::hex << c.Start << " -> " << c.End;
  }
}

// Fields are numbered from 1. An index of 0, a negative index or one past the last field gives an
// empty string. With an empty separator the whole text is field 1. In the quoted-path case, field
// 1 is the empty text before the first quote.
TEST_F(UtilsTest, FieldsSplitAtEveryOccurrence) {
  struct Case {
    std::u16string Text, Separator;
    int32_t Index;
    std::u16string Field;
  };
  // The "aaa"/"aa" case splits into "" and "a", because matches are taken left to right without
  // overlap.
  const std::vector<Case> cases = {
      {u"a.b.c", u".", 1, u"a"},
      {u"a.b.c", u".", 2, u"b"},
      {u"a.b.c", u".", 3, u"c"},
      {u"a.b.c", u".", 4, u""},
      {u"a.b.c", u".", 0, u""},
      {u"a.b.c", u".", -1, u""},
      {u"\"/opt/伏案宝/YBOffice\" --hidden", u"\"", 2, u"/opt/伏案宝/YBOffice"},
      {u"/opt/YBOffice --hidden", u"\"", 2, u""},
      {u"a,b,,c", u",", 3, u""},
      {u"a,b,,c", u",", 4, u"c"},
      {u"whole", u",", 1, u"whole"},
      {u"whole", u"", 1, u"whole"},
      {u"whole", u"", 2, u""},
      {u"x::y::::z", u"::", 3, u""},
      {u"x::y::::z", u"::", 4, u"z"},
      {u"aaa", u"aa", 2, u"a"},  // non-overlapping, left to right
      {u"1.2.", u".", 3, u""},
      {u"", u".", 1, u""},
  };
  for (const Case& c : cases) {
    // Seeded with "stale" so that the expected empty fields must actually be written.
    BStr field(u"stale");
    ASSERT_EQ(FUtils->GetField(BStr(c.Text), BStr(c.Separator), c.Index, field.Out()), YBC_S_OK);
    EXPECT_EQ(field.Str(), c.Field) << BStr(c.Text).Utf8() << " [" << BStr(c.Separator).Utf8() << "] " << c.Index;
  }
}

// The count is one more than the number of non-overlapping separators: "aaaa" with "aa" holds two,
// giving 3. An empty text or an empty separator gives 1.
TEST_F(UtilsTest, FieldCountIsOnePlusOccurrences) {
  struct Case {
    std::u16string Text, Separator;
    int32_t Count;
  };
  for (const Case& c :
       {Case{u"a,b,,c", u",", 4}, Case{u"abc", u",", 1}, Case{u"", u",", 1}, Case{u",", u",", 2}, Case{u"abc", u"", 1},
        Case{u"aaaa", u"aa", 3}, Case{u"aaa", u"aa", 2}, Case{u"x::y", u"::", 2}}) {
    int32_t count = -7;
    ASSERT_EQ(FUtils->GetFieldCount(BStr(c.Text), BStr(c.Separator), &count), YBC_S_OK);
    EXPECT_EQ(count, c.Count) << BStr(c.Text).Utf8() << " [" << BStr(c.Separator).Utf8() << "]";
  }
}

// The name matches without regard to ASCII case and must not continue a longer word ("xcolor" is
// rejected). The value runs to a delimiter unless quotes or brackets enclose it. For
// "x=1;Color=red,y=2" and "color" the result is "red".
TEST_F(UtilsTest, ParamValueFollowsNameAndEquals) {
  struct Case {
    std::u16string Text, Name, Value;
  };
  const std::vector<Case> cases = {
      {u"x=1;Color=red,y=2", u"color", u"red"},
      {u"xcolor=1", u"color", u""},
      {u"xcolor=1;color=2", u"color", u"2"},     // the search goes on after a rejected match
      {u"color=\"a,b\",y=2", u"COLOR", u"a,b"},  // quotes keep the comma
      {u"color='a;b';y", u"color", u"a;b"},
      {u"color=[1,2],y", u"color", u"1,2"},
      {u"color={x^y}", u"color", u"x^y"},
      {u"color=(open", u"color", u"open"},  // no closing bracket: to the end
      {u"color=\"open", u"color", u"open"},
      {u"text/html; charset=UTF-8", u"charset", u"UTF-8"},
      {u"a=1;b=2", u"a", u"1"},
      {u"a=1^b=2", u"a", u"1"},
      {u"a=1;b=2,c=3", u"a", u"1;b=2"},  // a comma anywhere wins over an earlier ";"
      {u"a=1", u"b", u""},
      {u"color=", u"color", u""},
      {u"(color=7)", u"color", u""},  // "(" is not one of the delimiters
      {u"f(x)color=7", u"color", u"7"},
      {u"'color=9", u"color", u"9"},
      {u"Ä=5,ä=6", u"ä", u"6"},  // only ASCII letters ignore case
      {u"COLOR=Red", u"color", u"Red"},
  };
  for (const Case& c : cases) {
    // Several cases expect an empty value, so the seed shows the method writes one.
    BStr value(u"stale");
    ASSERT_EQ(FUtils->GetParamValue(BStr(c.Text), BStr(c.Name), value.Out()), YBC_S_OK);
    EXPECT_EQ(value.Str(), c.Value) << BStr(c.Text).Utf8() << " / " << BStr(c.Name).Utf8();
  }
}

// Digests are uppercase hex. Codes 2 and 3 give the same digest for both texts, while 0 and 1
// agree with each other on "abc" but differ from 2 and 3. Code 4 differs from 3 on the non-ASCII
// text. The empty text gives the MD5 of no bytes.
TEST_F(UtilsTest, TextDigestByEncoding) {
  struct Case {
    std::u16string Text;
    int32_t Encoding;
    std::u16string Digest;
  };
  const std::vector<Case> cases = {
      {u"abc", 2, u"900150983CD24FB0D6963F7D28E17F72"},    {u"abc", 3, u"900150983CD24FB0D6963F7D28E17F72"},
      {u"abc", 1, u"CE1473CF80C6B3FDA8E3DFC006ADC315"},    {u"abc", 0, u"CE1473CF80C6B3FDA8E3DFC006ADC315"},
      {u"伏案宝", 3, u"3645F07F0A023BCEEFCAAF56A9DB31C5"}, {u"伏案宝", 2, u"3645F07F0A023BCEEFCAAF56A9DB31C5"},
      {u"伏案宝", 4, u"FD10E4FF925D7957B8F82A1A51B9804C"}, {u"", 3, u"D41D8CD98F00B204E9800998ECF8427E"},
  };
  for (const Case& c : cases) {
    BStr digest;
    ASSERT_EQ(FUtils->GetTextMD5(BStr(c.Text), c.Encoding, digest.Out()), YBC_S_OK);
    EXPECT_EQ(digest.Str(), c.Digest) << BStr(c.Text).Utf8() << " in encoding " << c.Encoding;
  }
}

// The stream is left at 4321 before hashing. The digest must still cover all 10000 bytes from
// offset 0, and the position must be 4321 again afterwards.
TEST_F(UtilsTest, StreamDigestCoversWholeStreamAndRestoresPosition) {
  // More than one chunk, not a multiple of it.
  std::vector<uint8_t> bytes(10000);
  // Truncating i * 7 + 3 to a byte varies the content, so a skipped or repeated chunk changes the
  // digest.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  auto stream = ybc::MakeObject<ybc::MemoryStream, IStream>(bytes);
  uint64_t position = 0;
  ASSERT_EQ(stream->Seek(4321, YBC_STREAM_SEEK_SET, &position), YBC_S_OK);

  BStr digest;
  ASSERT_EQ(FUtils->GetStreamMD5(stream.Get(), digest.Out()), YBC_S_OK);
  const QByteArray expected = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), QCryptographicHash::Md5);
  EXPECT_EQ(digest.Utf8(), expected.toHex().toUpper().toStdString());
  ASSERT_EQ(stream->Seek(0, YBC_STREAM_SEEK_CUR, &position), YBC_S_OK);
  EXPECT_EQ(position, 4321u);

  // A stream with no bytes hashes to the well-known MD5 of empty input.
  auto empty = ybc::MakeObject<ybc::MemoryStream, IStream>();
  ASSERT_EQ(FUtils->GetStreamMD5(empty.Get(), digest.Out()), YBC_S_OK);
  EXPECT_EQ(digest.Utf8(), "D41D8CD98F00B204E9800998ECF8427E");
}

// Fails every read, to see the position come back after a failure too.
class BrokenStream final : public TYBCInterfacedObject<IStream> {
 public:
  // Reports zero bytes read along with the failure, so the caller has no data it could treat as
  // partial.
  YBCResult YBC_CALL Read(void*, uint32_t, uint32_t* read) override {
    if (read) *read = 0;
    return YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL Write(const void*, uint32_t, uint32_t*) override { return YBC_E_UNEXPECTED; }
  // Models a 100-byte stream: a move of -10 from the end gives 90, and a move from the current
  // position adds to FPosition.
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
    FPosition = origin == YBC_STREAM_SEEK_END ? 100 + move : origin == YBC_STREAM_SEEK_CUR ? FPosition + move : move;
    if (newPosition) *newPosition = uint64_t(FPosition);
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetSize(uint64_t) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetSize(uint64_t* size) override {
    *size = 100;
    return YBC_S_OK;
  }
  // Public so the test can check that the position is back at 42 after a failed digest.
  int64_t FPosition = 42;
};

// The stream's own failure status comes back unchanged, the stale digest is cleared, and the
// position is restored. A null stream is also a failure rather than a crash.
TEST_F(UtilsTest, StreamDigestFailureReportsStatusAndRestoresPosition) {
  auto stream = ybc::MakeObject<BrokenStream>();
  BStr digest(u"stale");
  EXPECT_EQ(FUtils->GetStreamMD5(stream.Get(), digest.Out()), YBC_E_UNEXPECTED);
  EXPECT_TRUE(digest.Empty());
  EXPECT_EQ(stream->FPosition, 42);
  EXPECT_EQ(FUtils->GetStreamMD5(nullptr, digest.Out()), YBC_E_UNEXPECTED);
}

TEST_F(UtilsTest, FoldersEndWithSlash) {
  const std::string home = std::getenv("HOME");
  const std::string temp = QDir::tempPath().toStdString();
  struct Case {
    YBCResult (IYBCUtils::*Get)(YBCBStr*);
    std::string Expected;
  };
  // Member-function pointers let one loop check all four getters; each expected path ends in "/".
  for (const Case& c :
       {Case{&IYBCUtils::GetDocumentsFolder, home + "/Documents/"}, Case{&IYBCUtils::GetTempFolder, temp + "/"},
        Case{&IYBCUtils::GetSystemFolder, "/usr/lib/"}, Case{&IYBCUtils::GetWindowsFolder, "/"}}) {
    BStr path(u"stale");
    ASSERT_EQ((FUtils.Get()->*c.Get)(path.Out()), YBC_S_OK);
    EXPECT_EQ(path.Utf8(), c.Expected);
  }
}

// HOME is restored before the assertion, because a failing ASSERT returns at once and would leave
// later tests without HOME.
TEST_F(UtilsTest, DocumentsFolderIsEmptyWithoutHome) {
  const std::string home = std::getenv("HOME");
  unsetenv("HOME");
  BStr path(u"stale");
  const YBCResult status = FUtils->GetDocumentsFolder(path.Out());
  setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(status, YBC_S_OK);
  EXPECT_TRUE(path.Empty());
}

TEST_F(UtilsTest, ApplicationFileIsTheRunningProgram) {
  BStr path;
  ASSERT_EQ(FUtils->GetApplicationFile(path.Out()), YBC_S_OK);
  // canonical resolves links and relative parts, so the comparison holds however the binary's path
  // was given.
  EXPECT_EQ(fs::path(path.Utf8()), fs::canonical(YBC_TEST_BINARY));
}

// The test binary itself, a missing file and an empty name all report ok as false, and the four
// numbers keep their seeds of 11 to 14.
TEST_F(UtilsTest, FileVersionOfFileWithoutRecordLeavesNumbersAlone) {
  for (const std::string& file : {std::string(YBC_TEST_BINARY), std::string("/nonexistent/file"), std::string()}) {
    uint16_t major = 11, minor = 12, release = 13, build = 14;
    YBCBool ok = YBC_TRUE;
    ASSERT_EQ(FUtils->GetFileVersion(BStr(file), &major, &minor, &release, &build, &ok), YBC_S_OK);
    EXPECT_EQ(ok, YBC_FALSE) << file;
    EXPECT_EQ(major, 11);
    EXPECT_EQ(minor, 12);
    EXPECT_EQ(release, 13);
    EXPECT_EQ(build, 14);
  }
}

TEST_F(UtilsTest, NoBrowserVersion) {
  uint16_t major = 9;
  // The version is written as 0 over the seed of 9 rather than left alone.
  ASSERT_EQ(FUtils->GetIEVersion(&major), YBC_S_OK);
  EXPECT_EQ(major, 0);
}

// Each method reports a null out pointer with a status instead of writing through it.
TEST_F(UtilsTest, MissingOutParameterIsAFailureStatus) {
  EXPECT_EQ(FUtils->GetTickDiff(1, 2, nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(FUtils->GetField(BStr(u"a"), BStr(u","), 1, nullptr), YBC_E_UNEXPECTED);
  EXPECT_EQ(FUtils->DeleteFolder(BStr(u"/nonexistent"), nullptr), YBC_E_UNEXPECTED);
}

// A scratch folder under the test's own temporary folder.
class FileUtilsTest : public UtilsTest {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so no two tests share one.
    FRoot = fs::path(QDir::tempPath().toStdString()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(FRoot);
  }
  void TearDown() override {
    // Immutable flags and folder permissions are undone first; otherwise remove_all could not
    // delete the locked entries.
    for (const fs::path& file : FImmutable) SetImmutable(file, false);
    for (const fs::path& folder : FLocked) fs::permissions(folder, fs::perms::owner_all);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(FRoot, ignored);
  }

  // The temporary stream is flushed and closed at the end of the statement, leaving a one-byte
  // file.
  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  // Reads the current flags and changes only the immutable bit. If the read fails, the
  // short-circuit skips the write and the result is false.
  static bool SetImmutable(const fs::path& file, bool on) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }

  // Makes the system refuse to delete file: its folder loses write permission, or, where
  // permissions do not bind (root), the file becomes immutable. False when neither works.
  bool MakeUndeletable(const fs::path& file) {
    // Permission bits stop deletion only for a non-root user, who cannot remove entries from a
    // folder without write permission. The folder is recorded so TearDown can restore it.
    if (geteuid() != 0) {
      fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
      FLocked.push_back(file.parent_path());
      return true;
    }
    // As root only the immutable flag refuses deletion; it fails where the filesystem or
    // capabilities do not allow setting it.
    if (!SetImmutable(file, true)) return false;
    FImmutable.push_back(file);
    return true;
  }

  bool Delete(const fs::path& folder) {
    YBCBool ok = YBC_FALSE;
    // The status is checked here, so callers see only the ok flag.
    EXPECT_EQ(FUtils->DeleteFolder(BStr(folder.string()), &ok), YBC_S_OK);
    return YBCToBool(ok);
  }

  fs::path FRoot;
  std::vector<fs::path> FImmutable;
  std::vector<fs::path> FLocked;
};

TEST_F(FileUtilsTest, DeleteFolderRemovesWholeTreeIncludingReadOnlyAndHiddenFiles) {
  const fs::path tree = FRoot / "tree";
  fs::create_directories(tree / "sub" / "deeper" / "empty");
  Touch(tree / "a.txt");
  Touch(tree / ".hidden");
  Touch(tree / "sub" / "b.txt");
  Touch(tree / "sub" / "deeper" / "c.txt");
  // The read-only file must still go: removing it depends on its folder's permission, not its own.
  fs::permissions(tree / "sub" / "b.txt", fs::perms::owner_read);
  EXPECT_TRUE(Delete(tree));
  EXPECT_FALSE(fs::exists(tree));
}

TEST_F(FileUtilsTest, DeleteFolderRemovesLinksWithoutFollowingThem) {
  const fs::path tree = FRoot / "tree";
  const fs::path outside = FRoot / "outside";
  fs::create_directories(tree);
  fs::create_directories(outside / "keep");
  Touch(outside / "keep" / "precious.txt");
  fs::create_directory_symlink(outside, tree / "link-to-folder");
  fs::create_symlink(outside / "keep" / "precious.txt", tree / "link-to-file");
  fs::create_symlink(FRoot / "missing", tree / "dangling");

  EXPECT_TRUE(Delete(tree));
  // symlink_status checks the path itself, so a link left in place would also count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(outside / "keep" / "precious.txt"));

  // A link given as the folder itself is not a folder to empty.
  fs::create_directory_symlink(outside, FRoot / "link");
  // A folder given as a link is refused both with and without a trailing slash; with the slash the
  // system would resolve it to the target.
  EXPECT_FALSE(Delete(FRoot / "link"));
  EXPECT_FALSE(Delete((FRoot / "link").string() + "/"));
  EXPECT_TRUE(fs::exists(outside / "keep" / "precious.txt"));

  // A trailing "/" on a real folder is accepted.
  fs::create_directories(tree / "inner");
  EXPECT_TRUE(Delete(tree.string() + "/"));
  EXPECT_FALSE(fs::exists(tree));
}

TEST_F(FileUtilsTest, DeleteFolderStopsWhenSystemRefusesAnEntry) {
  const fs::path tree = FRoot / "tree";
  fs::create_directories(tree / "locked");
  Touch(tree / "locked" / "stuck.txt");
  if (!MakeUndeletable(tree / "locked" / "stuck.txt")) GTEST_SKIP() << "cannot make a file undeletable here";
  // The refused file makes the whole call report false, and the folder holding it stays.
  EXPECT_FALSE(Delete(tree));
  EXPECT_TRUE(fs::exists(tree / "locked" / "stuck.txt"));
  EXPECT_TRUE(fs::exists(tree));
}

TEST_F(FileUtilsTest, DeleteFolderFailsForWhatIsNoFolder) {
  Touch(FRoot / "file.txt");
  const fs::path before = fs::current_path();
  // If an empty path meant the current folder, the call would empty FRoot and remove file.txt,
  // which the next check would catch.
  fs::current_path(FRoot);  // an empty path must not mean the current folder
  EXPECT_FALSE(Delete(""));
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(FRoot / "file.txt"));
  EXPECT_FALSE(Delete(FRoot / "missing"));
  EXPECT_FALSE(Delete(FRoot / "file.txt"));
  EXPECT_TRUE(fs::exists(FRoot / "file.txt"));
}

TEST_F(FileUtilsTest, RemoveFile) {
  Touch(FRoot / "plain.txt");
  Touch(FRoot / "readonly.txt");
  fs::permissions(FRoot / "readonly.txt", fs::perms::owner_read);
  fs::create_directories(FRoot / "folder");
  struct Case {
    fs::path Path;
    bool Ok;
  };
  for (const Case& c : {Case{FRoot / "plain.txt", true}, Case{FRoot / "readonly.txt", true},
                        Case{FRoot / "missing.txt", false}, Case{FRoot / "folder", false}, Case{"", false}}) {
    // ok starts as the opposite of the expected answer, so an unwritten flag fails.
    YBCBool ok = c.Ok ? YBC_FALSE : YBC_TRUE;
    ASSERT_EQ(FUtils->RemoveFile(BStr(c.Path.string()), &ok), YBC_S_OK);
    EXPECT_EQ(YBCToBool(ok), c.Ok) << c.Path;
    if (c.Ok) {
      EXPECT_FALSE(fs::exists(c.Path));
    }
  }
  // The folder case reports false and must leave the folder in place.
  EXPECT_TRUE(fs::is_directory(FRoot / "folder"));
}

TEST_F(FileUtilsTest, RemoveFileReportsRefusal) {
  Touch(FRoot / "stuck.txt");
  if (!MakeUndeletable(FRoot / "stuck.txt")) GTEST_SKIP() << "cannot make a file undeletable here";
  YBCBool ok = YBC_TRUE;
  ASSERT_EQ(FUtils->RemoveFile(BStr((FRoot / "stuck.txt").string()), &ok), YBC_S_OK);
  EXPECT_EQ(ok, YBC_FALSE);
  EXPECT_TRUE(fs::exists(FRoot / "stuck.txt"));
}

// Pixels as 0xAARRGGBB; K is the key colour RGB(255, 0, 255).
constexpr uint32_t K = 0xFFFF00FF;
// Opaque white; it never matches the key.
constexpr uint32_t W = 0xFFFFFFFF;
// Uses a different byte order from K but names the same colour: red FF, green 00, blue FF.
constexpr YBCColor kKey = 0x00FF00FF;  // 0x00BBGGRR

struct RegionResult {
  // Copied out of the region so that it can be freed before the checks run.
  std::vector<YBCRect> Rects;
  YBCRect Bounds;
};

class RegionTest : public UtilsTest {
 protected:
  RegionResult Region(const YBCBitmap& bitmap, YBCColor color, bool inside) {
    YBCRegion* region = nullptr;
    EXPECT_EQ(FUtils->CreateRegionFromBitmap(&bitmap, color, YBCFromBool(inside), YBC_TRUE, &region), YBC_S_OK);
    // A null region, as on failure, gives an empty result; the EXPECT above has already recorded
    // the failure.
    if (region == nullptr) return {};
    RegionResult result{std::vector<YBCRect>(region->Rects, region->Rects + region->Count), region->Bounds};
    YBCFreeRegion(region);
    return result;
  }
};

// 4 x 3:  K K W K
//         W W W W
//         K W K K
const std::vector<uint32_t> kPixels = {K, K, W, K, W, W, W, W, K, W, K, K};

// Each row yields its runs of key pixels as rectangles one row high, with right and bottom
// exclusive. Row 0 (K K W K) gives {0,0,2,1} and {3,0,4,1}. Runs are not merged across rows: the
// full white row 1 stays a single {0,1,4,2}.
TEST_F(RegionTest, RunsOfMatchingPixelsPerRow) {
  const YBCBitmap bitmap{4, 3, 32, 16, kPixels.data()};
  const RegionResult inside = Region(bitmap, kKey, true);
  EXPECT_EQ(inside.Rects, (std::vector<YBCRect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 2, 1, 3}, {2, 2, 4, 3}}));
  EXPECT_EQ(inside.Bounds, (YBCRect{0, 0, 4, 3}));

  const RegionResult outside = Region(bitmap, kKey, false);
  EXPECT_EQ(outside.Rects, (std::vector<YBCRect>{{2, 0, 3, 1}, {0, 1, 4, 2}, {1, 2, 2, 3}}));
  EXPECT_EQ(outside.Bounds, (YBCRect{0, 0, 4, 3}));
}

TEST_F(RegionTest, ComparesRedGreenBlueOnly) {
  // Alpha differs and the colour carries a high byte: neither plays a part.
  const std::vector<uint32_t> pixels = {0x00FF00FF, 0x80FF00FE};
  const YBCBitmap bitmap{2, 1, 32, 8, pixels.data()};
  const RegionResult result = Region(bitmap, 0xFF000000 | kKey, true);
  EXPECT_EQ(result.Rects, (std::vector<YBCRect>{{0, 0, 1, 1}}));
  EXPECT_EQ(result.Bounds, (YBCRect{0, 0, 1, 1}));
}

TEST_F(RegionTest, TwentyFourBitRowsWithPadding) {
  // The same picture as BGR triples, each row padded to 16 bytes.
  std::vector<uint8_t> bits(16 * 3, 0xEE);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t pixel = kPixels[size_t(y * 4 + x)];
      uint8_t* bgr = &bits[size_t(y * 16 + x * 3)];
      // Bytes are stored blue, green, red: K becomes FF, 00, FF.
      bgr[0] = uint8_t(pixel);
      bgr[1] = uint8_t(pixel >> 8);
      bgr[2] = uint8_t(pixel >> 16);
    }
  }
  const YBCBitmap bitmap{4, 3, 24, 16, bits.data()};
  EXPECT_EQ(Region(bitmap, kKey, true).Rects,
            (std::vector<YBCRect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 2, 1, 3}, {2, 2, 4, 3}}));
}

TEST_F(RegionTest, NoMatchGivesEmptyRegion) {
  const std::vector<uint32_t> pixels(6, W);
  const RegionResult result = Region(YBCBitmap{3, 2, 32, 12, pixels.data()}, kKey, true);
  EXPECT_TRUE(result.Rects.empty());
  // With no match the bounds are all zero rather than the bitmap's size.
  EXPECT_EQ(result.Bounds, (YBCRect{0, 0, 0, 0}));
}

TEST_F(RegionTest, ManyRunsAllArrive) {
  // Alternating columns: 50 runs a row over 100 rows, well past any batching.
  std::vector<uint32_t> pixels(100 * 100);
  // Width 100 is even, so every row starts with K and has 50 single-pixel runs at x = 0, 2, ...,
  // 98, giving 5000 rectangles. The bounds end at x 99 because column 99 is white.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 2 == 0) ? K : W;
  const RegionResult result = Region(YBCBitmap{100, 100, 32, 400, pixels.data()}, kKey, true);
  ASSERT_EQ(result.Rects.size(), 5000u);
  EXPECT_EQ(result.Rects.back(), (YBCRect{98, 99, 99, 100}));
  EXPECT_EQ(result.Bounds, (YBCRect{0, 0, 99, 100}));
}

TEST_F(RegionTest, BitmapThatDoesNotDescribeItsPixelsFails) {
  const std::vector<uint32_t> pixels(4, K);
  // The cases are a 4-byte stride for two 32-bit pixels, 16 bits per pixel, no pixel pointer, and
  // a negative width.
  for (const YBCBitmap& bitmap : {YBCBitmap{2, 2, 32, 4, pixels.data()}, YBCBitmap{2, 2, 16, 8, pixels.data()},
                                  YBCBitmap{2, 2, 32, 8, nullptr}, YBCBitmap{-1, 2, 32, 8, pixels.data()}}) {
    YBCRegion stale{};
    // The out pointer starts at a real object, so the test proves failure writes null into it.
    YBCRegion* region = &stale;
    EXPECT_EQ(FUtils->CreateRegionFromBitmap(&bitmap, kKey, YBC_TRUE, YBC_TRUE, &region), YBC_E_UNEXPECTED);
    EXPECT_EQ(region, nullptr);
  }
  YBCRegion* region = nullptr;
  EXPECT_EQ(FUtils->CreateRegionFromBitmap(nullptr, kKey, YBC_TRUE, YBC_TRUE, &region), YBC_E_UNEXPECTED);
}

}  // namespace
