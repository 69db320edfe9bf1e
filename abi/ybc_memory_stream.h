// Stream implementations that either side may create: in memory and over a file.
#pragma once

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "ybc_object.h"
#include "ybc_ptr.h"
#include "ybc_stream.h"

namespace ybc {

class MemoryStream final : public TYBCInterfacedObject<IStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

  YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (count > 0 && buffer == nullptr) return YBC_E_UNEXPECTED;
    const uint64_t available = FPosition < FBytes.size() ? FBytes.size() - FPosition : 0;
    const auto n = uint32_t(available < count ? available : count);
    if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    if (read) *read = n;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override {
    if (written) *written = 0;
    if (count > 0 && buffer == nullptr) return YBC_E_UNEXPECTED;
    return Guard([&] {
      if (FPosition + count > FBytes.size()) FBytes.resize(FPosition + count);
      if (count > 0) std::memcpy(FBytes.data() + FPosition, buffer, count);
      FPosition += count;
      if (written) *written = count;
    });
  }
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
    int64_t base = 0;
    if (origin == YBC_STREAM_SEEK_CUR) base = int64_t(FPosition);
    else if (origin == YBC_STREAM_SEEK_END) base = int64_t(FBytes.size());
    else if (origin != YBC_STREAM_SEEK_SET) return YBC_E_UNEXPECTED;
    if (base + move < 0) return YBC_E_UNEXPECTED;
    FPosition = uint64_t(base + move);
    if (newPosition) *newPosition = FPosition;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetSize(uint64_t size) override {
    return Guard([&] { FBytes.resize(size); });
  }
  YBCResult YBC_CALL GetSize(uint64_t* size) override {
    if (size) *size = FBytes.size();
    return YBC_S_OK;
  }

  const std::vector<uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
  uint64_t FPosition = 0;
};

// A stream over a file opened for reading and writing (created or truncated when asked).
class FileStream final : public TYBCInterfacedObject<IStream> {
 public:
  // Throws when the file cannot be opened.
  FileStream(const std::string& path, bool truncate) {
    FFile = std::fopen(path.c_str(), truncate ? "w+b" : "r+b");
    if (FFile == nullptr) throw FrameworkError(YBC_E_UNEXPECTED);
  }
  ~FileStream() override {
    if (FFile) std::fclose(FFile);
  }

  YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    const size_t n = std::fread(buffer, 1, count, FFile);
    if (read) *read = uint32_t(n);
    return std::ferror(FFile) ? YBC_E_UNEXPECTED : YBC_S_OK;
  }
  YBCResult YBC_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override {
    const size_t n = std::fwrite(buffer, 1, count, FFile);
    if (written) *written = uint32_t(n);
    return n == count ? YBC_S_OK : YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
    const int whence = origin == YBC_STREAM_SEEK_CUR ? SEEK_CUR : origin == YBC_STREAM_SEEK_END ? SEEK_END : SEEK_SET;
    if (fseeko(FFile, move, whence) != 0) return YBC_E_UNEXPECTED;
    if (newPosition) *newPosition = uint64_t(ftello(FFile));
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetSize(uint64_t size) override {
    std::fflush(FFile);
    return ftruncate(fileno(FFile), off_t(size)) == 0 ? YBC_S_OK : YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL GetSize(uint64_t* size) override {
    const off_t here = ftello(FFile);
    fseeko(FFile, 0, SEEK_END);
    if (size) *size = uint64_t(ftello(FFile));
    fseeko(FFile, here, SEEK_SET);
    return YBC_S_OK;
  }

 private:
  std::FILE* FFile = nullptr;
};

}  // namespace ybc
