// A pipe that wakes a watcher thread out of poll.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace ybc::hook {

class TWakePipe {
 public:
  TWakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      FRead = fds[0];
      FWrite = fds[1];
    }
  }
  TWakePipe(const TWakePipe&) = delete;
  TWakePipe& operator=(const TWakePipe&) = delete;
  ~TWakePipe() {
    if (FRead >= 0) close(FRead);
    if (FWrite >= 0) close(FWrite);
  }

  bool Valid() const { return FRead >= 0; }
  int ReadEnd() const { return FRead; }
  void Wake() const {
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(FWrite, &byte, 1);
  }

 private:
  int FRead = -1;
  int FWrite = -1;
};

}  // namespace ybc::hook
