// A private X server for tests that need real windows: Xvfb on a free display number, and
// child processes (a window manager) that end with the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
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

// Xvfb on a display number it picks itself (-displayfd), ready when Start returns. It never
// resets: a server resets when its last client goes, and a client connecting meanwhile fails.
class XvfbServer {
 public:
  // Empty when Xvfb is not installed or did not come up within ten seconds. screen is the one
  // X screen's width x height x depth.
  static std::optional<XvfbServer> Start(const std::string& screen = "640x480x24") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    auto server = ChildProcess::Start(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
        fds[1]);
    close(fds[1]);
    std::string number;
    if (server) {
      pollfd ready{fds[0], POLLIN, 0};
      char c = 0;
      while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    }
    close(fds[0]);
    if (!server || number.empty() || !AcceptsConnections(number)) return std::nullopt;
    return XvfbServer(std::move(*server), ":" + number);
  }

  const std::string& Display() const { return FDisplay; }

 private:
  // The display number is announced as the server comes up; under load a client connecting
  // at once was seen to fail, so wait (bounded) until its socket takes a connection.
  static bool AcceptsConnections(const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (int attempt = 0; attempt < 500; ++attempt) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      path.copy(address.sun_path, sizeof(address.sun_path) - 1);
      const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      if (fd >= 0) close(fd);
      if (connected) return true;
      usleep(10000);
    }
    return false;
  }

  XvfbServer(ChildProcess process, std::string display) : FProcess(std::move(process)), FDisplay(std::move(display)) {}
  ChildProcess FProcess;
  std::string FDisplay;
};

}  // namespace ybc::test
