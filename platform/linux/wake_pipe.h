// A non-blocking pipe that wakes a thread out of poll, or an event loop through a socket
// notifier: other threads and signal handlers write into it, the woken side reads it empty.
#pragma once

#include <cstddef>

#include "platform/linux/file_descriptor.h"

namespace platform {

class WakePipe {
 public:
  // Not Valid() when no pipe could be made; Error() then says why.
  WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  bool Valid() const { return bool(FRead); }
  int Error() const { return FError; }
  int ReadEnd() const { return FRead.Get(); }
  // For a signal handler, which can reach only a plain descriptor.
  int WriteEnd() const { return FWrite.Get(); }

  // Puts one byte into the pipe; async-signal-safe. A full pipe already holds a wake-up, so
  // the byte is then dropped.
  void Wake(unsigned char byte = 1) const;
  // Reads up to size waiting bytes into bytes; 0 when none wait.
  size_t Take(unsigned char* bytes, size_t size) const;
  // Reads every waiting byte.
  void Drain() const;

 private:
  FileDescriptor FRead;
  FileDescriptor FWrite;
  int FError = 0;
};

}  // namespace platform
