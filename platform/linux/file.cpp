/*
 * Implements File on Linux over a raw descriptor. OpenFile turns FileAccess into open flags, adds
 * O_CLOEXEC, retries on EINTR and wraps the descriptor in DescriptorFile, which owns it through
 * FileDescriptor. Reads and writes loop until the whole size has moved, and always report progress
 * in done, even on failure. LinkStatus uses lstat, so a symbolic link reports on itself rather
 * than on its target.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/linux/descriptor_file.h"

namespace platform {

namespace {

class DescriptorFile final : public File {
 public:
  explicit DescriptorFile(FileDescriptor fd) : FFd(std::move(fd)) {}

  // False only on a read error; reaching end of file is a success with done below size, and after
  // an error done still counts the bytes already read.
  bool Read(void* data, size_t size, size_t& done) override {
    done = 0;
    auto* bytes = static_cast<char*>(data);
    while (done < size) {
      const ssize_t count = ::read(FFd.Get(), bytes + done, size - done);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return false;
      // Example: asking for 100 bytes with 30 left gives done = 30 and true.
      if (count == 0) break;
      done += size_t(count);
    }
    return true;
  }

  bool Write(const void* data, size_t size, size_t& done) override {
    done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < size) {
      const ssize_t count = ::write(FFd.Get(), bytes + done, size - done);
      if (count < 0 && errno == EINTR) continue;
      // A write that returns 0 counts as failure; otherwise the loop would spin without making
      // progress.
      if (count <= 0) return false;
      done += size_t(count);
    }
    return true;
  }

  std::optional<uint64_t> Seek(int64_t offset, SeekOrigin origin) override {
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(FFd.Get(), off_t(offset), whence);
    if (position < 0) return std::nullopt;
    return uint64_t(position);
  }

  std::optional<uint64_t> Size() const override {
    struct stat status {};
    if (::fstat(FFd.Get(), &status) != 0) return std::nullopt;
    return uint64_t(status.st_size);
  }

  // ftruncate shrinks the file or extends it with zero bytes; interrupted calls are retried.
  bool SetSize(uint64_t size) override {
    int result;
    do {
      result = ::ftruncate(FFd.Get(), off_t(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  // FileDescriptor gives up the descriptor even when close fails, so a second Close returns true.
  bool Close() override { return FFd.Close(); }

 private:
  FileDescriptor FFd;
};

// ReadNotLink makes open fail when the last path component is a symbolic link; CreateReadWrite
// empties a file that already exists.
int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return O_RDONLY;
    case FileAccess::ReadNotLink:
      return O_RDONLY | O_NOFOLLOW;
    case FileAccess::ReadWrite:
      return O_RDWR;
    case FileAccess::CreateReadWrite:
      return O_RDWR | O_CREAT | O_TRUNC;
  }
  // Reached only for values outside the enum.
  return O_RDONLY;
}

}  // namespace

std::unique_ptr<File> MakeDescriptorFile(FileDescriptor fd) { return std::make_unique<DescriptorFile>(std::move(fd)); }

std::unique_ptr<File> OpenFile(const std::filesystem::path& path, FileAccess access) {
  int fd;
  do {
    // The mode matters only when O_CREAT creates the file, and the process umask reduces it.
    fd = ::open(path.c_str(), OpenFlags(access) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  return MakeDescriptorFile(FileDescriptor(fd));
}

std::optional<FileStatus> LinkStatus(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  // st_mode carries both the file-type bits and the permission bits; the modification time is
  // split into seconds and nanoseconds.
  return FileStatus{uint64_t(status.st_size), uint32_t(status.st_mode), int64_t(status.st_mtim.tv_sec),
                    uint32_t(status.st_mtim.tv_nsec)};
}

}  // namespace platform
