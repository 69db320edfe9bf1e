// Input sources of a desktop session for tests: a private session bus, a fake Wayland
// compositor and a fake Mutter idle monitor (tests/support/doubles/), and a real headless
// sway. Each ends with its object.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "xvfb_server.h"

namespace ybc::test {

namespace session_detail {

// One line from fd within ten seconds; empty when none came.
inline std::string ReadLine(int fd) {
  std::string line;
  pollfd ready{fd, POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

inline std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace session_detail

// A double driven through its end of a socket pair: it answers "ready" once serving and
// takes "input" as the user's keyboard or mouse activity.
class ControlledDouble {
 public:
  // args[controlAt] is replaced by the child's descriptor number.
  static std::optional<ControlledDouble> Start(std::vector<std::string> args, size_t controlAt,
                                               const std::vector<std::string>& env = {}) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return std::nullopt;
    args[controlAt] = std::to_string(pair[1]);
    auto process = ChildProcess::Start(args, env, pair[1]);
    close(pair[1]);
    if (!process || session_detail::ReadLine(pair[0]) != "ready") {
      close(pair[0]);
      return std::nullopt;
    }
    return ControlledDouble(std::move(*process), pair[0]);
  }

  ControlledDouble(ControlledDouble&& other) noexcept
      : FProcess(std::move(other.FProcess)), FControl(std::exchange(other.FControl, -1)) {}
  ControlledDouble& operator=(ControlledDouble&& other) noexcept {
    std::swap(FProcess, other.FProcess);
    std::swap(FControl, other.FControl);
    return *this;
  }
  ~ControlledDouble() {
    if (FControl >= 0) close(FControl);
  }

  void Input() const { Send("input"); }
  // A line of its own language.
  void Send(const std::string& line) const {
    const std::string text = line + '\n';
    [[maybe_unused]] const ssize_t written = write(FControl, text.data(), text.size());
  }
  // The next line the double tells, within ten seconds; empty when none came.
  std::string Line() const { return session_detail::ReadLine(FControl); }

 private:
  ControlledDouble(ChildProcess process, int control) : FProcess(std::move(process)), FControl(control) {}
  ChildProcess FProcess;
  int FControl;
};

// ybc_fake_compositor on a socket in XDG_RUNTIME_DIR, offering a seat and the named idle
// protocols ("ext", "kde").
class FakeCompositor {
 public:
  static std::optional<FakeCompositor> Start(const std::string& socket, const std::vector<std::string>& protocols) {
    std::vector<std::string> args{YBC_FAKE_COMPOSITOR, socket, ""};
    args.insert(args.end(), protocols.begin(), protocols.end());
    auto process = ControlledDouble::Start(args, 2);
    if (!process) return std::nullopt;
    return FakeCompositor(std::move(*process), socket);
  }
  const std::string& Socket() const { return FSocket; }
  void Input() const { FProcess.Input(); }

 private:
  FakeCompositor(ControlledDouble process, std::string socket)
      : FProcess(std::move(process)), FSocket(std::move(socket)) {}
  ControlledDouble FProcess;
  std::string FSocket;
};

// dbus-daemon with the session configuration on a socket in the test's temporary folder.
class SessionBus {
 public:
  static std::optional<SessionBus> Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    auto process = ChildProcess::Start(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:tmpdir=" + session_detail::TempFolder(),
         "--print-address=" + std::to_string(fds[1])},
        {}, fds[1]);
    close(fds[1]);
    const std::string address = process ? session_detail::ReadLine(fds[0]) : std::string();
    close(fds[0]);
    if (address.empty()) return std::nullopt;
    return SessionBus(std::move(*process), address);
  }
  const std::string& Address() const { return FAddress; }

 private:
  SessionBus(ChildProcess process, std::string address) : FProcess(std::move(process)), FAddress(std::move(address)) {}
  ChildProcess FProcess;
  std::string FAddress;
};

// ybc_fake_idle_monitor on the bus at address.
class FakeIdleMonitor {
 public:
  static std::optional<FakeIdleMonitor> Start(const std::string& address) {
    auto process = ControlledDouble::Start({YBC_FAKE_IDLE_MONITOR, ""}, 1, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    if (!process) return std::nullopt;
    return FakeIdleMonitor(std::move(*process));
  }
  void Input() const { FProcess.Input(); }

 private:
  explicit FakeIdleMonitor(ControlledDouble process) : FProcess(std::move(process)) {}
  ControlledDouble FProcess;
};

// ybc_fake_screen_saver on the bus at address; Line() gives what it was asked.
class FakeScreenSaver {
 public:
  static std::optional<FakeScreenSaver> Start(const std::string& address) {
    auto process = ControlledDouble::Start({YBC_FAKE_SCREEN_SAVER, ""}, 1, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    if (!process) return std::nullopt;
    return FakeScreenSaver(std::move(*process));
  }
  std::string Line() const { return FProcess.Line(); }

 private:
  explicit FakeScreenSaver(ControlledDouble process) : FProcess(std::move(process)) {}
  ControlledDouble FProcess;
};

// ybc_fake_logind on the bus at address, taken as the system bus. Line() gives the locks asked
// for ("Inhibit <what>|<who>|<why>|<mode>") and "Released" once every lock handed out was closed.
class FakeLogind {
 public:
  static std::optional<FakeLogind> Start(const std::string& address) {
    auto process = ControlledDouble::Start({YBC_FAKE_LOGIND, ""}, 1, {"DBUS_SYSTEM_BUS_ADDRESS=" + address});
    if (!process) return std::nullopt;
    return FakeLogind(std::move(*process));
  }
  // PrepareForSleep(true), as the machine is about to sleep; (false) once it woke.
  void Sleep() const { FProcess.Send("sleep"); }
  void Wake() const { FProcess.Send("wake"); }
  std::string Line() const { return FProcess.Line(); }

 private:
  explicit FakeLogind(ControlledDouble process) : FProcess(std::move(process)) {}
  ControlledDouble FProcess;
};

// ybc_fake_desktop_services on the bus at address, offering the named services
// ("notifications", "gnome-session", "power", "watcher"); Line() gives what it was asked,
// Send() gives it commands, each answered "done <verb>".
class FakeDesktopServices {
 public:
  static std::optional<FakeDesktopServices> Start(const std::string& address,
                                                  const std::vector<std::string>& services) {
    std::vector<std::string> args{YBC_FAKE_DESKTOP_SERVICES, ""};
    args.insert(args.end(), services.begin(), services.end());
    auto process = ControlledDouble::Start(args, 1, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    if (!process) return std::nullopt;
    return FakeDesktopServices(std::move(*process));
  }
  std::string Line() const { return FProcess.Line(); }
  // Sends the command and waits until it is carried out; false when the double did not say so.
  bool Command(const std::string& line) const {
    FProcess.Send(line);
    const std::string verb = line.substr(0, line.find(' '));
    for (std::string said = Line(); !said.empty(); said = Line())
      if (said == "done " + verb) return true;
    return false;
  }

 private:
  explicit FakeDesktopServices(ControlledDouble process) : FProcess(std::move(process)) {}
  ControlledDouble FProcess;
};

// sway with the headless back end and no input devices, in a folder of its own under /tmp.
// Sway refuses to run as root, so a root test runs it as nobody.
class HeadlessSway {
 public:
  static std::optional<HeadlessSway> Start() {
    char folder[] = "/tmp/ybc-sway-XXXXXX";
    if (mkdtemp(folder) == nullptr) return std::nullopt;
    HeadlessSway sway(folder);
    const std::string config = sway.FFolder + "/config";
    std::ofstream(config) << "xwayland disable\n";
    // Set through env(1): a shell keeps the last of two same-named variables, not the first.
    const std::string user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (!user.empty() && (chown(folder, 65534, 65534) != 0 || chown(config.c_str(), 65534, 65534) != 0))
      return std::nullopt;
    sway.FProcess = ChildProcess::Start(
        {"sh", "-c",
         "exec env XDG_RUNTIME_DIR=" + sway.FFolder + " HOME=" + sway.FFolder +
             " WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WAYLAND_DISPLAY= DISPLAY= " + user +
             "sway -c " + config + " 2>" + sway.FFolder + "/sway.log"});
    if (!sway.FProcess) return std::nullopt;
    for (int attempt = 0; attempt < 1000 && sway.FSocket.empty(); ++attempt) {
      for (const auto& entry : std::filesystem::directory_iterator(sway.FFolder))
        if (entry.is_socket() && entry.path().filename().string().starts_with("wayland-"))
          sway.FSocket = entry.path().string();
      if (sway.FSocket.empty()) usleep(10000);
    }
    if (sway.FSocket.empty()) return std::nullopt;
    return sway;
  }

  HeadlessSway(HeadlessSway&& other) noexcept
      : FFolder(std::exchange(other.FFolder, {})),
        FSocket(std::move(other.FSocket)),
        FProcess(std::move(other.FProcess)) {}
  HeadlessSway& operator=(HeadlessSway&&) = delete;
  ~HeadlessSway() {
    FProcess.reset();
    if (!FFolder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(FFolder, ignored);
    }
  }

  // The compositor's socket, a full path that WAYLAND_DISPLAY may name.
  const std::string& Socket() const { return FSocket; }

 private:
  explicit HeadlessSway(std::string folder) : FFolder(std::move(folder)) {}
  std::string FFolder;
  std::string FSocket;
  std::optional<ChildProcess> FProcess;
};

}  // namespace ybc::test
