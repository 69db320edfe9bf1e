/*
 * Both ends are non-blocking and close-on-exec, so Take returns 0 instead of waiting and Drain
 * stops once the pipe is empty; a failed pipe2 leaves its errno in FError.
 */
#include "platform/linux/wake_pipe.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

WakePipe::WakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    FError = errno;
    return;
  }
  FRead = FileDescriptor(ends[0]);
  FWrite = FileDescriptor(ends[1]);
}

void WakePipe::Wake(unsigned char byte) const {
  [[maybe_unused]] const ssize_t written = ::write(FWrite.Get(), &byte, 1);
}

size_t WakePipe::Take(unsigned char* bytes, size_t size) const {
  ssize_t count;
  do {
    count = ::read(FRead.Get(), bytes, size);
  } while (count < 0 && errno == EINTR);
  return count > 0 ? size_t(count) : 0;
}

void WakePipe::Drain() const {
  unsigned char bytes[64];
  while (Take(bytes, sizeof(bytes)) > 0) {
  }
}

}  // namespace platform
