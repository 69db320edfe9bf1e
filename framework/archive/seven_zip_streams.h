// File streams handed to the 7-Zip engine, over descriptors they own.
#pragma once

#include <utility>

#include "archive/seven_zip_engine.h"

namespace sevenzip {

// Owns one file descriptor.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      FFd = std::exchange(other.FFd, -1);
    }
    return *this;
  }
  ~TFileDescriptor() { Close(); }

  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }
  // True when the descriptor closed cleanly (or was not open).
  bool Close();

 private:
  int FFd;
};

// Reads and seeks: the archive being opened, or a file being packed.
class TInFileStream final : public TEngineObject<IInStream> {
 public:
  explicit TInFileStream(TFileDescriptor file) : FFile(std::move(file)) {}

  HResult Read(void* data, uint32_t size, uint32_t* processed) override;
  HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override;

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  TFileDescriptor FFile;
};

// Writes, seeks and sizes: the archive being written, or a file being extracted.
class TOutFileStream final : public TEngineObject<IOutStream> {
 public:
  explicit TOutFileStream(TFileDescriptor file) : FFile(std::move(file)) {}

  HResult Write(const void* data, uint32_t size, uint32_t* processed) override;
  HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) override;
  HResult SetSize(uint64_t size) override;
  // Closes the file now; false when that reported an error (a full disk, for example).
  bool Close() { return FFile.Close(); }

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  TFileDescriptor FFile;
};

}  // namespace sevenzip
