// File streams handed to the 7-Zip engine, over files they own.
#pragma once

#include <memory>

#include "archive/seven_zip_engine.h"
#include "platform/file.h"

namespace sevenzip {

// Reads and seeks: the archive being opened, or a file being packed.
class TInFileStream final : public TEngineObject<IInStream> {
 public:
  // file must be open.
  explicit TInFileStream(std::unique_ptr<platform::File> file) : FFile(std::move(file)) {}

  HResult Read(void* data, uint32_t size, uint32_t* processed) override;
  HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override;

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  std::unique_ptr<platform::File> FFile;
};

// Writes, seeks and sizes: the archive being written, or a file being extracted.
class TOutFileStream final : public TEngineObject<IOutStream> {
 public:
  // file must be open.
  explicit TOutFileStream(std::unique_ptr<platform::File> file) : FFile(std::move(file)) {}

  HResult Write(const void* data, uint32_t size, uint32_t* processed) override;
  HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override;
  HResult SetSize(uint64_t size) override;
  // Closes the file now; false when that reported an error (a full disk, for example).
  bool Close() { return FFile->Close(); }

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  std::unique_ptr<platform::File> FFile;
};

}  // namespace sevenzip
