// A private X server for tests that need real windows: Xvfb on a free display number, and
// child processes (a window manager) that end with the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "child_process.h"

namespace ybc::test {

// Xvfb on a display number it picks itself (-displayfd), ready when Start returns. It never
// resets: a server resets when its last client goes, and a client connecting meanwhile fails.
class XvfbServer {
 public:
  // Empty when Xvfb is not installed or did not come up. screen is the one X screen's width x
  // height x depth. A server that does not come up is said on standard error and another one
  // is started, three at most: on a busy machine, with other servers starting beside it, one
  // was seen to fail.
  static std::optional<XvfbServer> Start(const std::string& screen = "640x480x24") {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (auto server = StartOnce(screen)) return server;
    }
    return std::nullopt;
  }

  // Xvfb on display :number, for a client that was told the display before the server came
  // (a session still starting); empty as Start's.
  static std::optional<XvfbServer> StartOn(int number, const std::string& screen = "640x480x24") {
    const std::string name = std::to_string(number);
    auto server = ChildProcess::Start({"Xvfb", ":" + name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    std::string why;
    if (!server) return std::nullopt;
    if (!AcceptsConnections(name, *server, why)) {
      std::fprintf(stderr, "Xvfb on :%s %s\n", name.c_str(), why.c_str());
      return std::nullopt;
    }
    return XvfbServer(std::move(*server), ":" + name);
  }
  // A display number no server of this machine holds now, from a random place in 200..999.
  static int FreeNumber() {
    const int start = 200 + int(getpid() % 800);
    for (int i = 0; i < 800; ++i) {
      const int number = 200 + (start - 200 + i) % 800;
      const std::string n = std::to_string(number);
      if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0 && access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0)
        return number;
    }
    return 0;
  }

  const std::string& Display() const { return FDisplay; }

 private:
  // Every wait is long, since a busy machine is slow, and only spent when something is wrong.
  static constexpr int kWaitMs = 30000;

  static std::optional<XvfbServer> StartOnce(const std::string& screen) {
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
      while (poll(&ready, 1, kWaitMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    }
    close(fds[0]);
    if (!server) return std::nullopt;
    std::string why;
    if (number.empty())
      why = "announced no display number";
    else if (!AcceptsConnections(number, *server, why))
      why = "announced :" + number + " but " + why;
    else
      return XvfbServer(std::move(*server), ":" + number);
    const auto status = server->Wait(std::chrono::milliseconds(0));
    std::fprintf(stderr, "Xvfb %s (%s)\n", why.c_str(),
                 status ? ("ended with status " + std::to_string(*status)).c_str() : "still running");
    return std::nullopt;
  }

  // The display number is announced as the server comes up; under load a client connecting
  // at once was seen to fail, so wait (bounded) until its socket takes a connection.
  static bool AcceptsConnections(const std::string& number, ChildProcess& server, std::string& why) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    int error = 0;
    for (int waited = 0; waited < kWaitMs; waited += 10) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      path.copy(address.sun_path, sizeof(address.sun_path) - 1);
      const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      error = errno;
      if (fd >= 0) close(fd);
      if (connected) return true;
      if (server.Wait(std::chrono::milliseconds(0))) break;
      usleep(10000);
    }
    why = "its socket took no connection: " + std::string(std::strerror(error));
    return false;
  }

  XvfbServer(ChildProcess process, std::string display) : FProcess(std::move(process)), FDisplay(std::move(display)) {}
  ChildProcess FProcess;
  std::string FDisplay;
};

}  // namespace ybc::test
