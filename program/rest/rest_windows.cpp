/*
 * Builds the running program's context for the rest windows and implements the model's window
 * interface with the popup, the rest screen, the confirmation dialog and the short-break cards. A
 * popup is created on the heap and afterwards reached only by its handle through
 * TYBCOfficeRestRemindForm::Find, so once it has closed and freed itself, calls with its handle do
 * nothing. The rest screen and the confirmation dialog are stack objects shown modally, so their
 * calls return only when the user is done. The "never ask" choice lives in the configuration
 * store, read and written by RestNowAsks and SetRestNowAsks, which throw when there is no store.
 */
#include "rest/rest_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <stdexcept>

#include "core/activity_hook.h"
#include "platform/desktop_session.h"
#include "platform/desktop_windows.h"
#include "platform/tick_source.h"
#include "rest/exercise_players.h"
#include "rest/monitor_calibrate_form.h"
#include "rest/remind_form.h"
#include "rest/rest_form.h"
#include "rest/rest_remind_form.h"
#include "skin/skin_check_box.h"

namespace office {

namespace {

// Section and key of the flag that stops "rest now" from asking; the stored value is true once the
// user chose never to be asked.
const char16_t* const kSection = u"伏案宝";
const char16_t* const kNeverRemind = u"马上休息不再提醒";

}  // namespace

TRestWindowsContext ProgramRestWindowsContext(ybc::ComPtr<IYBCConfig> config,
                                              std::function<bool(uintptr_t window)> activateWindow,
                                              const QString& programFolder) {
  TRestWindowsContext context;
  context.ProgramFolder = programFolder;
  context.Config = std::move(config);
  context.ActivateWindow = std::move(activateWindow);
  context.ProhibitHotkey = [](bool prohibit) { THookLibrary::ProhibitHotkey(prohibit); };
  context.SuspendScreenSaver = [] {
    return platform::SuspendScreenSaver(QStringLiteral("伏案宝"), QStringLiteral("正在休息"));
  };
  context.CaptureScreen = CaptureScreen;
  context.LetScreensSettle = LetScreensSettle;
  context.WatchWindowsMapped = platform::WatchWindowsMapped;
  context.HoldFront = [] {
    return platform::HoldSwayFocus(pid_t(QCoreApplication::applicationPid()), QStringLiteral("休息"));
  };
  // Milliseconds per rest-screen second, cut to a whole number: a clock scale of 4 gives 250.
  context.SecondMs = int(1000 / platform::TestClockScale());
  context.SoundOutputAvailable = TYBCExerciseAudio::OutputAvailable;
  return context;
}

TRestWindows::TRestWindows(TRestWindowsContext context, IOfficeController& controller)
    : FContext(std::move(context)), FController(controller) {}

// The form deletes itself on close, so nothing here keeps a pointer to it; only its handle is
// returned, and the popup stays hidden until ShowRemindPopupSliding.
YBCHandle TRestWindows::CreateRemindPopup() { return (new TYBCOfficeRestRemindForm(FController))->Handle(); }

void TRestWindows::ShowRemindPopupSliding(YBCHandle popup) {
  // Find gives nullptr once the popup has closed, so a stale handle is ignored.
  if (TYBCOfficeRestRemindForm* form = TYBCOfficeRestRemindForm::Find(popup)) form->ShowSliding();
}

bool TRestWindows::WindowExists(YBCHandle popup) const { return TYBCOfficeRestRemindForm::Find(popup) != nullptr; }

void TRestWindows::CloseRemindPopup(YBCHandle popup) {
  if (TYBCOfficeRestRemindForm* form = TYBCOfficeRestRemindForm::Find(popup)) form->close();
}

int32_t TRestWindows::ShowRestScreen(uint16_t seconds) {
  // The popup, the page or the menu that asked for the rest has just gone; the rest screen
  // shows a picture of the desktop without it.
  if (FContext.LetScreensSettle) FContext.LetScreensSettle();
  // The form lives on the stack and is destroyed as soon as ShowRest returns its modal result.
  TYBCOfficeRestForm form(FContext, FController);
  // The rest screen runs a nested event loop while the model's StartRest waits for it: the
  // model's timer goes on ticking into the model, and the exercise players add exercises
  // through the controller. The model holds further rests back while this one is on.
  return form.ShowRest(seconds);
}

bool TRestWindows::ModalWindowUp() const { return QApplication::activeModalWidget() != nullptr; }

bool TRestWindows::ConfirmRestNow() {
  // Without the question the rest goes ahead at once.
  if (!RestNowAsks(FContext)) return true;
  TYBCOfficeRemindForm dialog;
  const bool result = dialog.Execute() == TYBCModalSkinForm::kResultOk;
  // The checkbox is stored whether the user accepted or declined, so a checked box stops the
  // question even after a "no".
  SetRestNowAsks(FContext, !dialog.NeverRemind()->Checked());
  return result;
}

void TRestWindows::ShowShortBreak(uint16_t seconds, std::function<void()> ended) {
  // The old break is destroyed first; its destructor runs End, not Finish, so its cards close
  // without its ended callback being called, before the new cards appear.
  FShortBreak.reset();
  FShortBreak = std::make_unique<TYBCOfficeShortBreak>(seconds, FContext.SecondMs, std::move(ended));
}

bool RestNowAsks(const TRestWindowsContext& context) {
  if (!context.Config) throw std::logic_error("the rest-now confirmation needs the configuration");
  YBCBool never = YBC_FALSE;
  // A missing key reads as YBC_FALSE, so the question is asked until the user turns it off.
  ybc::Check(context.Config->ReadBool(ybc::BStr(kSection), ybc::BStr(kNeverRemind), YBC_FALSE, &never));
  return !YBCToBool(never);
}

void SetRestNowAsks(const TRestWindowsContext& context, bool asks) {
  if (!context.Config) throw std::logic_error("the rest-now confirmation needs the configuration");
  // The flag is stored inverted: asks false writes true.
  ybc::Check(context.Config->WriteBool(ybc::BStr(kSection), ybc::BStr(kNeverRemind), YBCFromBool(!asks)));
}

uintptr_t ShowMonitorCalibration(const TRestWindowsContext& context) {
  if (context.LetScreensSettle) context.LetScreensSettle();
  QScreen* screen = QGuiApplication::primaryScreen();
  TYBCOfficeMonitorCalibrateForm guide(screen, context.CaptureScreen);
  guide.ShowModal();
  // The covered screen's position in QGuiApplication::screens(); a screen not in the list (index
  // -1) also gives 0, the same as the first screen.
  const qsizetype index = QGuiApplication::screens().indexOf(guide.CoveredScreen());
  return index < 0 ? 0 : uintptr_t(index);
}

}  // namespace office
