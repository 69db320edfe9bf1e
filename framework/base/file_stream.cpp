/*
 * Implements the framework's IStream over a platform::File opened at construction. Each file
 * operation's success maps to YBC_S_OK and its failure to YBC_E_UNEXPECTED.
 */
#include "base/file_stream.h"

namespace ybc {

// truncate selects CreateReadWrite access; otherwise the file is opened with ReadWrite access.
FileStream::FileStream(const std::string& path, bool truncate)
    : FFile(platform::OpenFile(path,
                               truncate ? platform::FileAccess::CreateReadWrite : platform::FileAccess::ReadWrite)) {
  if (FFile == nullptr) throw FrameworkError(YBC_E_UNEXPECTED);
}

YBCResult FileStream::Read(void* buffer, uint32_t count, uint32_t* read) {
  size_t done = 0;
  const bool ok = FFile->Read(buffer, count, done);
  // Bytes done are reported even on failure; each out-pointer may be null.
  if (read) *read = uint32_t(done);
  return ok ? YBC_S_OK : YBC_E_UNEXPECTED;
}

YBCResult FileStream::Write(const void* buffer, uint32_t count, uint32_t* written) {
  size_t done = 0;
  const bool ok = FFile->Write(buffer, count, done);
  if (written) *written = uint32_t(done);
  return ok ? YBC_S_OK : YBC_E_UNEXPECTED;
}

YBCResult FileStream::Seek(int64_t move, uint32_t origin, uint64_t* newPosition) {
  const auto from = origin == YBC_STREAM_SEEK_CUR   ? platform::SeekOrigin::Current
                    : origin == YBC_STREAM_SEEK_END ? platform::SeekOrigin::End
                                                    : platform::SeekOrigin::Begin;
  const std::optional<uint64_t> position = FFile->Seek(move, from);
  if (!position) return YBC_E_UNEXPECTED;
  if (newPosition) *newPosition = *position;
  return YBC_S_OK;
}

YBCResult FileStream::SetSize(uint64_t size) { return FFile->SetSize(size) ? YBC_S_OK : YBC_E_UNEXPECTED; }

YBCResult FileStream::GetSize(uint64_t* size) {
  // On failure *size is left untouched.
  const std::optional<uint64_t> bytes = FFile->Size();
  if (!bytes) return YBC_E_UNEXPECTED;
  if (size) *size = *bytes;
  return YBC_S_OK;
}

}  // namespace ybc
