// A private desktop for end-to-end tests: Xvfb on a free display with one or more monitors,
// jwm as window manager and tray host, optionally the compositor picom; and what tests do with it: run
// xdotool, find windows and docked tray icons, take screenshots and compare them.
//
// Every wait is bounded and pumps the Qt event loop of this process (when there is one), so a
// Qt window of the test itself keeps answering the window manager and the tray meanwhile.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ybc::test {

struct TestDesktopOptions {
  // Monitors side by side from left to right, top edges aligned. They are RandR monitors on
  // one X screen, so Qt sees one QScreen per monitor on one virtual desktop.
  std::vector<QSize> Monitors{QSize(1024, 768)};
  // Runs the compositor picom, which blends per-pixel alpha; without it transparent pixels
  // show black.
  bool Compositor = false;
  // jwm's tray, the notification area; without it the desktop has none.
  bool Tray = true;
};

// What FindWindow looks for; an empty text or a zero pid matches any window.
struct WindowMatch {
  QString Name;   // _NET_WM_NAME, else WM_NAME, exactly
  QString Class;  // the instance or the class part of WM_CLASS, exactly
  pid_t Pid = 0;  // _NET_WM_PID
  // The name of an atom in _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_POPUP_MENU", ...).
  QString Type;
  // Only children of the root window, not windows embedded in others (a docked tray icon).
  bool TopLevel = false;
  // Only windows that bypass the window manager (menus, balloons) or only those that do not.
  std::optional<bool> OverrideRedirect;
  // Only windows that are mapped, with all their ancestors.
  bool Viewable = true;
};

class TestDesktop {
 public:
  static constexpr std::chrono::milliseconds kWait{5000};

  // Nothing when Xvfb, jwm or picom is missing or a part did not come up within ten
  // seconds; the reason is then in *error.
  static std::unique_ptr<TestDesktop> Start(const TestDesktopOptions& options = {}, std::string* error = nullptr);
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  // The display name, ":N".
  const std::string& Display() const;
  // NAME=value settings that put a program (Qt's X11 backend included) on this desktop; for
  // ChildProcess::Start.
  std::vector<std::string> Environment() const;
  // Puts this process on the desktop: call it before the Qt application is made.
  void UseInThisProcess() const;
  // The monitors in root window coordinates, as laid out by the options.
  const std::vector<QRect>& Monitors() const;

  // Runs xdotool with these arguments on this desktop and gives its standard output; nothing
  // when it could not run, failed or ran past the limit (then it is killed).
  std::optional<std::string> Xdotool(const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds limit = kWait) const;

  // The first window that matches, searched through the whole window tree until the limit.
  std::optional<uintptr_t> FindWindow(const WindowMatch& match, std::chrono::milliseconds limit = kWait) const;
  // Every window that matches now, without waiting.
  std::vector<uintptr_t> FindWindows(const WindowMatch& match) const;
  // The tray icon window of process pid once it is docked: some other process owns the tray
  // selection (_NET_SYSTEM_TRAY_S0), and the icon window is viewable inside that tray host's
  // window.
  std::optional<uintptr_t> FindTrayIcon(pid_t pid, std::chrono::milliseconds limit = kWait) const;
  // Where a window is, in root window coordinates; nothing when it does not exist.
  std::optional<QRect> WindowGeometry(uintptr_t window) const;

  // The whole screen as shown (composited when the compositor runs), RGB32.
  QImage Screenshot() const;
  // One window's own contents: ARGB32_Premultiplied for a window with alpha, else RGB32. A
  // null image when the window does not exist. Without a compositor, parts covered by other
  // windows are undefined; take Screenshot().copy(*WindowGeometry(window)) for what is seen.
  QImage Screenshot(uintptr_t window) const;

 private:
  class Parts;
  explicit TestDesktop(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> FParts;
};

// Saves an image for a person to look at as <folder>/<name>.png, the folder being
// $YBC_SCREENSHOT_DIR or else screenshots/ in the build folder. Gives the file's path, empty
// when it could not be written.
std::string SaveScreenshot(const QImage& image, const std::string& name);

// How far two images are apart.
struct ImageDifference {
  bool SameSize = false;
  // The largest difference of one channel (alpha, red, green or blue, 0-255) at one pixel.
  int LargestChannelDifference = 0;
  // The share (0-1) of pixels where a channel differs by more than the tolerance.
  double DifferingShare = 1.0;

  bool Within(double share) const { return SameSize && DifferingShare <= share; }
};

// Compares pixel by pixel as non-premultiplied ARGB.
ImageDifference CompareImages(const QImage& a, const QImage& b, int channelTolerance);

// The main of a test program whose tests put windows of this process on a desktop: starts the
// desktop with the options, points Qt at it, makes an Application named name and gives what
// run (running the tests, say) gives. The desktop is in *desktop for that time. A desktop that
// does not start is said on standard error and gives 1.
template <class Application>
int RunOnDesktop(const TestDesktopOptions& options, const char* name, TestDesktop** desktop,
                 const std::function<int()>& run) {
  std::string error;
  const auto started = TestDesktop::Start(options, &error);
  if (!started) {
    std::fprintf(stderr, "the test desktop did not start: %s\n", error.c_str());
    return 1;
  }
  *desktop = started.get();
  started->UseInThisProcess();
  std::string program(name);
  char* arguments[] = {program.data(), nullptr};
  int count = 1;
  int result = 0;
  {
    Application application(count, arguments);
    result = run();
  }
  *desktop = nullptr;
  return result;
}

}  // namespace ybc::test
