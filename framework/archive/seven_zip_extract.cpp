/*
 * Drives extraction of a 7z archive into a destination folder. The engine calls GetStream for each
 * item, writes the item's data into the returned stream, then calls SetOperationResult. ReadItem
 * gathers the path, folder flag and POSIX mode, ItemParts confines the path below the destination,
 * and OpenItem creates the folder or file there. FCurrent holds the open file from GetStream until
 * SetOperationResult, so an error on close still counts as a failure. Rejected items go into
 * FSkipped instead of failing the run.
 */
#include "archive/seven_zip_extract.h"

#include <QRegularExpression>

namespace sevenzip {

// Example: "a/./b\\c" gives a, b, c, while "C:x", "../x", "/x" and "./" give none; the last gives
// none because no part remains after dropping ".".
std::optional<QStringList> ItemParts(const QString& path) {
  if (path.isEmpty() || path[0] == u'/' || path[0] == u'\\') return std::nullopt;
  if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) return std::nullopt;
  QStringList parts;
  for (const QString& part : path.split(QRegularExpression(QStringLiteral(R"([/\\])")))) {
    if (part.isEmpty() || part == u".") continue;
    if (part == u".." || part.contains(QChar(0))) return std::nullopt;
    parts.append(part);
  }
  if (parts.isEmpty()) return std::nullopt;
  return parts;
}

HResult TPasswordSource::Give(Bstr* password) const noexcept {
  if (password == nullptr) return kFail;
  *password = nullptr;
  // An empty password answers kAbort, and a throwing allocation becomes kFail so nothing escapes
  // this noexcept method.
  if (FPassword.isEmpty()) return kAbort;
  try {
    *password = FEngine.AllocString(FPassword);
    return kOk;
  } catch (...) {
    return kFail;
  }
}

HResult TExtractCallback::SetTotal(uint64_t total) {
  FProgress.Total(total);
  return kOk;
}

HResult TExtractCallback::SetCompleted(const uint64_t* completed) {
  if (completed != nullptr) FProgress.Completed(*completed);
  return kOk;
}

void* TExtractCallback::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<IProgress>::Value ? static_cast<IProgress*>(this) : nullptr;
}

// A property that is missing or has the wrong type leaves its default: empty path, not a folder,
// no mode.
SEVENZIP_ENGINE_CALL TExtractCallback::Item TExtractCallback::ReadItem(uint32_t index) {
  Item item;
  {
    TEngineVariant value(FEngine);
    if (FArchive.GetProperty(index, kpidPath, &value) == kOk && value.Value().Vt == kVtBstr) {
      item.Path = FromEngineString(value.Value().String);
    }
  }
  {
    TEngineVariant value(FEngine);
    if (FArchive.GetProperty(index, kpidIsDir, &value) == kOk && value.Value().Vt == kVtBool) {
      item.IsFolder = value.Value().Bool != 0;
    }
  }
  {
    TEngineVariant value(FEngine);
    if (FArchive.GetProperty(index, kpidPosixAttrib, &value) == kOk && value.Value().Vt == kVtUi4) {
      item.Mode = value.Value().UInt32;
    }
  }
  // Falls back to the high 16 bits of the attributes only when the Unix extension bit is set;
  // TUpdateCallback stores the mode there the same way.
  if (!item.Mode) {
    TEngineVariant value(FEngine);
    if (FArchive.GetProperty(index, kpidAttrib, &value) == kOk && value.Value().Vt == kVtUi4 &&
        (value.Value().UInt32 & kAttribUnixExtension) != 0) {
      item.Mode = value.Value().UInt32 >> 16;
    }
  }
  return item;
}

void TExtractCallback::OpenItem(uint32_t index, ISequentialOutStream** stream) {
  const Item item = ReadItem(index);
  const std::optional<QStringList> parts = ItemParts(item.Path);
  // A link is never created: its target could point anywhere.
  if (!parts || (item.Mode && (*item.Mode & kPosixTypeMask) == kPosixTypeLink)) {
    ++FSkipped;
    return;
  }
  if (item.IsFolder) {
    if (!FDestination.CreateFolder(*parts)) ++FSkipped;
    return;
  }
  // Only the permission bits are kept, so mode 0100755 gives 0755 and no file-type or setuid bits
  // reach the new file; without a mode the file gets 0666.
  const uint32_t permissions = item.Mode ? *item.Mode & 0777 : 0666;
  std::unique_ptr<platform::File> file = FDestination.CreateFile(*parts, permissions);
  if (!file) {
    ++FSkipped;
    return;
  }
  FCurrent = ybc::ComPtr<TOutFileStream>(new TOutFileStream(std::move(file)));
  *stream = FCurrent.Get();
  (*stream)->AddRef();
}

HResult TExtractCallback::GetStream(uint32_t index, ISequentialOutStream** stream, int32_t askMode) {
  if (stream == nullptr) return kFail;
  *stream = nullptr;
  // For test or skip requests no stream is handed out, and nothing is opened or counted.
  if (askMode != kAskExtract) return kOk;
  try {
    OpenItem(index, stream);
    return kOk;
  } catch (...) {
    FFailed = true;
    return kFail;
  }
}

HResult TExtractCallback::SetOperationResult(int32_t result) {
  if (result != kOperationOk) FFailed = true;
  // The file is closed once the engine has finished the item, so an error on close marks the whole
  // extraction failed; Reset then drops this callback's reference.
  if (FCurrent && !FCurrent->Close()) FFailed = true;
  FCurrent.Reset();
  return kOk;
}

}  // namespace sevenzip
