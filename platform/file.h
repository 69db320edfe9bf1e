// Files by path: an open file that is closed with its owner (read, write, seek, size), and
// the status of a path. Calls that a signal interrupts are retried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform {

enum class FileAccess {
  Read,             // an existing file
  ReadNotLink,      // an existing file; refused when the path ends in a symbolic link
  ReadWrite,        // an existing file
  CreateReadWrite,  // created when missing, emptied when present
};

enum class SeekOrigin { Begin, Current, End };

class File {
 public:
  virtual ~File() = default;

  // Reads until size bytes are read or the file ends; done counts the bytes read, also when
  // it fails.
  virtual bool Read(void* data, size_t size, size_t& done) = 0;
  // Writes all size bytes; done counts the bytes written, also when it fails.
  virtual bool Write(const void* data, size_t size, size_t& done) = 0;
  // The new position from the start; nothing when it cannot be moved there (before the
  // start, for example), and the position stays.
  virtual std::optional<uint64_t> Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual std::optional<uint64_t> Size() const = 0;
  // Cuts or extends the file to size bytes; the position stays.
  virtual bool SetSize(uint64_t size) = 0;
  // Closes the file now; false when closing reported an error (a full disk, for example).
  // Every later call fails.
  virtual bool Close() = 0;
};

// Owned by the caller; nullptr when the file cannot be opened with that access.
std::unique_ptr<File> OpenFile(const std::filesystem::path& path, FileAccess access);

struct FileStatus {
  uint64_t Size = 0;
  uint32_t Mode = 0;            // POSIX type and permission bits
  int64_t ModifiedSeconds = 0;  // since 1970-01-01 UTC
  uint32_t ModifiedNanoseconds = 0;
};

// The status of the path itself: a symbolic link is not followed. Nothing when the path
// cannot be examined.
std::optional<FileStatus> LinkStatus(const std::filesystem::path& path);

}  // namespace platform
