#include "archive/seven_zip_streams.h"

#include <unistd.h>

#include <cerrno>

namespace sevenzip {

namespace {

HResult SeekFile(int fd, int64_t offset, uint32_t origin, uint64_t* position) {
  if (origin > 2) return kFail;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t result = lseek(fd, off_t(offset), whence);
  if (result < 0) return kFail;
  if (position != nullptr) *position = uint64_t(result);
  return kOk;
}

}  // namespace

bool TFileDescriptor::Close() {
  if (FFd < 0) return true;
  return close(std::exchange(FFd, -1)) == 0;
}

HResult TInFileStream::Read(void* data, uint32_t size, uint32_t* processed) {
  if (processed != nullptr) *processed = 0;
  ssize_t count;
  do {
    count = read(FFile.Get(), data, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return kFail;
  if (processed != nullptr) *processed = uint32_t(count);
  return kOk;
}

HResult TInFileStream::Seek(int64_t offset, uint32_t origin, uint64_t* position) {
  return SeekFile(FFile.Get(), offset, origin, position);
}

void* TInFileStream::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<ISequentialInStream>::Value ? static_cast<ISequentialInStream*>(this) : nullptr;
}

HResult TOutFileStream::Write(const void* data, uint32_t size, uint32_t* processed) {
  if (processed != nullptr) *processed = 0;
  const auto* bytes = static_cast<const char*>(data);
  uint32_t done = 0;
  while (done < size) {
    const ssize_t count = write(FFile.Get(), bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return kFail;
    done += uint32_t(count);
    if (processed != nullptr) *processed = done;
  }
  return kOk;
}

HResult TOutFileStream::Seek(int64_t offset, uint32_t origin, uint64_t* position) {
  return SeekFile(FFile.Get(), offset, origin, position);
}

HResult TOutFileStream::SetSize(uint64_t size) { return ftruncate(FFile.Get(), off_t(size)) == 0 ? kOk : kFail; }

void* TOutFileStream::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<ISequentialOutStream>::Value ? static_cast<ISequentialOutStream*>(this) : nullptr;
}

}  // namespace sevenzip
