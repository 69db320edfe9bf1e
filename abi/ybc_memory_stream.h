// A stream in memory that either side may create.
#pragma once

#include <cstring>
#include <vector>

#include "ybc_object.h"
#include "ybc_ptr.h"
#include "ybc_stream.h"

namespace ybc {

// The stream keeps its bytes in a vector plus one read/write position, which may lie past the end.
// Read, Write and Seek all move that position, and Bytes() exposes the contents without copying.
class MemoryStream final : public TYBCInterfacedObject<IStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

  YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (count > 0 && buffer == nullptr) return YBC_E_UNEXPECTED;
    // A position past the end, which Seek allows, reads 0 bytes and still succeeds. For example,
    // with 10 bytes, position 8 and count 5, n is 2 and the position becomes 10.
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
      // Writing past the end grows the vector, and resize zero-fills any gap. For example, writing
      // 3 bytes at position 12 of a 10-byte stream gives size 15, with bytes 10 and 11 zero. Guard
      // turns an allocation failure into YBC_E_UNEXPECTED.
      if (FPosition + count > FBytes.size()) FBytes.resize(FPosition + count);
      if (count > 0) std::memcpy(FBytes.data() + FPosition, buffer, count);
      FPosition += count;
      if (written) *written = count;
    });
  }
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
    int64_t base = 0;
    if (origin == YBC_STREAM_SEEK_CUR)
      base = int64_t(FPosition);
    else if (origin == YBC_STREAM_SEEK_END)
      base = int64_t(FBytes.size());
    else if (origin != YBC_STREAM_SEEK_SET)
      return YBC_E_UNEXPECTED;
    // Only a target before the start is rejected; seeking past the end is allowed.
    if (base + move < 0) return YBC_E_UNEXPECTED;
    FPosition = uint64_t(base + move);
    if (newPosition) *newPosition = FPosition;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetSize(uint64_t size) override {
    // The position is left unchanged, so after shrinking it may lie past the end.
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

}  // namespace ybc
