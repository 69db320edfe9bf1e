/*
 * Adapts platform::File to the engine's stream calls. Each boolean or optional result becomes kOk
 * or kFail, and byte counts and positions go back through pointers that may be null.
 */
#include "archive/seven_zip_streams.h"

namespace sevenzip {

namespace {

HResult SeekFile(platform::File& file, int64_t offset, uint32_t origin, uint64_t* position) {
  // Origins 0, 1 and 2 map to start, current position and end; any other origin fails instead of
  // defaulting.
  if (origin > 2) return kFail;
  const auto from = origin == 0   ? platform::SeekOrigin::Begin
                    : origin == 1 ? platform::SeekOrigin::Current
                                  : platform::SeekOrigin::End;
  const std::optional<uint64_t> result = file.Seek(offset, from);
  if (!result) return kFail;
  if (position != nullptr) *position = *result;
  return kOk;
}

}  // namespace

HResult TInFileStream::Read(void* data, uint32_t size, uint32_t* processed) {
  // Cleared first so that a failed read reports no bytes.
  if (processed != nullptr) *processed = 0;
  size_t done = 0;
  if (!FFile->Read(data, size, done)) return kFail;
  if (processed != nullptr) *processed = uint32_t(done);
  return kOk;
}

HResult TInFileStream::Seek(int64_t offset, uint32_t origin, uint64_t* position) {
  return SeekFile(*FFile, offset, origin, position);
}

void* TInFileStream::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<ISequentialInStream>::Value ? static_cast<ISequentialInStream*>(this) : nullptr;
}

HResult TOutFileStream::Write(const void* data, uint32_t size, uint32_t* processed) {
  size_t done = 0;
  const bool written = FFile->Write(data, size, done);
  // The count is reported even when the write fails, so the engine sees how far it got.
  if (processed != nullptr) *processed = uint32_t(done);
  return written ? kOk : kFail;
}

HResult TOutFileStream::Seek(int64_t offset, uint32_t origin, uint64_t* position) {
  return SeekFile(*FFile, offset, origin, position);
}

HResult TOutFileStream::SetSize(uint64_t size) { return FFile->SetSize(size) ? kOk : kFail; }

void* TOutFileStream::QueryExtra(const YBCGuid& iid) {
  return iid == Iid<ISequentialOutStream>::Value ? static_cast<ISequentialOutStream*>(this) : nullptr;
}

}  // namespace sevenzip
