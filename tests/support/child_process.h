// Programs that tests start and that end with them.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace ybc::test {

// Starts args[0] (looked up in PATH) with this process's environment plus the extra NAME=value
// settings and the file actions given; the process id, or nothing when it cannot be started.
inline std::optional<pid_t> Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                                  const posix_spawn_file_actions_t& actions) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return std::nullopt;
  return pid;
}

// A child process started with an argument vector; it is ended and reaped with the object.
class ChildProcess {
 public:
  // Starts file (looked up in PATH) with args and the extra NAME=value settings; keepFd stays
  // open in the child. Empty when the program cannot be started.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& args,
                                           const std::vector<std::string>& extraEnv = {}, int keepFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating a descriptor onto itself clears its close-on-exec flag in the child only.
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    const auto pid = Spawn(args, extraEnv, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!pid) return std::nullopt;
    return ChildProcess(*pid);
  }

  pid_t Pid() const { return FPid; }

  // Waits until the process ends or the limit has passed. Its exit status, 128 + the signal
  // when a signal ended it; nothing while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    if (FPid <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
      int status = 0;
      const pid_t ended = waitpid(FPid, &status, WNOHANG);
      if (ended == FPid) {
        FPid = 0;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      }
      if (ended < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool Signal(int signal) const { return FPid > 0 && kill(FPid, signal) == 0; }

  ChildProcess(ChildProcess&& other) noexcept : FPid(other.FPid) { other.FPid = 0; }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    std::swap(FPid, other.FPid);
    return *this;
  }
  // Ended politely, and for good when it does not end within five seconds.
  ~ChildProcess() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    if (Wait(std::chrono::seconds(5))) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }

 private:
  explicit ChildProcess(pid_t pid) : FPid(pid) {}
  pid_t FPid;
};

}  // namespace ybc::test
