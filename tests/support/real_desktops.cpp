/*
 * Starts a real compositor (GNOME Shell, KWin or sway) headless in a private temporary folder with
 * its own D-Bus daemons, then drives it for end-to-end tests. Start calls StartOnce until the
 * XWayland found answers an X query; StartOnce makes the folder with its run and home subfolders,
 * starts the buses and then the compositor-specific routine, which fills FWayland, FXDisplay and
 * FXAuthority. Environment, Keys, Screenshot and SwayMessage read those fields and run helper
 * programs through Run, which captures standard output under a deadline. The destructor drops the
 * compositor, then the buses, then deletes the folder.
 */
#include "real_desktops.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <QFile>
#include <cstdio>
#include <cstring>

namespace ybc::test {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bounds each wait for a compositor start step, and the xdotool probe in XAnswers.
constexpr auto kStartLimit = 60s;
// The user and group the sway folder is handed to when the test runs as root; it matches the 65534
// given to setpriv.
constexpr uid_t kNobody = 65534;

// The whole file as text, or empty when it cannot be opened, which callers read as "not there
// yet".
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A bus of the given type that lets every user of the machine in: sway runs as nobody beside
// the root test, and both reach the same session bus.
std::string BusConfiguration(const std::string& type, const std::string& socket) {
  // Any user may connect, own any name and send to any destination, so processes of different
  // users share the bus.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>" +
         type + "</type><listen>unix:path=" + socket +
         "</listen><auth>EXTERNAL</auth><standard_session_servicedirs/>"
         "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\" "
         "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy></busconfig>\n";
}

// X servers put their sockets in /tmp/.X11-unix, which Mutter wants owned by root (or the user)
// and sticky and open to all, as systemd-tmpfiles leaves it. A compositor run as another user
// may have made it its own.
void EnsureX11SocketFolder() {
  // Only root can give the folder back to root. mkdir simply fails when the folder exists, and its
  // mode is cut by the umask, hence the chmod at the end.
  if (geteuid() != 0) return;
  mkdir("/tmp/.X11-unix", 01777);
  struct stat info {};
  if (stat("/tmp/.X11-unix", &info) != 0) return;
  // When the chown fails the folder is left as it is, mode included.
  if (info.st_uid != 0 && chown("/tmp/.X11-unix", 0, 0) != 0) return;
  chmod("/tmp/.X11-unix", 01777);
}

// Direct children of parent, found by reading the parent pid from each /proc/<pid>/stat.
std::vector<pid_t> Children(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    // Entries that are not numbers, such as "self", give 0 and are skipped.
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold spaces or ')', so the fields are read after the
    // last ')'. A process that ended meanwhile gives empty text and is skipped here.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // close + 2 skips ") ", leaving the state letter and then the parent pid.
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent) children.push_back(pid);
  }
  closedir(proc);
  return children;
}

// What a compositor's Xwayland serves, from its command line: the display ":N" and the file of
// its authorization cookie ("-auth", where it asks for one).
struct TXwayland {
  std::string Display;
  std::string Authority;
};

// Depth-first walk over the process tree below root; the first Xwayland with a display argument
// wins, and an empty result means none is running yet.
TXwayland XwaylandBelow(pid_t root) {
  std::vector<pid_t> todo{root};
  while (!todo.empty()) {
    const pid_t pid = todo.back();
    todo.pop_back();
    std::string command = Slurp("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    // cmdline is NUL-separated: "Xwayland\0:1\0-auth\0f\0" gives ["Xwayland", ":1", "-auth", "f"];
    // after the last NUL, start reaches the size and the loop ends.
    for (size_t start = 0; start < command.size();) {
      const size_t end = command.find('\0', start);
      args.push_back(command.substr(start, end - start));
      start = end == std::string::npos ? command.size() : end + 1;
    }
    if (!args.empty() && fs::path(args[0]).filename() == "Xwayland") {
      TXwayland found;
      for (size_t i = 0; i < args.size(); ++i) {
        // size > 1 keeps a bare ":" from counting as a display.
        if (args[i].size() > 1 && args[i][0] == ':') found.Display = args[i];
        if (args[i] == "-auth" && i + 1 < args.size()) found.Authority = args[i + 1];
      }
      if (!found.Display.empty()) return found;
    }
    for (pid_t child : Children(pid)) todo.push_back(child);
  }
  return {};
}

// Polls every 50 ms until done() holds; done() is checked before the deadline, so a condition
// already true succeeds even with a zero limit.
template <class Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Runs a program to its end within the limit; its standard output, nothing when it failed.
std::optional<std::string> Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                               std::chrono::milliseconds limit = 20s) {
  // Standard output comes through a pipe. O_CLOEXEC keeps both ends out of the child, while the
  // dup2 onto descriptor 1 gives the child its own copy of the write end.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const auto pid = Spawn(args, env, actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end of file once the child has exited.
  close(out[1]);
  if (!pid) {
    close(out[0]);
    return std::nullopt;
  }
  std::string output;
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // A timeout or poll error ends reading; the time left shrinks on every pass, so all reading
    // stays within the limit.
    if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) break;
    const ssize_t got = read(out[0], buffer, sizeof(buffer));
    if (got <= 0) break;
    output.append(buffer, size_t(got));
  }
  close(out[0]);
  int status = 0;
  // A child that has not exited yet gets what remains of the limit; past that it is killed and
  // reaped, and the call counts as failed.
  if (waitpid(*pid, &status, WNOHANG) == 0) {
    if (!WaitFor([&] { return waitpid(*pid, &status, WNOHANG) != 0; },
                 std::chrono::milliseconds(std::max<int64_t>(0, (end - std::chrono::steady_clock::now()) / 1ms)))) {
      kill(*pid, SIGKILL);
      waitpid(*pid, &status, 0);
      return std::nullopt;
    }
  }
  // A signal or a nonzero exit status counts as failure and the output is dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace

// A failed StartOnce returns at once with *why already set. Only an XWayland that does not answer
// causes a retry, and the rejected desktop is destroyed when the next pass replaces it.
std::unique_ptr<RealDesktop> RealDesktop::Start(const RealDesktopOptions& options, std::string* why) {
  // On a busy machine Mutter and its XWayland were seen to wait on each other for good at
  // start, XWayland taking connections it never answered: a desktop whose XWayland does not
  // answer is started again, three times at most.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto desktop = StartOnce(options, why);
    if (!desktop) return nullptr;
    if (desktop->XAnswers()) return desktop;
    std::fprintf(stderr, "%s: XWayland %s answers no connection; the desktop is started again\n", desktop->Name(),
                 desktop->FXDisplay.c_str());
  }
  if (why != nullptr) *why = "XWayland answered no connection three times";
  return nullptr;
}

// xdotool needs a working X connection to report the display size; success means exit status 0
// within kStartLimit.
bool RealDesktop::XAnswers() const {
  std::vector<std::string> env{"DISPLAY=" + FXDisplay};
  if (!FXAuthority.empty()) env.push_back("XAUTHORITY=" + FXAuthority);
  return Run({"xdotool", "getdisplaygeometry"}, env, kStartLimit).has_value();
}

std::unique_ptr<RealDesktop> RealDesktop::StartOnce(const RealDesktopOptions& options, std::string* why) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<RealDesktop> desktop(new RealDesktop());
  desktop->FKind = options.Kind;
  char folder[] = "/tmp/ybc-desktop-XXXXXX";
  // The desktop is dropped on return; *why gets the last 3000 characters of the compositor log, if
  // there is one.
  const auto fail = [&](const std::string& reason) -> std::unique_ptr<RealDesktop> {
    if (why != nullptr) {
      *why = std::string(desktop->Name()) + " cannot start here: " + reason;
      const std::string log = Slurp(desktop->FFolder + "/compositor.log");
      if (!log.empty()) *why += "\n--- its log (end) ---\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    return nullptr;
  };
  // mkdtemp fills in the XXXXXX of folder in place.
  if (mkdtemp(folder) == nullptr) return fail("no temporary folder");
  desktop->FFolder = folder;
  desktop->FRuntime = desktop->FFolder + "/run";
  mkdir(desktop->FRuntime.c_str(), 0700);
  mkdir((desktop->FFolder + "/home").c_str(), 0700);
  EnsureX11SocketFolder();
  switch (options.Kind) {
    case DesktopKind::Gnome:
      // Only GNOME gets a private system bus as well as the session bus.
      if (!desktop->StartBuses(true)) return fail("dbus-daemon did not start");
      if (!desktop->StartGnome()) return fail("gnome-shell did not come up");
      break;
    case DesktopKind::Kwin:
      if (!desktop->StartBuses(false)) return fail("dbus-daemon did not start");
      if (!desktop->StartKwin()) return fail("kwin_wayland did not come up");
      break;
    case DesktopKind::Sway:
      if (!desktop->StartBuses(false)) return fail("dbus-daemon did not start");
      if (!desktop->StartSway(options.Tray)) return fail("sway did not come up");
      break;
  }
  return desktop;
}

// The compositor is dropped before the buses it was using, and the folder holding their sockets
// and logs goes last.
RealDesktop::~RealDesktop() {
  FCompositor.reset();
  FBusProcess.reset();
  FSystemBusProcess.reset();
  if (!FFolder.empty()) {
    std::error_code ignored;
    fs::remove_all(FFolder, ignored);
  }
}

const char* RealDesktop::Name() const {
  switch (FKind) {
    case DesktopKind::Gnome:
      return "GNOME Shell";
    case DesktopKind::Kwin:
      return "KWin";
    case DesktopKind::Sway:
      return "sway";
  }
  return "?";
}

// Each bus writes its configuration, starts dbus-daemon and waits up to 10 s for the socket file
// to appear. The address is stored even when the start fails.
bool RealDesktop::StartBuses(bool system) {
  const auto start = [&](const std::string& type, std::optional<ChildProcess>& process, std::string& address) {
    const std::string socket = FFolder + "/" + type + "_bus";
    const std::string config = FFolder + "/" + type + "_bus.conf";
    std::ofstream(config) << BusConfiguration(type, socket);
    process = ChildProcess::Start({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"});
    address = "unix:path=" + socket;
    return process && WaitFor([&] { return fs::exists(socket); }, 10s);
  };
  if (system && !start("system", FSystemBusProcess, FSystemBus)) return false;
  return start("session", FBusProcess, FBus);
}

// Stops waiting early if the compositor has exited, but succeeds only when the socket exists.
bool RealDesktop::WaitForWayland(const std::string& socket) {
  FWayland = FRuntime + "/" + socket;
  return WaitFor(
             [&] {
               if (FCompositor && FCompositor->Wait(0ms)) return true;
               return fs::exists(FWayland);
             },
             kStartLimit) &&
         fs::exists(FWayland);
}

// Walks the compositor's process tree again on each poll. ":1" must have "/tmp/.X11-unix/X1"
// before it counts as found.
bool RealDesktop::FindXDisplay() {
  return WaitFor(
      [&] {
        const TXwayland found = XwaylandBelow(FCompositor->Pid());
        FXDisplay = found.Display;
        FXAuthority = found.Authority;
        return !FXDisplay.empty() && fs::exists("/tmp/.X11-unix/X" + FXDisplay.substr(1));
      },
      kStartLimit);
}

bool RealDesktop::StartSway(bool tray) {
  const std::string config = FFolder + "/sway.config";
  // Sway's Xwayland is no child of sway's: the display comes from sway's own environment.
  std::ofstream(config) << "xwayland force\n"
                           "output HEADLESS-1 mode --custom "
                        << kWidth << "x" << kHeight << "\n"
                        << "bindsym Mod4+1 workspace number 1\nbindsym Mod4+2 workspace number 2\n"
                        << "bindsym Mod4+Shift+q kill\nbindsym Mod1+Tab focus next\n"
                        // Its Xwayland lets in its own user only; the root test and program too.
                        << "exec sh -c 'xhost +si:localuser:root >/dev/null; echo \"$DISPLAY\" >" << FFolder
                        << "/display'\n"
                        << (tray ? "bar {\n  status_command none\n  tray_output *\n}\n" : "");
  // Sway refuses to run as root: a root test runs it as nobody.
  const bool root = geteuid() == 0;
  // The recursive iterator does not list FFolder itself, so the folder is chowned separately.
  if (root) {
    for (const auto& entry : fs::recursive_directory_iterator(FFolder)) {
      if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    }
    if (chown(FFolder.c_str(), kNobody, kNobody) != 0) return false;
  }
  std::vector<std::string> args{"env",
                                "-u",
                                "DISPLAY",
                                "-u",
                                "WAYLAND_DISPLAY",
                                "XDG_RUNTIME_DIR=" + FRuntime,
                                "HOME=" + FFolder + "/home",
                                "DBUS_SESSION_BUS_ADDRESS=" + FBus,
                                "WLR_BACKENDS=headless",
                                "WLR_LIBINPUT_NO_DEVICES=1",
                                "WLR_RENDERER=pixman"};
  // setpriv comes after env, so the variables set above reach sway under the new user.
  if (root) args.insert(args.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  // Config and log paths reach the shell as $0 and $1, not spliced into the command text.
  args.insert(args.end(), {"sh", "-c", "exec sway -c \"$0\" 2>\"$1\"", config, FFolder + "/compositor.log"});
  FCompositor = ChildProcess::Start(args);
  if (!FCompositor) return false;
  // sway names its socket wayland-1 when wayland-0 is taken by nobody else here: look for any.
  const bool up = WaitFor(
      [&] {
        // Any socket named wayland-* counts; when there are several, the last one listed wins.
        for (const auto& entry : fs::directory_iterator(FRuntime)) {
          const std::string name = entry.path().filename().string();
          if (entry.is_socket() && name.starts_with("wayland-")) FWayland = entry.path().string();
        }
        // Stops waiting if sway has exited.
        return !FWayland.empty() || FCompositor->Wait(0ms).has_value();
      },
      kStartLimit);
  return up && !FWayland.empty() &&
         WaitFor(
             [&] {
               // The config's exec line writes sway's $DISPLAY to this file; the trailing newlines
               // are stripped.
               std::string display = Slurp(FFolder + "/display");
               while (!display.empty() && display.back() == '\n') display.pop_back();
               FXDisplay = display;
               return !FXDisplay.empty();
             },
             kStartLimit);
}

bool RealDesktop::StartGnome() {
  FCompositor = ChildProcess::Start(
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + FRuntime, "HOME=" + FFolder + "/home",
       "XDG_SESSION_TYPE=wayland", "DBUS_SESSION_BUS_ADDRESS=" + FBus, "DBUS_SYSTEM_BUS_ADDRESS=" + FSystemBus, "sh",
       "-c", "exec gnome-shell --headless --wayland --virtual-monitor \"$0\" --wayland-display wayland-0 2>\"$1\"",
       std::to_string(kWidth) + "x" + std::to_string(kHeight), FFolder + "/compositor.log"});
  // Mutter is given the socket name wayland-0, so only that name is awaited.
  if (!FCompositor || !WaitForWayland("wayland-0")) return false;
  // The shell is ready once it answers its own calls; it starts in the overview.
  if (!WaitFor([&] { return RunHelper({"ready"}).has_value(); }, kStartLimit)) return false;
  // Leaves the overview the shell starts in; the result is not checked.
  Keys("Escape");
  return FindXDisplay();
}

bool RealDesktop::StartKwin() {
  // The installed kwin_wayland carries a file capability that an unprivileged user in a
  // container may not exec; a copy without it runs, if it keeps the name.
  const std::string copy = FFolder + "/kwin_wayland";
  // copy_file fails if the target already exists; the folder is new, so it does not.
  std::error_code failed;
  fs::copy_file("/usr/bin/kwin_wayland", copy, failed);
  if (failed) return false;
  // Makes the copy executable; the name kwin_wayland is kept.
  chmod(copy.c_str(), 0755);
  FCompositor = ChildProcess::Start(
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + FRuntime, "HOME=" + FFolder + "/home",
       "DBUS_SESSION_BUS_ADDRESS=" + FBus, "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1", "sh", "-c",
       "exec \"$0\" --virtual --xwayland --width \"$1\" --height \"$2\" --socket wayland-0 2>\"$3\"", copy,
       std::to_string(kWidth), std::to_string(kHeight), FFolder + "/compositor.log"});
  return FCompositor && WaitForWayland("wayland-0") && FindXDisplay();
}

std::vector<std::string> RealDesktop::Environment() const {
  // QT_QPA_PLATFORM=xcb puts Qt programs onto XWayland rather than native Wayland.
  std::vector<std::string> env{"DISPLAY=" + FXDisplay,        "WAYLAND_DISPLAY=" + FWayland,
                               "XDG_RUNTIME_DIR=" + FRuntime, "DBUS_SESSION_BUS_ADDRESS=" + FBus,
                               "QT_QPA_PLATFORM=xcb",         "XDG_SESSION_TYPE=wayland"};
  if (!FXAuthority.empty()) env.push_back("XAUTHORITY=" + FXAuthority);
  if (FKind == DesktopKind::Sway) {
    for (const auto& entry : fs::directory_iterator(FRuntime)) {
      // Adds SWAYSOCK once for each sway-ipc.* entry in the runtime folder.
      if (entry.path().filename().string().starts_with("sway-ipc.")) env.push_back("SWAYSOCK=" + entry.path().string());
    }
  }
  return env;
}

std::vector<std::string> RealDesktop::NativeEnvironment() const {
  // An empty DISPLAY leaves a client no X server to fall back on.
  return {"DISPLAY=",
          "WAYLAND_DISPLAY=" + FWayland,
          "XDG_RUNTIME_DIR=" + FRuntime,
          "DBUS_SESSION_BUS_ADDRESS=" + FBus,
          "GDK_BACKEND=wayland",
          "XDG_SESSION_TYPE=wayland"};
}

std::optional<std::string> RealDesktop::RunHelper(const std::vector<std::string>& args) const {
  // The helper runs under gjs with only the bus, Wayland and runtime settings, and its standard
  // output is returned.
  std::vector<std::string> command{"gjs", YBC_GNOME_SHELL_HELPER};
  command.insert(command.end(), args.begin(), args.end());
  return Run(command,
             {"DBUS_SESSION_BUS_ADDRESS=" + FBus, "WAYLAND_DISPLAY=" + FWayland, "XDG_RUNTIME_DIR=" + FRuntime});
}

bool RealDesktop::Keys(const std::string& combination) const {
  switch (FKind) {
    case DesktopKind::Sway: {
      // wtype: modifiers held with -M and let go with -m around the key pressed with -k.
      std::vector<std::string> args{"wtype"};
      std::vector<std::string> modifiers;
      std::string rest = combination;
      // Splits on '+': "super+2" gives modifiers ["super"] and rest "2", so wtype runs with -M
      // logo -k 2 -m logo.
      for (size_t plus = rest.find('+'); plus != std::string::npos; plus = rest.find('+')) {
        modifiers.push_back(rest.substr(0, plus));
        rest.erase(0, plus + 1);
      }
      const auto modifier = [](const std::string& name) { return name == "super" ? std::string("logo") : name; };
      for (const std::string& name : modifiers) args.insert(args.end(), {"-M", modifier(name)});
      // "super" alone is pressed and released as a modifier, since wtype has no key by that name.
      if (rest == "super") {
        args.insert(args.end(), {"-M", "logo", "-m", "logo"});
      } else {
        args.insert(args.end(), {"-k", rest});
      }
      for (const std::string& name : modifiers) args.insert(args.end(), {"-m", modifier(name)});
      return Run(args, {"WAYLAND_DISPLAY=" + FWayland, "XDG_RUNTIME_DIR=" + FRuntime}).has_value();
    }
    case DesktopKind::Gnome:
      return RunHelper({"keys", combination}).has_value();
    case DesktopKind::Kwin:
      // KWin gives tests no key input here.
      return false;
  }
  return false;
}

QImage RealDesktop::Screenshot() const {
  const std::string file = FFolder + "/screenshot.png";
  std::error_code ignored;
  // The old picture is removed first, so a failed capture never loads a stale file.
  fs::remove(file, ignored);
  bool taken = false;
  if (FKind == DesktopKind::Sway) {
    taken = Run({"grim", file}, {"WAYLAND_DISPLAY=" + FWayland, "XDG_RUNTIME_DIR=" + FRuntime}).has_value();
  } else if (FKind == DesktopKind::Gnome) {
    taken = RunHelper({"screenshot", file}).has_value();
  }
  // KWin takes no screenshot, so it gets a null image.
  return taken ? QImage(QString::fromStdString(file)) : QImage();
}

bool RealDesktop::GnomeOverviewShown() const {
  // True only on GNOME when the helper's answer starts with "shown".
  return FKind == DesktopKind::Gnome && RunHelper({"overview"}).value_or(std::string()).starts_with("shown");
}

std::string RealDesktop::SwayMessage(const std::string& what) const {
  if (FKind != DesktopKind::Sway) return {};
  // swaymsg finds sway's socket through SWAYSOCK: the only one in the runtime folder.
  for (const auto& entry : fs::directory_iterator(FRuntime)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("sway-ipc.")) {
      // -r gives raw JSON and -s names the socket; the first sway-ipc.* entry found is used.
      return Run({"swaymsg", "-r", "-s", entry.path().string(), "-t", what}, {}).value_or(std::string());
    }
  }
  return {};
}

}  // namespace ybc::test
