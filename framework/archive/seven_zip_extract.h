// The callbacks of opening and extracting a 7z archive.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "abi/ybc_ptr.h"
#include "archive/seven_zip_engine.h"
#include "archive/seven_zip_progress.h"
#include "archive/seven_zip_streams.h"
#include "platform/safe_directory.h"

namespace sevenzip {

// The parts of an item path, split at "/" and "\" with empty and "." parts dropped; none
// for a path that is absolute, names a drive, climbs with ".." or holds a zero character.
std::optional<QStringList> ItemParts(const QString& path);

// Hands the password to the engine; without one, asking for it fails the operation.
class TPasswordSource {
 public:
  TPasswordSource(const TSevenZipEngine& engine, QString password) : FEngine(engine), FPassword(std::move(password)) {}
  HResult Give(Bstr* password) const noexcept;

 private:
  const TSevenZipEngine& FEngine;
  QString FPassword;
};

class TOpenCallback final : public TEngineObject<IArchiveOpenCallback, ICryptoGetTextPassword> {
 public:
  explicit TOpenCallback(const TPasswordSource& password) : FPassword(password) {}

  HResult SetTotal(const uint64_t*, const uint64_t*) override { return kOk; }
  HResult SetCompleted(const uint64_t*, const uint64_t*) override { return kOk; }
  HResult CryptoGetTextPassword(Bstr* password) override { return FPassword.Give(password); }

 private:
  const TPasswordSource& FPassword;
};

// Writes each item below the destination, never outside it and never through a link there.
// Items whose path is absolute, names a drive or climbs with "..", and symbolic links, are
// skipped: no link is ever created.
class TExtractCallback final : public TEngineObject<IArchiveExtractCallback, ICryptoGetTextPassword> {
 public:
  TExtractCallback(const TSevenZipEngine& engine, IInArchive& archive, platform::SafeDirectory& destination,
                   const TPasswordSource& password, TArchiveProgress& progress)
      : FEngine(engine), FArchive(archive), FDestination(destination), FPassword(password), FProgress(progress) {}

  HResult SetTotal(uint64_t total) override;
  HResult SetCompleted(const uint64_t* completed) override;
  HResult GetStream(uint32_t index, ISequentialOutStream** stream, int32_t askMode) override;
  HResult PrepareOperation(int32_t) override { return kOk; }
  HResult SetOperationResult(int32_t result) override;
  HResult CryptoGetTextPassword(Bstr* password) override { return FPassword.Give(password); }

  // True when every item was written or deliberately skipped.
  bool Succeeded() const { return !FFailed; }
  int Skipped() const { return FSkipped; }

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  struct Item {
    QString Path;
    bool IsFolder = false;
    std::optional<uint32_t> Mode;  // POSIX mode, when the archive keeps one
  };
  Item ReadItem(uint32_t index);
  void OpenItem(uint32_t index, ISequentialOutStream** stream);

  const TSevenZipEngine& FEngine;
  IInArchive& FArchive;
  platform::SafeDirectory& FDestination;
  const TPasswordSource& FPassword;
  TArchiveProgress& FProgress;
  ybc::ComPtr<TOutFileStream> FCurrent;
  bool FFailed = false;
  int FSkipped = 0;
};

}  // namespace sevenzip
