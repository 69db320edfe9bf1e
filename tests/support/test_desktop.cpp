/*
 * Starts a private X desktop for tests: an Xvfb screen wide enough to hold the requested monitors
 * side by side, one Xlib connection to it, the picom compositor when asked, and the jwm window
 * manager with an optional tray. TestDesktop::Start fills a Parts object step by step (server,
 * connection, RandR monitors when there are several, compositor, window manager) and returns a
 * reason at the first step that fails, so that dropping Parts tears down whatever was started.
 * Window lookups walk the whole window tree through that one connection, filter it with a
 * WindowMatch and pump the Qt loop while they wait. Screenshots are read with XGetImage and
 * converted pixel by pixel, and CompareImages reports how far two images differ.
 */
#include "test_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "child_process.h"
#include "core_application.h"
#include "platform/x11_quiet_connection.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace ybc::test {

namespace {

using namespace std::chrono_literals;
using platform::x11::QuietConnection;

// How long StartCompositor and StartWindowManager wait for their program to announce itself before
// Start gives up.
constexpr auto kStartWait = 30s;
// Tray height in pixels; the tray sits at the bottom of the first monitor, so for a 768-pixel-high
// monitor it starts at y = 736.
constexpr int kTrayHeight = 32;
// Deeper than any window manager nests its frames.
constexpr int kMaxTreeDepth = 16;

// Xlib hands out buffers that must be released with XFree; this lets unique_ptr do it.
struct TXFree {
  void operator()(void* data) const noexcept { XFree(data); }
};

// An XImage is released with XDestroyImage, which also frees its pixel data.
struct TImageDestroyer {
  void operator()(XImage* image) const noexcept { XDestroyImage(image); }
};

// A window property as raw bytes with its type and format, empty when absent.
struct Property {
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0;
  std::unique_ptr<unsigned char, TXFree> Data;
};

// Reads up to 65536 32-bit units of any type and does not delete the property; anything beyond
// that is left unread. When the request fails, Type stays None, Format and Count stay 0, and Data
// stays null.
Property ReadProperty(::Display* display, Window window, Atom name) {
  Property property;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, 65536, False, AnyPropertyType, &property.Type, &property.Format,
                         &property.Count, &remaining, &data) == Success) {
    property.Data.reset(data);
  }
  return property;
}

// The first 32-bit item of a property (a number, a window, an atom).
std::optional<unsigned long> ReadItem(::Display* display, Window window, Atom name) {
  const Property property = ReadProperty(display, window, name);
  if (!property.Data || property.Format != 32 || property.Count < 1) return std::nullopt;
  // Xlib returns format-32 items as an array of unsigned long, even where long is 64 bits, hence
  // this cast.
  return *reinterpret_cast<const unsigned long*>(property.Data.get());
}

QString WindowName(::Display* display, Window window) {
  // Prefers the EWMH UTF-8 title; for format 8, Count is the length in bytes.
  const Property utf8 = ReadProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False));
  if (utf8.Data && utf8.Format == 8) {
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8.Data.get()), qsizetype(utf8.Count));
  }
  // Falls back to WM_NAME, which may be in another encoding; Xutf8TextPropertyToTextList converts
  // it, and only its first string is used.
  XTextProperty text{};
  if (XGetWMName(display, window, &text) == 0) return {};
  const std::unique_ptr<unsigned char, TXFree> owned(text.value);
  char** list = nullptr;
  int count = 0;
  QString name;
  if (Xutf8TextPropertyToTextList(display, &text, &list, &count) == Success && list != nullptr) {
    if (count > 0) name = QString::fromUtf8(list[0]);
    XFreeStringList(list);
  }
  return name;
}

// True when either the instance part or the class part of WM_CLASS equals wanted.
bool HasClass(::Display* display, Window window, const QString& wanted) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool match = (hint.res_name != nullptr && QString::fromLocal8Bit(hint.res_name) == wanted) ||
                     (hint.res_class != nullptr && QString::fromLocal8Bit(hint.res_class) == wanted);
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return match;
}

bool IsShown(::Display* display, Window window) {
  XWindowAttributes attributes{};
  // IsViewable needs the window and all of its ancestors to be mapped; a window that is mapped
  // under an unmapped parent does not count.
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The children come back in stacking order, bottom-most first. The result is empty when the query
// fails.
std::vector<Window> Children(::Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return {};
  const std::unique_ptr<Window, TXFree> owned(children);
  return children == nullptr ? std::vector<Window>{} : std::vector<Window>(children, children + count);
}

// The child of the root window that holds window (the window itself when it is one).
Window TopLevel(::Display* display, Window window) {
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
    // Only the parent is needed, so the child list is freed at once.
    if (children != nullptr) XFree(children);
    // A child of the root returns itself, and so does the root, whose parent is None. Under a
    // reparenting window manager, a client window therefore yields its frame.
    if (parent == root || parent == None) return window;
    window = parent;
  }
  return None;
}

// Every window below the root, parents before children.
std::vector<Window> AllWindows(::Display* display) {
  std::vector<Window> windows;
  // Depth-first walk with an explicit stack. The root enters at depth 0 and is itself left out of
  // the result.
  std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(display), 0}};
  while (!pending.empty()) {
    const auto [window, depth] = pending.back();
    pending.pop_back();
    if (depth > 0) windows.push_back(window);
    if (depth >= kMaxTreeDepth) continue;
    const auto children = Children(display, window);
    // Reversed onto the stack, so the bottom-most child is looked at first.
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, depth + 1);
  }
  return windows;
}

// Looks for the atom named type, such as "_NET_WM_WINDOW_TYPE_DIALOG", among the first 32 atoms of
// _NET_WM_WINDOW_TYPE.
bool HasType(::Display* display, Window window, const QString& type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 32, False, XA_ATOM,
                         &actual, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  const std::unique_ptr<unsigned char, TXFree> owned(data);
  // Interned with only_if_exists False, so an unknown name still gets an atom, which then matches
  // nothing.
  const Atom wanted = XInternAtom(display, type.toLatin1().constData(), False);
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  return format == 32 && std::find(atoms, atoms + count, wanted) != atoms + count;
}

// Every criterion that is set must hold. A zero Pid, an empty string, a false flag or an unset
// OverrideRedirect is skipped.
bool Matches(::Display* display, Window window, const WindowMatch& match) {
  if (match.Pid != 0) {
    const auto pid = ReadItem(display, window, XInternAtom(display, "_NET_WM_PID", False));
    // The pid comes from _NET_WM_PID; a window without one never matches a nonzero Pid.
    if (!pid || *pid != static_cast<unsigned long>(match.Pid)) return false;
  }
  if (!match.Name.isEmpty() && WindowName(display, window) != match.Name) return false;
  if (!match.Class.isEmpty() && !HasClass(display, window, match.Class)) return false;
  if (!match.Type.isEmpty() && !HasType(display, window, match.Type)) return false;
  // Keeps only direct children of the root, such as window manager frames or override-redirect
  // windows.
  if (match.TopLevel && TopLevel(display, window) != window) return false;
  if (match.OverrideRedirect) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    // OverrideRedirect is optional, and when set it can ask for either value.
    if (bool(attributes.override_redirect) != *match.OverrideRedirect) return false;
  }
  return !match.Viewable || IsShown(display, window);
}

// Returns None while no client owns the selection; the callers use this to see when picom or the
// jwm tray has started.
Window SelectionOwner(::Display* display, const char* selection) {
  return XGetSelectionOwner(display, XInternAtom(display, selection, False));
}

// One channel of a pixel value: its bits under a mask, scaled to 0-255.
class ChannelMask {
 public:
  // FShift is the position of the lowest set bit and FMaximum the largest channel value. For
  // example, 0xff0000 gives a shift of 16 and a maximum of 255, and a 5-bit 0x1f gives 31, which
  // Get scales to 255.
  explicit ChannelMask(unsigned long mask) : FMask(mask) {
    if (FMask == 0) return;
    while (((FMask >> FShift) & 1) == 0) ++FShift;
    FMaximum = FMask >> FShift;
  }
  // A zero mask reads as 255, which makes the alpha channel fully opaque when the image has no
  // alpha bits.
  int Get(unsigned long pixel) const { return FMask == 0 ? 255 : int(((pixel & FMask) >> FShift) * 255 / FMaximum); }

 private:
  unsigned long FMask;
  int FShift = 0;
  unsigned long FMaximum = 1;
};

QImage ToQImage(XImage* image, int depth) {
  const bool alpha = depth == 32;
  const ChannelMask red(image->red_mask);
  const ChannelMask green(image->green_mask);
  const ChannelMask blue(image->blue_mask);
  // At depth 32, the 32 bits left over by the colour masks are alpha. With 0xff0000, 0x00ff00 and
  // 0x0000ff, that is 0xff000000.
  const ChannelMask opacity(alpha ? ~(image->red_mask | image->green_mask | image->blue_mask) & 0xffffffffUL : 0);
  QImage result(image->width, image->height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  for (int y = 0; y < image->height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < image->width; ++x) {
      // XGetPixel copes with any byte order and bits per pixel, at the cost of one call per pixel.
      const unsigned long pixel = XGetPixel(image, x, y);
      line[x] = qRgba(red.Get(pixel), green.Get(pixel), blue.Get(pixel), opacity.Get(pixel));
    }
  }
  return result;
}

// Runs a program with extra NAME=value settings and gives its standard output, pumping the Qt
// loop while it runs; nothing when it could not start, failed or outlived the limit.
std::optional<std::string> RunForOutput(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                                        std::chrono::milliseconds limit) {
  int out[2];
  // O_CLOEXEC keeps both ends out of the child except the copy that dup2 places on its stdout,
  // because dup2 clears the flag on the new descriptor.
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::optional<pid_t> child = Spawn(args, extraEnv, actions);
  posix_spawn_file_actions_destroy(&actions);
  const pid_t pid = child.value_or(0);
  // The parent drops its write end so that read sees end of file once the child and its
  // descendants close stdout.
  close(out[1]);
  std::string output;
  bool finished = false;
  int status = 0;
  if (child) {
    bool open = true;
    finished = PumpUntil(
        [&] {
          pollfd ready{out[0], POLLIN, 0};
          // Each pump drains whatever is ready without blocking, because poll has a zero timeout.
          while (open && poll(&ready, 1, 0) > 0) {
            char chunk[4096];
            const ssize_t n = read(out[0], chunk, sizeof(chunk));
            // A read error is treated like end of file.
            if (n <= 0) open = false;
            if (n > 0) output.append(chunk, size_t(n));
          }
          // The child is reaped without blocking only after end of file, and retried on later
          // pumps until waitpid reports it.
          if (!open && !finished) finished = waitpid(pid, &status, WNOHANG) == pid;
          return finished;
        },
        limit);
    if (!finished) {
      // On timeout the child is killed and reaped with a blocking wait, so no zombie is left
      // behind.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(out[0]);
  // Failure to start, a timeout, death by a signal or a nonzero exit code all give nullopt.
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// For a 1024x768 first monitor with the tray, this writes a Tray element at x 0, y 736, height 32.
std::string JwmConfiguration(const QRect& firstMonitor, bool tray) {
  // Click to focus, so that moving the pointer never changes the active window; the tray with
  // its dock at the bottom left of the first monitor.
  const std::string trayPart = "  <Tray x=\"0\" y=\"" + std::to_string(firstMonitor.height() - kTrayHeight) +
                               "\" height=\"" + std::to_string(kTrayHeight) +
                               "\" autohide=\"off\">\n"
                               "    <Dock/>\n"
                               "  </Tray>\n";
  return "<?xml version=\"1.0\"?>\n"
         "<JWM>\n"
         "  <FocusModel>click</FocusModel>\n" +
         (tray ? trayPart : std::string()) + "</JWM>\n";
}

}  // namespace

class TestDesktop::Parts {
 public:
  // Members end in reverse order, the X server last.
  std::optional<XvfbServer> Server;
  std::optional<QuietConnection> Connection;
  std::optional<ChildProcess> Compositor;
  std::optional<ChildProcess> WindowManager;
  // Holds the jwmrc configuration and picom.log.
  QTemporaryDir Folder;
  // Laid out left to right from x 0, all aligned to the top edge.
  std::vector<QRect> Monitors;

  ::Display* X() const { return Connection->Get(); }

  // RandR 1.5 monitors: the first takes the screen's one output, the others none.
  bool SetMonitors() {
    ::Display* display = X();
    const Window root = DefaultRootWindow(display);
    const std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
        XRRGetScreenResources(display, root), &XRRFreeScreenResources);
    // The first monitor needs the screen's first output, so a screen without outputs fails.
    if (!resources || resources->noutput < 1) return false;
    for (size_t i = 0; i < Monitors.size(); ++i) {
      // Asks for one output slot for the first monitor and none for the others.
      const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitor(XRRAllocateMonitor(display, i == 0),
                                                                                &XRRFreeMonitors);
      const QRect& area = Monitors[i];
      // Names "monitor0", "monitor1" and so on; XRRSetMonitor replaces any monitor that already
      // has the same name.
      monitor->name = XInternAtom(display, ("monitor" + std::to_string(i)).c_str(), False);
      monitor->primary = i == 0;
      monitor->x = area.x();
      monitor->y = area.y();
      monitor->width = area.width();
      monitor->height = area.height();
      // 96 pixels per inch.
      monitor->mwidth = int(std::lround(area.width() * 25.4 / 96));
      monitor->mheight = int(std::lround(area.height() * 25.4 / 96));
      if (i == 0) monitor->outputs[0] = resources->outputs[0];
      XRRSetMonitor(display, root, monitor.get());
    }
    int count = 0;
    // Counts only the active monitors, so success means the server accepted every monitor that was
    // set.
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> set(XRRGetMonitors(display, root, True, &count),
                                                                          &XRRFreeMonitors);
    return count == int(Monitors.size());
  }

  bool StartCompositor() {
    // picom, not xcompmgr: xcompmgr loses a translucent window that is hidden and shown again.
    // Its Xlib complains of every screen change it did not ask for; that goes to a log of its own.
    const std::string log = Folder.filePath(QStringLiteral("picom.log")).toStdString();
    // The log path is passed to sh as $0 and needs no quoting. exec replaces the shell, so the
    // child process is picom itself.
    Compositor = ChildProcess::Start({"sh", "-c", "exec picom --config /dev/null --backend xrender 2>\"$0\"", log},
                                     {"DISPLAY=" + Server->Display()});
    // picom counts as ready once it owns the compositing-manager selection of screen 0.
    return Compositor && PumpUntil([&] { return SelectionOwner(X(), "_NET_WM_CM_S0") != None; }, kStartWait);
  }

  bool StartWindowManager(bool tray) {
    const QString path = Folder.filePath(QStringLiteral("jwmrc"));
    QFile file(path);
    const std::string configuration = JwmConfiguration(Monitors.front(), tray);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration.data(), qint64(configuration.size())) < 0) {
      return false;
    }
    file.close();
    WindowManager = ChildProcess::Start({"jwm", "-f", path.toStdString()}, {"DISPLAY=" + Server->Display()});
    const Atom check = XInternAtom(X(), "_NET_SUPPORTING_WM_CHECK", False);
    return WindowManager && PumpUntil(
                                [&] {
                                  // jwm counts as ready once the root carries
                                  // _NET_SUPPORTING_WM_CHECK and, when a tray was asked for, once
                                  // the tray selection has an owner.
                                  return ReadItem(X(), DefaultRootWindow(X()), check).has_value() &&
                                         (!tray || SelectionOwner(X(), "_NET_SYSTEM_TRAY_S0") != None);
                                },
                                kStartWait);
  }
};

std::unique_ptr<TestDesktop> TestDesktop::Start(const TestDesktopOptions& options, std::string* error) {
  // Stores the reason when error is given and returns null; parts then goes out of scope and stops
  // whatever had started.
  const auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return nullptr;
  };
  if (options.Monitors.empty()) return fail("no monitors asked for");
  auto parts = std::make_unique<Parts>();
  int width = 0;
  int height = 0;
  // With monitors of 1920x1080 and 1280x1024, the rectangles are (0,0,1920,1080) and
  // (1920,0,1280,1024), and the screen is 3200x1080x24.
  for (const QSize& size : options.Monitors) {
    parts->Monitors.emplace_back(QPoint(width, 0), size);
    width += size.width();
    height = std::max(height, size.height());
  }
  if (!parts->Folder.isValid()) return fail("no temporary folder");
  parts->Server = XvfbServer::Start(std::to_string(width) + "x" + std::to_string(height) + "x24");
  if (!parts->Server) return fail("Xvfb did not start");
  ::Display* display = XOpenDisplay(parts->Server->Display().c_str());
  if (display == nullptr) return fail("cannot connect to Xvfb");
  parts->Connection.emplace(display);
  // A single monitor uses the Xvfb screen as it is.
  if (parts->Monitors.size() > 1 && !parts->SetMonitors()) return fail("the monitors could not be set");
  if (options.Compositor && !parts->StartCompositor()) return fail("picom did not start");
  if (!parts->StartWindowManager(options.Tray)) return fail("jwm did not start (with its tray where asked)");
  return std::unique_ptr<TestDesktop>(new TestDesktop(std::move(parts)));
}

TestDesktop::TestDesktop(std::unique_ptr<Parts> parts) : FParts(std::move(parts)) {}
TestDesktop::~TestDesktop() = default;

const std::string& TestDesktop::Display() const { return FParts->Server->Display(); }

// Settings that point a child process and its Qt xcb platform at this desktop.
std::vector<std::string> TestDesktop::Environment() const { return {"DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb"}; }

// Overwrites any earlier values and affects only code that reads them afterwards, such as a Qt GUI
// application created later in this process.
void TestDesktop::UseInThisProcess() const {
  setenv("DISPLAY", Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

const std::vector<QRect>& TestDesktop::Monitors() const { return FParts->Monitors; }

std::optional<std::string> TestDesktop::Xdotool(const std::vector<std::string>& arguments,
                                                std::chrono::milliseconds limit) const {
  std::vector<std::string> args{"xdotool"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // Only DISPLAY is added to xdotool's environment. The result is its standard output, or nullopt
  // on any failure.
  return RunForOutput(args, {"DISPLAY=" + Display()}, limit);
}

// Repeats the whole scan on each pump until a window matches or the limit passes. The first hit in
// AllWindows order wins, with parents before children and lower windows first.
std::optional<uintptr_t> TestDesktop::FindWindow(const WindowMatch& match, std::chrono::milliseconds limit) const {
  ::Display* display = FParts->X();
  Window found = None;
  PumpUntil(
      [&] {
        for (Window window : AllWindows(display)) {
          if (Matches(display, window, match)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      limit);
  if (found == None) return std::nullopt;
  return uintptr_t(found);
}

// A single scan that does not wait; it returns every matching window, in AllWindows order.
std::vector<uintptr_t> TestDesktop::FindWindows(const WindowMatch& match) const {
  ::Display* display = FParts->X();
  std::vector<uintptr_t> found;
  for (Window window : AllWindows(display)) {
    if (Matches(display, window, match)) found.push_back(uintptr_t(window));
  }
  return found;
}

// A tray icon is a window of pid that the tray has taken in. It is therefore not a top-level
// window, but it shares its top-level window with the tray selection's owner.
std::optional<uintptr_t> TestDesktop::FindTrayIcon(pid_t pid, std::chrono::milliseconds limit) const {
  ::Display* display = FParts->X();
  WindowMatch match;
  match.Pid = pid;
  Window found = None;
  PumpUntil(
      [&] {
        // The owner is looked up again on every pump, because the tray may appear or change while
        // the function waits.
        const Window owner = SelectionOwner(display, "_NET_SYSTEM_TRAY_S0");
        if (owner == None) return false;
        const Window host = TopLevel(display, owner);
        for (Window window : AllWindows(display)) {
          if (Matches(display, window, match) && window != TopLevel(display, window) &&
              TopLevel(display, window) == host) {
            found = window;
            return true;
          }
        }
        return false;
      },
      limit);
  if (found == None) return std::nullopt;
  return uintptr_t(found);
}

std::optional<QRect> TestDesktop::WindowGeometry(uintptr_t window) const {
  ::Display* display = FParts->X();
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, Window(window), &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  // Translating the window's origin gives its position relative to the root, whoever its parent
  // is; the size excludes the border.
  if (!XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return QRect(x, y, attributes.width, attributes.height);
}

QImage TestDesktop::Screenshot() const { return Screenshot(DefaultRootWindow(FParts->X())); }

// Reads the window's full area at its own depth. Any failure gives a null QImage.
QImage TestDesktop::Screenshot(uintptr_t window) const {
  ::Display* display = FParts->X();
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, Window(window), &attributes) == 0) return {};
  const std::unique_ptr<XImage, TImageDestroyer> image(XGetImage(
      display, Window(window), 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap));
  if (!image) return {};
  return ToQImage(image.get(), attributes.depth);
}

// Writes name.png to the folder named by YBC_SCREENSHOT_DIR, or to the build's default folder when
// that is unset, creating the folder as needed. Returns the path, or an empty string on failure.
std::string SaveScreenshot(const QImage& image, const std::string& name) {
  QString folder = qEnvironmentVariable("YBC_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(YBC_BUILD_SCREENSHOT_DIR);
  const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
  if (!QDir().mkpath(folder) || !image.save(path, "PNG")) return {};
  return path.toStdString();
}

ImageDifference CompareImages(const QImage& a, const QImage& b, int channelTolerance) {
  ImageDifference difference;
  // Images of different sizes return SameSize false with the other fields at their defaults.
  if (a.size() != b.size()) return difference;
  difference.SameSize = true;
  // Both images are converted to non-premultiplied ARGB32, so that their channels compare like for
  // like.
  const QImage first = a.convertToFormat(QImage::Format_ARGB32);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32);
  qint64 differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto* left = reinterpret_cast<const QRgb*>(first.constScanLine(y));
    const auto* right = reinterpret_cast<const QRgb*>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) {
      const int largest =
          std::max({std::abs(qAlpha(left[x]) - qAlpha(right[x])), std::abs(qRed(left[x]) - qRed(right[x])),
                    std::abs(qGreen(left[x]) - qGreen(right[x])), std::abs(qBlue(left[x]) - qBlue(right[x]))});
      difference.LargestChannelDifference = std::max(difference.LargestChannelDifference, largest);
      // With a tolerance of 2, pixels (255,10,10,10) and (255,13,10,10) differ by at most 3 in any
      // channel, so they count as differing.
      if (largest > channelTolerance) ++differing;
    }
  }
  // The pixel count is computed in 64 bits so that width × height cannot overflow int; an empty
  // image gives a share of 0.
  const qint64 pixels = qint64(first.width()) * first.height();
  difference.DifferingShare = pixels == 0 ? 0.0 : double(differing) / double(pixels);
  return difference;
}

}  // namespace ybc::test
