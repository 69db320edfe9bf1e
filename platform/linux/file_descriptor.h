// The one owner of a file descriptor in the Linux backend: closed when its owner goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : FFd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      FFd = std::exchange(other.FFd, -1);
    }
    return *this;
  }
  ~FileDescriptor() { Close(); }

  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }
  // True when the descriptor closed cleanly (or was not open). A failed close still releases
  // it: retrying could close a descriptor another thread has just been given.
  bool Close() { return FFd < 0 || ::close(std::exchange(FFd, -1)) == 0; }

 private:
  int FFd;
};

}  // namespace platform
