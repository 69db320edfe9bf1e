/*
 * Checks that the hook library exports only its two functions and carries the build's version. It
 * then loads the library with neither DISPLAY nor WAYLAND_DISPLAY set. In that state, each call
 * reports no counts and its own moment as the last input, hotkey prohibition returns 0, and "no X
 * display" is logged once.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "hook_library.h"
#include "library_file.h"
#include "platform/tick_source.h"
#include "stderr_capture.h"

namespace {

TEST(HookLibrary, ExportsExactlyItsTwoFunctions) {
  EXPECT_EQ(ybc::test::ExportedNames(YBC_HOOK_FILE), "YBCGetHookInfo\nYBCProhibitHotkey\n");
}

TEST(HookLibrary, CarriesTheVersionRecord) {
  EXPECT_EQ(ybc::test::VersionTextOf(QStringLiteral(YBC_HOOK_FILE)), QStringLiteral(YBC_VERSION));
}

TEST(HookLibrary, WithoutDisplayCountsNothingAndTheUserIsPresent) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ybc::test::StderrCapture capture;
  ASSERT_TRUE(capture.Capturing());

  TYBCHookInfo first{};
  TYBCHookInfo second{};
  uint32_t before = 0;
  uint32_t after = 0;
  int32_t prohibited = -1;
  {
    ybc::test::THookLibrary hook;
    before = platform::SystemTicks().Now();
    // Filled with ones so the zeros checked afterwards prove that GetHookInfo wrote every count.
    first = {1, 1, 1, 1, 1};
    hook.GetHookInfo(&first);
    // The 20 ms pause is why the second call's last-input tick must be at least 20 later than the
    // first's.
    usleep(20000);
    hook.GetHookInfo(&second);
    after = platform::SystemTicks().Now();
    prohibited = hook.ProhibitHotkey(-1);
  }
  // Restored only after the library's scope has closed, so output written while it unloads is
  // captured too.
  capture.Restore();

  EXPECT_EQ(first.KeyStroke + first.MouseClick + first.MouseMove + first.MouseWheel, 0u);
  EXPECT_EQ(second.KeyStroke + second.MouseClick + second.MouseMove + second.MouseWheel, 0u);
  // The last input is "now" on every call, so the user never looks idle.
  EXPECT_LE(platform::TickDiff(before, first.LastInputTick), platform::TickDiff(before, after));
  EXPECT_GE(platform::TickDiff(first.LastInputTick, second.LastInputTick), 20u);
  EXPECT_LE(platform::TickDiff(second.LastInputTick, after), 1000u);
  EXPECT_EQ(prohibited, 0);

  EXPECT_EQ(ybc::test::CountOf(capture.Text(), "YBOfficeHook: no X display"), 1u) << capture.Text();
}

}  // namespace
