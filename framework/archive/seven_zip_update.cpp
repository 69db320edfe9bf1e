/*
 * Builds the list of files to pack and serves it to the engine while it writes a new archive.
 * ListArchiveItems reads each file's status once into a TArchiveItem. TUpdateCallback answers the
 * engine by index into that list. It holds the list by reference, so the vector must outlive the
 * callback. Every item is reported as new, and each file is opened only when the engine asks for
 * its stream.
 */
#include "archive/seven_zip_update.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "archive/seven_zip_streams.h"
#include "platform/file.h"

namespace sevenzip {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 11644473600ULL;

TArchiveItem MakeItem(const std::filesystem::path& file, QString name) {
  const std::optional<platform::FileStatus> status = platform::LinkStatus(file);
  if (!status) throw std::runtime_error("a file to pack cannot be read");
  TArchiveItem item;
  item.Source = file;
  item.Name = std::move(name);
  item.Size = status->Size;
  item.Mode = status->Mode;
  // Converts Unix seconds to 100 ns units since 1601: 0 seconds and 500 ns give 11644473600 ×
  // 10000000 + 5.
  item.ModifiedAt = (uint64_t(status->ModifiedSeconds) + kFileTimeEpochOffset) * 10000000ULL +
                    uint64_t(status->ModifiedNanoseconds) / 100;
  return item;
}

}  // namespace

std::vector<TArchiveItem> ListArchiveItems(const std::filesystem::path& source) {
  namespace fs = std::filesystem;
  std::vector<TArchiveItem> items;
  if (fs::is_directory(source)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
      // Links and special files are left out, and folders themselves are not listed, only the
      // regular files below them.
      if (!entry.is_symlink() && entry.is_regular_file()) {
        items.push_back(MakeItem(entry.path(), QFile::decodeName(entry.path().lexically_relative(source).c_str())));
      }
    }
    // Sorting by stored name makes the archive order independent of the directory iteration order.
    std::sort(items.begin(), items.end(), [](const TArchiveItem& a, const TArchiveItem& b) { return a.Name < b.Name; });
  } else if (fs::is_regular_file(source)) {
    items.push_back(MakeItem(source, QFile::decodeName(source.filename().c_str())));
  } else {
    throw std::runtime_error("the source to pack is neither a folder nor a file");
  }
  return items;
}

HResult TUpdateCallback::SetTotal(uint64_t total) {
  FProgress.Total(total);
  return kOk;
}

HResult TUpdateCallback::SetCompleted(const uint64_t* completed) {
  if (completed != nullptr) FProgress.Completed(*completed);
  return kOk;
}

void* TUpdateCallback::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<IProgress>::Value ? static_cast<IProgress*>(this) : nullptr;
}

HResult TUpdateCallback::GetUpdateItemInfo(uint32_t index, int32_t* newData, int32_t* newProperties,
                                           uint32_t* indexInArchive) {
  if (index >= FItems.size()) return kFail;
  if (newData != nullptr) *newData = 1;
  if (newProperties != nullptr) *newProperties = 1;
  // New data, new properties and UINT32_MAX as the index in the archive together mark every item
  // as freshly added.
  if (indexInArchive != nullptr) *indexInArchive = UINT32_MAX;
  return kOk;
}

HResult TUpdateCallback::GetProperty(uint32_t index, PropId id, PropVariant* value) {
  if (value == nullptr || index >= FItems.size()) return kFail;
  const TArchiveItem& item = FItems[index];
  *value = PropVariant();
  try {
    switch (id) {
      case kpidPath:
        value->String = FEngine.AllocString(item.Name);
        value->Vt = kVtBstr;
        break;
      case kpidIsDir:
      case kpidIsAnti:
        value->Vt = kVtBool;
        value->Bool = 0;
        break;
      case kpidSize:
        value->Vt = kVtUi8;
        value->UInt64 = item.Size;
        break;
      case kpidAttrib:
        value->Vt = kVtUi4;
        // The POSIX mode goes into the high 16 bits beside the Unix extension bit, which is where
        // TExtractCallback::ReadItem reads it back.
        value->UInt32 = kAttribArchive | kAttribUnixExtension | (item.Mode << 16);
        break;
      case kpidMTime:
        value->Vt = kVtFileTime;
        // The 64-bit time is split into its low and high 32-bit halves.
        value->FileTime.Low = uint32_t(item.ModifiedAt);
        value->FileTime.High = uint32_t(item.ModifiedAt >> 32);
        break;
      // Any other property is left empty and is still answered with kOk.
      default:
        break;
    }
    return kOk;
  } catch (...) {
    return kFail;
  }
}

HResult TUpdateCallback::GetStream(uint32_t index, ISequentialInStream** stream) {
  if (stream == nullptr || index >= FItems.size()) return kFail;
  *stream = nullptr;
  try {
    // The source is opened anew for each request with ReadNotLink access; the AddRef gives the
    // engine the reference it later releases.
    std::unique_ptr<platform::File> file = platform::OpenFile(FItems[index].Source, platform::FileAccess::ReadNotLink);
    if (!file) return kFail;
    *stream = new TInFileStream(std::move(file));
    (*stream)->AddRef();
    return kOk;
  } catch (...) {
    return kFail;
  }
}

HResult TUpdateCallback::CryptoGetTextPassword2(int32_t* defined, Bstr* password) {
  if (defined == nullptr || password == nullptr) return kFail;
  *defined = FPassword.isEmpty() ? 0 : 1;
  *password = nullptr;
  try {
    // With no password, defined is 0 and no string is allocated; an allocation that throws becomes
    // kFail.
    if (!FPassword.isEmpty()) *password = FEngine.AllocString(FPassword);
    return kOk;
  } catch (...) {
    return kFail;
  }
}

}  // namespace sevenzip
