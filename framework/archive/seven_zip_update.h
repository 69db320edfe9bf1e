// The items of a new 7z archive and the callback that hands them to the engine.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "archive/seven_zip_engine.h"
#include "archive/seven_zip_extract.h"
#include "archive/seven_zip_progress.h"

namespace sevenzip {

struct TArchiveItem {
  std::filesystem::path Source;
  QString Name;  // stored path, "/" between folders
  uint64_t Size = 0;
  uint32_t Mode = 0;        // POSIX mode
  uint64_t ModifiedAt = 0;  // 100 ns units since 1601-01-01
};

// The files to pack: every regular file below a folder with its path relative to it, or
// a single file under its own name. Symbolic links are not followed and not packed.
// Throws when the source is neither a folder nor a file.
std::vector<TArchiveItem> ListArchiveItems(const std::filesystem::path& source);

class TUpdateCallback final : public TEngineObject<IArchiveUpdateCallback, ICryptoGetTextPassword2> {
 public:
  TUpdateCallback(const TSevenZipEngine& engine, const std::vector<TArchiveItem>& items, QString password,
                  TArchiveProgress& progress)
      : FEngine(engine), FItems(items), FPassword(std::move(password)), FProgress(progress) {}

  HResult SetTotal(uint64_t total) override;
  HResult SetCompleted(const uint64_t* completed) override;
  HResult GetUpdateItemInfo(uint32_t index, int32_t* newData, int32_t* newProperties,
                            uint32_t* indexInArchive) override;
  HResult GetProperty(uint32_t index, PropId id, PropVariant* value) override;
  HResult GetStream(uint32_t index, ISequentialInStream** stream) override;
  HResult SetOperationResult(int32_t) override { return kOk; }
  HResult CryptoGetTextPassword2(int32_t* defined, Bstr* password) override;

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  const TSevenZipEngine& FEngine;
  const std::vector<TArchiveItem>& FItems;
  QString FPassword;
  TArchiveProgress& FProgress;
};

}  // namespace sevenzip
