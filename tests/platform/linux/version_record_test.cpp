/*
 * Builds small ELF images in memory and checks that ParseFileVersion finds the version record only
 * in a note named YBC, of type 1, holding four 16-bit numbers, inside a note-type section named
 * .note.ybc.version. ElfPlan describes one image. BuildElf lays that image out through ImageWriter
 * as a header, then the notes, then a section-name table, then a three-entry section table at the
 * end. The tests either change one plan field or patch bytes of a good image. Real files are read
 * too: the framework library named by the build, paths that are not ELF files, and the seeds of
 * the fuzz corpus.
 */
#include "platform/version_record.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

namespace {

using platform::FileVersion;
using platform::ParseFileVersion;

// A minimal ELF image: header, notes, section names, and the section table (null, names, notes).
struct ElfPlan {
  // True gives the 64-bit layout, with 64-byte header and section entries; false gives the 32-bit
  // one, with 52 and 40 bytes.
  bool Is64 = true;
  bool BigEndian = false;
  std::string SectionName = ".note.ybc.version";
  uint32_t SectionType = 7;  // notes
  std::string NoteName = "YBC";
  uint32_t NoteType = 1;
  // Written as 16-bit values in the image's byte order; a record must hold exactly four.
  std::vector<uint16_t> Numbers = {0x0102, 0x0304, 0x0506, 0x0708};
  bool NoteBefore = false;  // another note first in the section
};

// Puts integers at byte offsets in a growing buffer, in the byte order of the image.
class ImageWriter {
 public:
  explicit ImageWriter(bool bigEndian) : FBigEndian(bigEndian) {}
  void Put(size_t at, uint64_t value, unsigned width) {
    if (FBytes.size() < at + width) FBytes.resize(at + width);
    // Byte i of the value, counted from the low end, lands at i, or at width-1-i when big-endian:
    // 0x0102 at width 2 is 02 01 little-endian and 01 02 big-endian. Gaps left by a write past the
    // end are zero.
    for (unsigned i = 0; i < width; ++i) FBytes[at + (FBigEndian ? width - 1 - i : i)] = uint8_t(value >> (8 * i));
  }
  void Append(uint64_t value, unsigned width) { Put(FBytes.size(), value, width); }
  // Writes exactly paddedTo bytes, filling with zeros past the text and cutting text that is
  // longer.
  void AppendText(const std::string& text, size_t paddedTo) {
    for (size_t i = 0; i < paddedTo; ++i) FBytes.push_back(i < text.size() ? uint8_t(text[i]) : 0);
  }
  size_t Size() const { return FBytes.size(); }
  std::vector<uint8_t>& Bytes() { return FBytes; }

 private:
  bool FBigEndian;
  std::vector<uint8_t> FBytes;
};

// Rounds up to a multiple of 4, as ELF note fields are aligned: 4 stays 4, and 6 becomes 8.
size_t Padded(size_t size) { return (size + 3) / 4 * 4; }

// Lays out one note: the name size counting its terminating zero, the record size at two bytes per
// number, and the type, then the name and numbers, each padded to 4 bytes. For "YBC" with four
// numbers the sizes are 4 and 8; with three numbers they are 4 and 6, with the record padded to 8.
void AppendNote(ImageWriter& image, const std::string& name, uint32_t type, const std::vector<uint16_t>& numbers) {
  image.Append(name.size() + 1, 4);
  image.Append(numbers.size() * 2, 4);
  image.Append(type, 4);
  image.AppendText(name, Padded(name.size() + 1));
  const size_t start = image.Size();
  for (uint16_t number : numbers) image.Append(number, 2);
  while (image.Size() < start + Padded(numbers.size() * 2)) image.Append(0, 1);
}

std::vector<uint8_t> BuildElf(const ElfPlan& plan) {
  ImageWriter image(plan.BigEndian);
  const unsigned word = plan.Is64 ? 8 : 4;
  const size_t headerSize = plan.Is64 ? 64 : 52;
  // The identification bytes are the magic, then class 1 or 2 for 32 or 64 bit, byte order 1 or 2
  // for little or big endian, and version 1. The rest of the header stays zero until the section
  // table fields are set at the end.
  image.AppendText(
      "\x7F"
      "ELF",
      4);
  image.Append(plan.Is64 ? 2 : 1, 1);
  image.Append(plan.BigEndian ? 2 : 1, 1);
  image.Append(1, 1);
  while (image.Size() < headerSize) image.Append(0, 1);

  // The notes start right after the header.
  const size_t notes = image.Size();
  if (plan.NoteBefore) AppendNote(image, "GNU", 1, {0xAAAA, 0xBBBB});
  AppendNote(image, plan.NoteName, plan.NoteType, plan.Numbers);
  const size_t notesSize = image.Size() - notes;

  const size_t names = image.Size();
  // Name offsets: 1 for .shstrtab, and 11, the length of the first two entries, for the note
  // section.
  const std::string table = std::string("\0.shstrtab\0", 11) + plan.SectionName + '\0';
  image.AppendText(table, table.size());
  while (image.Size() % 8 != 0) image.Append(0, 1);

  // The section table comes last, after padding to 8 bytes; the tests that cut the image or
  // measure back from its end rely on this.
  const size_t sections = image.Size();
  const size_t entry = plan.Is64 ? 64 : 40;
  auto section = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
    const size_t at = image.Size();
    // Writing the last byte first grows the buffer to the whole entry, zero-filled, before the
    // fields are set.
    image.Put(at + entry - 1, 0, 1);
    image.Put(at, name, 4);
    image.Put(at + 4, type, 4);
    // The offset, the size and an alignment of 4 sit at the standard section header positions for
    // each class.
    image.Put(at + (plan.Is64 ? 24 : 16), offset, word);
    image.Put(at + (plan.Is64 ? 32 : 20), size, word);
    image.Put(at + (plan.Is64 ? 48 : 32), 4, word);
  };
  // Entry 0 is the null section, entry 1 is the string table (type 3) holding the names, and entry
  // 2 holds the notes.
  section(0, 0, 0, 0);
  section(1, 3, names, table.size());
  section(11, plan.SectionType, notes, notesSize);

  // The header fields set here are the section table offset, the entry size, the count of three
  // entries, and the index of the names section, which is 1.
  image.Put(plan.Is64 ? 40 : 32, sections, word);
  image.Put(plan.Is64 ? 58 : 46, entry, 2);
  image.Put(plan.Is64 ? 60 : 48, 3, 2);
  image.Put(plan.Is64 ? 62 : 50, 1, 2);
  return image.Bytes();
}

TEST(VersionRecord, FoundInEveryClassAndByteOrder) {
  const FileVersion expected{0x0102, 0x0304, 0x0506, 0x0708};
  for (bool is64 : {false, true}) {
    for (bool bigEndian : {false, true}) {
      ElfPlan plan;
      plan.Is64 = is64;
      plan.BigEndian = bigEndian;
      // Tried for each class and byte order, then again with a GNU note ahead of ours, so the
      // parser must step over it.
      EXPECT_EQ(ParseFileVersion(BuildElf(plan)), expected) << "64-bit " << is64 << ", big-endian " << bigEndian;
      plan.NoteBefore = true;
      EXPECT_EQ(ParseFileVersion(BuildElf(plan)), expected) << "after another note";
    }
  }
}

TEST(VersionRecord, OnlyOurNoteInOurSectionCounts) {
  struct Case {
    const char* What;
    ElfPlan Plan;
  };
  // Each plan differs from a good plan in one field only.
  ElfPlan otherName, otherType, shortRecord, otherSection, notANoteSection;
  otherName.NoteName = "YBD";
  otherType.NoteType = 2;
  shortRecord.Numbers = {1, 2, 3};
  otherSection.SectionName = ".note.gnu.build-id";
  notANoteSection.SectionType = 1;
  for (const Case& c : {Case{"note name", otherName}, Case{"note type", otherType}, Case{"three numbers", shortRecord},
                        Case{"section name", otherSection}, Case{"section type", notANoteSection}}) {
    EXPECT_FALSE(ParseFileVersion(BuildElf(c.Plan))) << c.What;
  }
}

TEST(VersionRecord, MalformedImagesHaveNoRecord) {
  const std::vector<uint8_t> good = BuildElf({});
  ASSERT_TRUE(ParseFileVersion(good));
  struct Case {
    const char* What;
    size_t Offset;
    uint64_t Value;
    unsigned Width;
  };
  // The offset of the section table: three 64-byte entries at the end of the default 64-bit image.
  const size_t sections = good.size() - 3 * 64;
  // The note's name size and record size sit at 64 and 68, since the notes start right after the
  // 64-byte header; the note section's offset and size are at 24 and 32 inside the third entry.
  for (const Case& c :
       {Case{"section table beyond the end", 40, 0xFFFFFFFFFFFFFF00ull, 8}, Case{"section table at 0", 40, 0, 8},
        Case{"section entries too small", 58, 16, 2}, Case{"more sections than the image holds", 60, 0xFFFF, 2},
        Case{"names index out of range", 62, 0x7777, 2},
        Case{"note section beyond the end", sections + 2 * 64 + 24, 0xFFFFFFFFFFFFFFF0ull, 8},
        Case{"note section size huge", sections + 2 * 64 + 32, 0xFFFFFFFFFFFFFFF0ull, 8},
        Case{"note name size huge", 64, 0xFFFFFFFF, 4}, Case{"note record size huge", 68, 0xFFFFFFF0, 4},
        Case{"unknown class", 4, 3, 1}, Case{"unknown byte order", 5, 0, 1}}) {
    std::vector<uint8_t> bad = good;
    // Values are written little-endian, matching the default image.
    for (unsigned i = 0; i < c.Width; ++i) bad[c.Offset + i] = uint8_t(c.Value >> (8 * i));
    EXPECT_FALSE(ParseFileVersion(bad)) << c.What;
  }
  // Every strict prefix loses at least the end of the section table, so none may yield a record.
  for (size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(ParseFileVersion(std::span(good.data(), length))) << "cut at " << length;
  }
  // Text that is not an ELF image.
  const std::string text = "#!/bin/sh\necho hello\n";
  EXPECT_FALSE(ParseFileVersion(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

TEST(VersionRecord, ReadFromFilesByPath) {
  // YBC_FRAMEWORK_FILE is a path, given by the build, to a library that holds a record.
  EXPECT_TRUE(platform::ReadFileVersion(QStringLiteral(YBC_FRAMEWORK_FILE)));
  // A missing path, a folder, an empty device and an empty path all give no record.
  for (const char* file : {"/nonexistent", "/", "/dev/null", ""}) {
    EXPECT_FALSE(platform::ReadFileVersion(QString::fromUtf8(file))) << file;
  }
}

TEST(VersionRecord, CutLibraryNeverYieldsARecordItDoesNotHold) {
  QFile library(QStringLiteral(YBC_FRAMEWORK_FILE));
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  const QByteArray bytes = library.readAll();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const auto whole = ParseFileVersion(std::span(data, size_t(bytes.size())));
  ASSERT_TRUE(whole);
  // The section table sits at the end: any cut loses it, and with it the record.
  for (qsizetype cut = 0; cut < bytes.size(); cut += bytes.size() / 97 + 1) {
    // Cuts step by size/97+1 bytes: for 970 bytes the step is 11, so the cuts fall at 0, 11, 22
    // and so on.
    EXPECT_FALSE(ParseFileVersion(std::span(data, size_t(cut)))) << "cut at " << cut;
  }
}

// The fuzz harness starts from these seeds: each holds a record, so that every run begins on
// the paths that find one.
TEST(VersionRecord, EverySeedOfTheFuzzCorpusHoldsARecord) {
  // YBC_VERSION_CORPUS is the corpus folder given by the build, and every plain file in it is a
  // seed.
  const QDir corpus(QStringLiteral(YBC_VERSION_CORPUS));
  const QStringList seeds = corpus.entryList(QDir::Files);
  // At least five seeds must be found, so an empty or missing folder fails the test.
  ASSERT_GE(seeds.size(), 5);
  for (const QString& seed : seeds) {
    QFile file(corpus.filePath(seed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
    const QByteArray bytes = file.readAll();
    // Each seed must hold version 1.0.0.0.
    EXPECT_EQ(ParseFileVersion(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()))),
              (FileVersion{1, 0, 0, 0}))
        << seed.toStdString();
  }
}

}  // namespace
