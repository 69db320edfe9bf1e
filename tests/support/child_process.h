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

// A child process started with an argument vector; it is ended and reaped with the object.
class ChildProcess {
 public:
  // Starts file (looked up in PATH) with args and the extra NAME=value settings; keepFd stays
  // open in the child. Empty when the program cannot be started.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& args,
                                           const std::vector<std::string>& extraEnv = {}, int keepFd = -1) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating a descriptor onto itself clears its close-on-exec flag in the child only.
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    pid_t pid = 0;
    const int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) return std::nullopt;
    return ChildProcess(pid);
  }

  pid_t Pid() const { return FPid; }

  // Sends the signal and waits until the process has ended, at most limit: its wait status;
  // nothing when it is still running (it stays this object's).
  std::optional<int> End(int signal, std::chrono::milliseconds limit) {
    if (FPid <= 0) return std::nullopt;
    kill(FPid, signal);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = 0;
        return status;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  ChildProcess(ChildProcess&& other) noexcept : FPid(other.FPid) { other.FPid = 0; }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    std::swap(FPid, other.FPid);
    return *this;
  }
  ~ChildProcess() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }

 private:
  explicit ChildProcess(pid_t pid) : FPid(pid) {}
  pid_t FPid;
};

}  // namespace ybc::test
