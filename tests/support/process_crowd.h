// Processes of the user that each hold some descriptors open until the crowd is dismissed,
// for the benchmarks that walk every process.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace ybc::test {

class ProcessCrowd {
 public:
  ProcessCrowd(int processes, int descriptors) {
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (int d = 0; d < descriptors; ++d) open("/dev/null", O_RDONLY);
        pause();
        _exit(0);
      }
      if (pid > 0) FPids.push_back(pid);
    }
  }
  ProcessCrowd(const ProcessCrowd&) = delete;
  ProcessCrowd& operator=(const ProcessCrowd&) = delete;
  ~ProcessCrowd() {
    for (const pid_t pid : FPids) kill(pid, SIGKILL);
    for (const pid_t pid : FPids) waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> FPids;
};

}  // namespace ybc::test
