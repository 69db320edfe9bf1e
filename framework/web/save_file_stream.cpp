/*
 * Adapts a QSaveFile to the write side of the stream interface. It marks any failed write or
 * resize, so the caller can tell a full disk from a failed download before committing.
 */
#include "web/save_file_stream.h"

namespace ybc {

// A failed open is not reported here; IsOpen tells it.
TYBCSaveFileStream::TYBCSaveFileStream(const QString& path) : FFile(path) { FFile.open(QIODevice::WriteOnly); }

bool TYBCSaveFileStream::Commit() { return FFile.commit(); }

// A temporary file is written only; it is read once it has its name.
YBCResult TYBCSaveFileStream::Read(void*, uint32_t, uint32_t* read) {
  if (read) *read = 0;
  return YBC_E_UNEXPECTED;
}

YBCResult TYBCSaveFileStream::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  // A null buffer with bytes to write is refused without marking a write failure.
  if (count > 0 && buffer == nullptr) return YBC_E_UNEXPECTED;
  const qint64 n = FFile.write(static_cast<const char*>(buffer), count);
  // A short write reports the bytes that did go out and marks the failure.
  if (written && n > 0) *written = uint32_t(n);
  if (n == qint64(count)) return YBC_S_OK;
  FWriteFailed = true;
  return YBC_E_UNEXPECTED;
}

YBCResult TYBCSaveFileStream::Seek(int64_t move, uint32_t origin, uint64_t* newPosition) {
  qint64 base = 0;
  if (origin == YBC_STREAM_SEEK_CUR)
    base = FFile.pos();
  else if (origin == YBC_STREAM_SEEK_END)
    base = FFile.size();
  else if (origin != YBC_STREAM_SEEK_SET)
    return YBC_E_UNEXPECTED;
  // A target before the start of the file is refused before any seek.
  if (base + move < 0 || !FFile.seek(base + move)) return YBC_E_UNEXPECTED;
  if (newPosition) *newPosition = uint64_t(FFile.pos());
  return YBC_S_OK;
}

YBCResult TYBCSaveFileStream::SetSize(uint64_t size) {
  if (FFile.resize(qint64(size))) return YBC_S_OK;
  FWriteFailed = true;
  return YBC_E_UNEXPECTED;
}

YBCResult TYBCSaveFileStream::GetSize(uint64_t* size) {
  if (size) *size = uint64_t(FFile.size());
  return YBC_S_OK;
}

}  // namespace ybc
