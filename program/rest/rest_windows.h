// The windows of a rest, as the activity and rest model opens them: the reminder popup, the
// rest screen, the rest-now confirmation and the short break's cards; and the monitor calibration guide, which lies on
// the same darkened picture of the desktop.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "abi/ybc_types.h"
#include "core/office_controller.h"
#include "core/office_windows.h"
#include "platform/screen_saver_suspension.h"
#include "platform/session_watch.h"
#include "rest/screen_picture.h"
#include "rest/short_break_card.h"

namespace office {

// What the rest windows work with beyond the controller.
struct TRestWindowsContext {
  // The folder of the program file, with a trailing "/": "Exercise/" and "LcdD.ttf" lie there.
  QString ProgramFolder;
  // The configuration store: "马上休息不再提醒" in section "伏案宝".
  ybc::ComPtr<IYBCConfig> Config;
  // Brings a window to the foreground even while another program holds it.
  std::function<bool(uintptr_t window)> ActivateWindow;
  // The hook library's YBCProhibitHotkey: true while the rest screen is up.
  std::function<void(bool prohibit)> ProhibitHotkey;
  // Keeps the screen saver away while the result lives.
  std::function<std::unique_ptr<platform::ScreenSaverSuspension>()> SuspendScreenSaver;
  // What a screen shows now, for the darkened pictures.
  TScreenCapture CaptureScreen;
  // Lets windows hidden just now leave the screen before it is taken.
  std::function<void()> LetScreensSettle;
  // Tells when a window of another program comes up on the desktop; none: never.
  std::function<std::unique_ptr<platform::Watch>(std::function<void()>)> WatchWindowsMapped;
  // Has the desktop bring the rest screen back whenever the focus leaves it, where the desktop
  // offers that (sway); none or nullptr: nothing beyond the rest screen's own rules.
  std::function<std::unique_ptr<platform::Watch>()> HoldFront;
  // Milliseconds of one of the rest screen's seconds: 1000, less under the tests' fast clock.
  int SecondMs = 1000;
  // Whether the desktop has a sound device for the eye exercise's track; none: taken as yes.
  std::function<bool()> SoundOutputAvailable;
};

// The running program's: the hook library, the desktop's screen saver and screens, and the
// test clock's scale.
TRestWindowsContext ProgramRestWindowsContext(ybc::ComPtr<IYBCConfig> config,
                                              std::function<bool(uintptr_t window)> activateWindow,
                                              const QString& programFolder);

// The windows of a rest as the activity and rest model opens them, made by the program's
// wiring and handed to the model: the reminder popup, the rest screen and the rest-now
// confirmation. What the user does in them reaches the model through the controller.
class TRestWindows final : public IOfficeWindows {
 public:
  TRestWindows(TRestWindowsContext context, IOfficeController& controller);

  // Creates the reminder popup, which frees itself when it closes; its handle.
  YBCHandle CreateRemindPopup() override;
  // Lets the popup slide in; the event loop keeps running while it moves.
  void ShowRemindPopupSliding(YBCHandle popup) override;
  // Whether the popup is still there.
  bool WindowExists(YBCHandle popup) const override;
  // Closes the popup if it is still there (a postponement from elsewhere).
  void CloseRemindPopup(YBCHandle popup) override;
  // Shows the rest screen modally for the given seconds; its modal result (kRestStoppedByUser
  // when the user ended the rest early).
  int32_t ShowRestScreen(uint16_t seconds) override;
  bool ModalWindowUp() const override;
  // Asks whether to rest now (unless the user said never to ask again); true to rest.
  bool ConfirmRestNow() override;
  // Shows a card on every screen; a break still up gives way to the new one.
  void ShowShortBreak(uint16_t seconds, std::function<void()> ended) override;
  // The short break shown last; none before the first.
  const TYBCOfficeShortBreak* ShortBreak() const { return FShortBreak.get(); }

 private:
  TRestWindowsContext FContext;
  IOfficeController& FController;
  std::unique_ptr<TYBCOfficeShortBreak> FShortBreak;
};

// Whether "rest now" asks first: false once the user chose "以后不再询问".
bool RestNowAsks(const TRestWindowsContext& context);
// Asks again from now on (true), or no longer (false).
void SetRestNowAsks(const TRestWindowsContext& context, bool asks);
// Runs the monitor calibration guide modally; the monitor it was shown on.
uintptr_t ShowMonitorCalibration(const TRestWindowsContext& context);

}  // namespace office
