/*
 * Checks two platform lookups against the live environment. The autostart folder comes from
 * XDG_CONFIG_HOME when that is set and absolute, otherwise from HOME plus /.config, and it is
 * empty when HOME is empty too. The first test edits both variables in place and restores them at
 * its end. ScreenSaverRunning is false without a display and otherwise follows the state an Xvfb
 * server is forced into.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/screen_saver.h"
#include "platform/startup_folder.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>  // after Qt's headers

namespace {

TEST(StartupFolder, IsTheAutostartFolderOfTheUsersConfiguration) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  ASSERT_FALSE(config.isEmpty());
  EXPECT_EQ(platform::StartupFolder(), config + QStringLiteral("/autostart/"));

  const QString home = qEnvironmentVariable("HOME");
  qputenv("XDG_CONFIG_HOME", "");
  EXPECT_EQ(platform::StartupFolder(), home + QStringLiteral("/.config/autostart/"));
  // A relative value is treated like an empty one.
  qputenv("XDG_CONFIG_HOME", "relative/not/allowed");
  EXPECT_EQ(platform::StartupFolder(), home + QStringLiteral("/.config/autostart/"));
  qputenv("HOME", "");
  EXPECT_EQ(platform::StartupFolder(), QString()) << "unknown, not the working folder";
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", config.toUtf8());
}

TEST(ScreenSaver, FollowsTheServersState) {
  unsetenv("DISPLAY");
  EXPECT_FALSE(platform::ScreenSaverRunning()) << "no display";

  const auto server = ybc::test::XvfbServer::Start();
  ASSERT_TRUE(server) << "Xvfb did not start";
  setenv("DISPLAY", server->Display().c_str(), 1);
  EXPECT_FALSE(platform::ScreenSaverRunning());
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XForceScreenSaver(display, ScreenSaverActive);
  // XSync waits until the server has handled the force, so the next query sees the new state.
  XSync(display, False);
  EXPECT_TRUE(platform::ScreenSaverRunning());
  XForceScreenSaver(display, ScreenSaverReset);
  XSync(display, False);
  EXPECT_FALSE(platform::ScreenSaverRunning());
  XCloseDisplay(display);
}

}  // namespace
