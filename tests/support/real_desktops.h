// The desktops people use, each with its real compositor run headless for end-to-end tests:
// GNOME Shell (Mutter), KDE's KWin and sway, each with XWayland, a private runtime folder and
// private buses. The program under test runs on them as the launcher starts it: its windows
// are X11 windows on the compositor's XWayland. Everything ends with the object.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace ybc::test {

enum class DesktopKind { Gnome, Kwin, Sway };

struct RealDesktopOptions {
  DesktopKind Kind = DesktopKind::Sway;
  // sway only: swaybar with its tray (a StatusNotifierItem host); the others never have one.
  bool Tray = false;
};

class RealDesktop {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;

  // Nothing when the compositor cannot start on this machine; *why says which and why.
  static std::unique_ptr<RealDesktop> Start(const RealDesktopOptions& options, std::string* why);
  ~RealDesktop();
  RealDesktop(const RealDesktop&) = delete;
  RealDesktop& operator=(const RealDesktop&) = delete;

  const char* Name() const;
  DesktopKind Kind() const { return FKind; }
  // XWayland's display, ":N", and the file with its authorization cookie (may be empty).
  const std::string& XDisplay() const { return FXDisplay; }
  const std::string& XAuthority() const { return FXAuthority; }
  const std::string& BusAddress() const { return FBus; }
  // NAME=value settings that put a program into the session, its windows on XWayland.
  std::vector<std::string> Environment() const;
  // The same for a native Wayland client.
  std::vector<std::string> NativeEnvironment() const;

  // Presses a key combination through the compositor, as the user's keyboard would: "super",
  // "super+2", "alt+Tab", "Escape". False where the compositor takes no keys from tests.
  bool Keys(const std::string& combination) const;
  // The whole output as shown; null where the compositor gives tests no picture.
  QImage Screenshot() const;
  // sway's answer to "swaymsg -t <what>" (JSON); empty elsewhere.
  std::string SwayMessage(const std::string& what) const;
  // GNOME: whether the overview is shown.
  bool GnomeOverviewShown() const;

 private:
  RealDesktop() = default;
  bool StartBuses(bool system);
  bool StartSway(bool tray);
  bool StartGnome();
  bool StartKwin();
  bool WaitForWayland(const std::string& socket);
  bool FindXDisplay();
  static std::unique_ptr<RealDesktop> StartOnce(const RealDesktopOptions& options, std::string* why);
  // Whether XWayland takes an X connection and answers it.
  bool XAnswers() const;
  std::optional<std::string> RunHelper(const std::vector<std::string>& args) const;

  DesktopKind FKind = DesktopKind::Sway;
  std::string FFolder;
  std::string FRuntime;
  std::string FWayland;
  std::string FXDisplay;
  std::string FXAuthority;
  std::string FBus;
  std::string FSystemBus;
  std::optional<ChildProcess> FSystemBusProcess;
  std::optional<ChildProcess> FBusProcess;
  std::optional<ChildProcess> FCompositor;
};

}  // namespace ybc::test
