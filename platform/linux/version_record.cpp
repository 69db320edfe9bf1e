// The record is an ELF note (name "YBC", type 1, four 16-bit numbers) in the section
// ".note.ybc.version". Every offset and size comes from the file, so each read is checked
// against the image before it is made.
#include "platform/version_record.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kSectionName = ".note.ybc.version";
// Four bytes with the trailing NUL, because a note's name size counts its terminator and the
// comparison below uses that full size.
constexpr std::string_view kNoteName{"YBC\0", 4};
constexpr uint32_t kNoteType = 1;
constexpr uint32_t kSectionTypeNote = 7;     // SHT_NOTE
constexpr uint16_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX

// Bounds-checked reads of a file image in the byte order the file declares.
class Image {
 public:
  Image(std::span<const uint8_t> bytes, bool bigEndian) : FBytes(bytes), FBigEndian(bigEndian) {}

  // Checks offset first, then compares size with what is left, so offset plus size is never
  // computed and cannot wrap; offset 2^64-1 with size 2 would wrap if the two were added.
  bool Has(uint64_t offset, uint64_t size) const { return offset <= FBytes.size() && size <= FBytes.size() - offset; }

  // Builds the value most significant byte first: in a little-endian file the bytes are taken from
  // width-1 down to 0, so bytes 34 12 at width 2 give 0x1234.
  std::optional<uint64_t> Read(uint64_t offset, unsigned width) const {
    if (!Has(offset, width)) return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
      const uint64_t byte = FBytes[offset + (FBigEndian ? i : width - 1 - i)];
      value = (value << 8) | byte;
    }
    return value;
  }

  // An empty view when out of range, which never equals a non-empty name.
  std::string_view Text(uint64_t offset, uint64_t size) const {
    return Has(offset, size) ? std::string_view(reinterpret_cast<const char*>(FBytes.data() + offset), size)
                             : std::string_view();
  }

 private:
  std::span<const uint8_t> FBytes;
  bool FBigEndian;
};

// The fields of the two ELF classes that the search needs: where they are and how wide.
struct Layout {
  unsigned Word;  // width of addresses and offsets
  uint64_t ShOff, ShEntSize, ShNum, ShStrNdx;
  uint64_t SecName, SecType, SecOffset, SecSize, SecLink, SecAlign;
  // The smallest section header the reader accepts; Find refuses a declared entry size below it,
  // so every field read in SectionAt lies inside one entry.
  uint64_t SecEntrySize;
};

// Values in Layout's field order: address width, offsets of the section table fields in the file
// header, offsets of the fields in one section header, then its size.
constexpr Layout kElf32{4, 0x20, 0x2E, 0x30, 0x32, 0, 4, 16, 20, 24, 32, 40};
constexpr Layout kElf64{8, 0x28, 0x3A, 0x3C, 0x3E, 0, 4, 24, 32, 40, 48, 64};

struct Section {
  uint64_t Name, Type, Offset, Size, Link, Align;
};

class ElfReader {
 public:
  ElfReader(const Image& image, const Layout& layout) : FImage(image), FLayout(layout) {}

  std::optional<FileVersion> Find() {
    const auto shoff = FImage.Read(FLayout.ShOff, FLayout.Word);
    const auto entsize = FImage.Read(FLayout.ShEntSize, 2);
    auto count = FImage.Read(FLayout.ShNum, 2);
    auto strndx = FImage.Read(FLayout.ShStrNdx, 2);
    // A section table offset of 0 means the file has no section table.
    if (!shoff || !entsize || !count || !strndx || *shoff == 0 || *entsize < FLayout.SecEntrySize) return {};
    FShOff = *shoff;
    FEntSize = *entsize;
    // Many sections: the real count and string table index live in section 0.
    const auto first = SectionAt(0);
    if (!first) return {};
    if (*count == 0) count = first->Size;
    if (*strndx == kExtendedIndex) strndx = first->Link;
    // The division form checks that shoff + count * entsize fits in 64 bits before the product is
    // formed; the whole table must then lie in the image.
    if (*count > (~uint64_t(0) - FShOff) / FEntSize || !FImage.Has(FShOff, *count * FEntSize)) return {};
    const auto names = SectionAt(*strndx);
    if (!names || !FImage.Has(names->Offset, names->Size)) return {};
    // Starts at 1 because section 0 holds no data; an unreadable header ends the search, while a
    // matching section without the note lets it go on.
    for (uint64_t index = 1; index < *count; ++index) {
      const auto section = SectionAt(index);
      if (!section) return {};
      if (section->Type == kSectionTypeNote && NameOf(*names, section->Name) == kSectionName) {
        if (auto version = FindNote(*section)) return version;
      }
    }
    return {};
  }

 private:
  std::optional<Section> SectionAt(uint64_t index) const {
    // The same overflow guard as in Find, for indexes such as the string table's that come from
    // the file.
    if (index > (~uint64_t(0) - FShOff) / FEntSize) return {};
    const uint64_t at = FShOff + index * FEntSize;
    if (!FImage.Has(at, FLayout.SecEntrySize)) return {};
    const unsigned word = FLayout.Word;
    // These reads cannot fail: Has covered SecEntrySize bytes, and each field ends inside that
    // size for both classes.
    return Section{*FImage.Read(at + FLayout.SecName, 4),      *FImage.Read(at + FLayout.SecType, 4),
                   *FImage.Read(at + FLayout.SecOffset, word), *FImage.Read(at + FLayout.SecSize, word),
                   *FImage.Read(at + FLayout.SecLink, 4),      *FImage.Read(at + FLayout.SecAlign, word)};
  }

  std::string_view NameOf(const Section& names, uint64_t offset) const {
    // An offset past the table gives an empty name; otherwise the name ends at the first NUL or at
    // the table's end.
    if (offset >= names.Size) return {};
    const std::string_view rest = FImage.Text(names.Offset + offset, names.Size - offset);
    return rest.substr(0, rest.find('\0'));
  }

  // Walks the notes of a section: size of name, size of description, type, then the padded
  // name and the padded description.
  std::optional<FileVersion> FindNote(const Section& section) const {
    if (!FImage.Has(section.Offset, section.Size)) return {};
    // Only an alignment of 8 pads to 8; any other value, 0 included, pads to 4.
    const uint64_t align = section.Align == 8 ? 8 : 4;
    // Rounds up to the alignment: with 4, a name size of 5 pads to 8.
    const auto padded = [align](uint64_t size) { return (size + align - 1) / align * align; };
    uint64_t at = section.Offset;
    const uint64_t end = section.Offset + section.Size;
    // Each note starts with 12 header bytes; fewer left ends the walk, and at never passes end
    // because each step below was checked against what remains.
    while (end - at >= 12) {
      const uint64_t nameSize = *FImage.Read(at, 4);
      const uint64_t descSize = *FImage.Read(at + 4, 4);
      const uint64_t type = *FImage.Read(at + 8, 4);
      const uint64_t name = at + 12;
      // Compared with the bytes remaining rather than summed, so a huge size cannot wrap past end.
      if (padded(nameSize) > end - name) return {};
      const uint64_t desc = name + padded(nameSize);
      if (padded(descSize) > end - desc) return {};
      if (type == kNoteType && FImage.Text(name, nameSize) == kNoteName && descSize >= 8) {
        FileVersion version{};
        for (size_t i = 0; i < version.size(); ++i) version[i] = uint16_t(*FImage.Read(desc + 2 * i, 2));
        return version;
      }
      at = desc + padded(descSize);
    }
    return {};
  }

  const Image& FImage;
  const Layout& FLayout;
  uint64_t FShOff = 0;
  uint64_t FEntSize = 0;
};

}  // namespace

// Needs the 16 identification bytes; class 1 is 32-bit and 2 is 64-bit, byte order 1 is
// little-endian and 2 big-endian.
std::optional<FileVersion> ParseFileVersion(std::span<const uint8_t> image) {
  if (image.size() < 16 || std::memcmp(image.data(),
                                       "\x7F"
                                       "ELF",
                                       4) != 0)
    return {};
  const uint8_t elfClass = image[4];
  const uint8_t byteOrder = image[5];
  if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2)) return {};
  const Image bytes(image, byteOrder == 2);
  return ElfReader(bytes, elfClass == 1 ? kElf32 : kElf64).Find();
}

std::optional<FileVersion> ReadFileVersion(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly) || input.size() == 0) return {};
  const qint64 size = input.size();
  const uchar* mapped = input.map(0, size);
  if (mapped == nullptr) return {};
  const auto version = ParseFileVersion(std::span<const uint8_t>(mapped, size_t(size)));
  // Unmapped only after parsing, since every read goes into the mapping; the version returned is a
  // value already copied out.
  input.unmap(const_cast<uchar*>(mapped));
  return version;
}

}  // namespace platform
