#include "core/utils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <stdexcept>

#include "abi/ybc_ptr.h"
#include "base/parameters.h"
#include "base/text.h"
#include "base/text_fields.h"
#include "core/bitmap_region.h"
#include "platform/folders.h"
#include "platform/tick_source.h"
#include "platform/version_record.h"
#include "platform/window_activation.h"

using ybc::ClearOut;

namespace {

constexpr int32_t kEncodingAnsi = 2;
constexpr int32_t kEncodingUtf8 = 3;
constexpr uint32_t kStreamChunk = 4096;

YBCBStr ToBStr(std::u16string_view text) { return text.empty() ? nullptr : YBCSysAllocString(text); }

QString Digest(const QCryptographicHash& hash) { return QString::fromLatin1(hash.result().toHex().toUpper()); }

// Entries are deleted in the order the system lists them, stopping at the first that cannot
// be deleted; the folder itself goes last. Links are removed as links, never followed, so
// nothing outside the folder is touched.
bool DeleteTree(QString path) {
  // A trailing "/" would make the system look through a link.
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  const QFileInfo folder(path);
  if (path.isEmpty() || folder.isSymLink() || !folder.isDir()) return false;
  const QFileInfoList entries =
      QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    const bool ok =
        (entry.isDir() && !entry.isSymLink()) ? DeleteTree(entry.filePath()) : QFile::remove(entry.filePath());
    if (!ok) break;
  }
  return QDir().rmdir(path);
}

// Restores a stream's position however the reading ends.
class PositionKeeper {
 public:
  PositionKeeper(IStream& stream, uint64_t position) : FStream(stream), FPosition(position) {}
  PositionKeeper(const PositionKeeper&) = delete;
  PositionKeeper& operator=(const PositionKeeper&) = delete;
  ~PositionKeeper() { FStream.Seek(int64_t(FPosition), YBC_STREAM_SEEK_SET, nullptr); }

 private:
  IStream& FStream;
  uint64_t FPosition;
};

}  // namespace

YBCResult TYBCUtils::CreateRegionFromBitmap(const YBCBitmap* bitmap, YBCColor color, YBCBool inside, YBCBool,
                                            YBCRegion** region) {
  // The bitmap states its own depth, so a 24-bit one is widened as it is read and the
  // is32Bit argument has nothing left to decide.
  return ybc::Guard([&] {
    ClearOut(region);
    *region = ybc::CreateRegionFromBitmap(ybc::Required(bitmap), color, YBCToBool(inside));
  });
}

YBCResult TYBCUtils::DeleteFolder(YBCBStr path, YBCBool* ok) {
  return ybc::Guard([&] {
    ClearOut(ok);
    *ok = YBCFromBool(DeleteTree(ybc::FromBStr(path)));
  });
}

// Files here have no archive attribute, and a file's own mode does not keep it from being
// deleted, so removing it is the whole work.
YBCResult TYBCUtils::RemoveFile(YBCBStr path, YBCBool* ok) {
  return ybc::Guard([&] {
    ClearOut(ok);
    const QString file = ybc::FromBStr(path);
    *ok = YBCFromBool(!file.isEmpty() && QFile::remove(file));
  });
}

YBCResult TYBCUtils::GetApplicationFile(YBCBStr* path) {
  return ybc::Guard([&] {
    ClearOut(path);
    *path = ybc::ToBStr(platform::ApplicationFile());
  });
}

YBCResult TYBCUtils::GetFileVersion(YBCBStr file, uint16_t* major, uint16_t* minor, uint16_t* release, uint16_t* build,
                                    YBCBool* ok) {
  return ybc::Guard([&] {
    ClearOut(ok);
    const auto version = platform::ReadFileVersion(ybc::FromBStr(file));
    if (!version) return;
    // The caller's numbers stay as they were unless the whole record was read.
    ybc::Required(major) = (*version)[0];
    ybc::Required(minor) = (*version)[1];
    ybc::Required(release) = (*version)[2];
    ybc::Required(build) = (*version)[3];
    *ok = YBC_TRUE;
  });
}

// There is no system browser whose version could be asked for here.
YBCResult TYBCUtils::GetIEVersion(uint16_t* major) {
  return ybc::Guard([&] { ClearOut(major); });
}

YBCResult TYBCUtils::GetDocumentsFolder(YBCBStr* path) {
  return ybc::Guard([&] {
    ClearOut(path);
    *path = ybc::ToBStr(platform::DocumentsFolder());
  });
}

YBCResult TYBCUtils::GetSystemFolder(YBCBStr* path) {
  return ybc::Guard([&] {
    ClearOut(path);
    *path = ybc::ToBStr(platform::SystemFolder());
  });
}

YBCResult TYBCUtils::GetTempFolder(YBCBStr* path) {
  return ybc::Guard([&] {
    ClearOut(path);
    *path = ybc::ToBStr(platform::TempFolder());
  });
}

YBCResult TYBCUtils::GetTickDiff(uint32_t start, uint32_t end, uint32_t* elapsed) {
  return ybc::Guard([&] { ClearOut(elapsed) = platform::TickDiff(start, end); });
}

YBCResult TYBCUtils::GetWindowsFolder(YBCBStr* path) {
  return ybc::Guard([&] {
    ClearOut(path);
    *path = ybc::ToBStr(platform::WindowsFolder());
  });
}

YBCResult TYBCUtils::GetTextMD5(YBCBStr text, int32_t encoding, YBCBStr* digest) {
  return ybc::Guard([&] {
    ClearOut(digest);
    const QString value = ybc::FromBStr(text);
    QByteArray bytes;
    if (encoding == kEncodingAnsi) {
      // The system's 8-bit code page is the locale's character set (UTF-8 here).
      bytes = value.toLocal8Bit();
    } else if (encoding == kEncodingUtf8) {
      bytes = value.toUtf8();
    } else {
      bytes.reserve(value.size() * 2);
      for (const QChar unit : value) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
      }
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(bytes);
    *digest = ybc::ToBStr(Digest(hash));
  });
}

YBCResult TYBCUtils::GetStreamMD5(IStream* stream, YBCBStr* digest) {
  return ybc::Guard([&] {
    ClearOut(digest);
    IStream& source = ybc::Required(stream);
    uint64_t position = 0;
    ybc::Check(source.Seek(0, YBC_STREAM_SEEK_CUR, &position));
    const PositionKeeper keeper(source, position);
    uint64_t size = 0;
    ybc::Check(source.Seek(0, YBC_STREAM_SEEK_END, &size));
    ybc::Check(source.Seek(0, YBC_STREAM_SEEK_SET, nullptr));
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::array<char, kStreamChunk> chunk{};
    for (uint64_t total = 0; total < size;) {
      uint32_t read = 0;
      ybc::Check(source.Read(chunk.data(), kStreamChunk, &read));
      if (read == 0) break;
      if (read > kStreamChunk) throw std::length_error("stream read more than asked");
      hash.addData(QByteArrayView(chunk.data(), read));
      total += read;
    }
    *digest = ybc::ToBStr(Digest(hash));
  });
}

YBCResult TYBCUtils::ActivateWindow(YBCHandle window, YBCBool* ok) {
  return ybc::Guard([&] {
    ClearOut(ok);
    *ok = YBCFromBool(platform::ActivateWindow(window));
  });
}

YBCResult TYBCUtils::GetParamValue(YBCBStr text, YBCBStr name, YBCBStr* value) {
  return ybc::Guard([&] {
    ClearOut(value);
    *value = ToBStr(ybc::ParamValue(YBCStrView(text), YBCStrView(name)));
  });
}

YBCResult TYBCUtils::GetFieldCount(YBCBStr text, YBCBStr separator, int32_t* count) {
  return ybc::Guard([&] {
    ClearOut(count);
    *count = ybc::TextFieldCount(YBCStrView(text), YBCStrView(separator));
  });
}

YBCResult TYBCUtils::GetField(YBCBStr text, YBCBStr separator, int32_t index, YBCBStr* field) {
  return ybc::Guard([&] {
    ClearOut(field);
    *field = ToBStr(ybc::TextField(YBCStrView(text), YBCStrView(separator), index));
  });
}
