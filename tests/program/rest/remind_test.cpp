/*
 * Tests the rest reminder's popup, the confirm-rest-now dialog and the monitor calibration guide
 * on the RestTest fixture. The fixture's Controller records the rests started and the
 * postponements asked for, and Windows() creates popups and tracks them by handle. Controls are
 * clicked with synthetic press and release pairs. A popup that closes is deleted only when
 * FlushDeletes delivers its deferred delete, so every WindowExists check comes after that call.
 * Modal dialogs are driven through Modal with a script that acts on the active modal widget. The
 * confirm tests register the program once per suite for a config store, and the never-remind flag
 * is cleared before each test.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <chrono>

#include "core/remind_text.h"
#include "core_application.h"
#include "program_registration.h"
#include "rest/countdown.h"
#include "rest/monitor_calibrate_form.h"
#include "rest/remind_form.h"
#include "rest/rest_form.h"
#include "rest/rest_remind_form.h"
#include "rest_fixture.h"
#include "skin/picture_control.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_label.h"

namespace office::test {
namespace {

using namespace std::chrono_literals;

void Click(QWidget* control) {
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The press reports LeftButton as held and the release reports no button, as a real click
    // does. Both are sent synchronously at the control's centre.
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
  }
}

// Deleting a popup that closed happens once its close is over.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class PopupTest : public RestTest {
 protected:
  TYBCOfficeRestRemindForm* MakePopup() {
    // A handle that WindowExists does not know makes the test fail, but Find's result is still
    // returned.
    const YBCHandle handle = Windows().CreateRemindPopup();
    EXPECT_TRUE(Windows().WindowExists(handle));
    return TYBCOfficeRestRemindForm::Find(handle);
  }
};

TEST_F(PopupTest, SaysHowLongTheUserWorkedAndSlidesIntoTheCornerOfTheWorkArea) {
  // Worked is in seconds: 2 * 3600 is two hours, and the same value gives the expected sentence.
  Controller.Worked = 2 * 3600;
  TYBCOfficeRestRemindForm* popup = MakePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Hint()->text(), WorkTimeSentence(2 * 3600));
  EXPECT_EQ(popup->Hint()->FontColor(), QColor(87, 66, 3));
  EXPECT_EQ(popup->Hint()->x(), popup->width() / 2 - popup->Hint()->width() / 2) << "centred";
  EXPECT_EQ(popup->WaitLink()->text(), QStringLiteral("十分钟后提醒"));
  EXPECT_EQ(popup->WaitLink()->NormalColor(), QColor(241, 85, 0));
  EXPECT_EQ(popup->WaitLink()->HoverColor(), QColor(255, 0, 0));
  EXPECT_EQ(popup->SkinManager()->LayerMode(), TYBCLayerMode::Layered);
  EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(popup->size(), QSize(320, 192)) << "the backdrop's size";

  // The pointer is on the primary screen: its lower right corner, one pixel from the edge.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::right() is the last column, so an x of right() - 320 puts the popup's last column at
  // right() - 1. That is one pixel from the edge.
  EXPECT_EQ(popup->SlideStart(), QPoint(area.right() - 320, 1080));
  // A y of bottom() + 1 - 192 puts the popup's last row on the work area's last row.
  EXPECT_EQ(popup->SlideEnd(), QPoint(area.right() - 320, area.bottom() + 1 - 192));

  Windows().ShowRemindPopupSliding(popup->Handle());
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->Slide().state(), QAbstractAnimation::Running) << "the slide does not block";
  EXPECT_FALSE(popup->ProgressBar()->Counting()) << "the count starts once it is in its corner";
  // PumpUntil processes events for up to 30 seconds until the countdown starts, which happens only
  // when the slide ends.
  ASSERT_TRUE(ybc::test::PumpUntil([&] { return popup->ProgressBar()->Counting(); }, 30s));
  EXPECT_EQ(popup->pos(), popup->SlideEnd());
  EXPECT_EQ(popup->ProgressBar()->Position(), 150);
  EXPECT_TRUE(popup->Timer().isActive());
  EXPECT_EQ(popup->Timer().interval(), 200);
  // Waiting closes the popup, and FlushDeletes removes it before the next test.
  popup->Wait();
  FlushDeletes();
}

TEST_F(PopupTest, TheEndOfTheCountdownStartsTheRestAndThePopupGoes) {
  TYBCOfficeRestRemindForm* popup = MakePopup();
  const YBCHandle handle = popup->Handle();
  bool hiddenDuringTheRest = false;
  // The hook runs while the rest is starting. It shows a real rest form and records whether the
  // popup is hidden, with its window still existing, while that form is exposed.
  Controller.OnStartRest = [&] {
    TYBCOfficeRestForm rest(Context, Controller);
    rest.show();
    ybc::test::PumpUntil([&] { return rest.windowHandle()->isExposed(); }, 30s);
    hiddenDuringTheRest = popup->isHidden() && Windows().WindowExists(handle);
    rest.hide();
  };
  popup->ShowSliding();
  popup->ProgressBar()->StartCountdown();
  // 149 ticks from 150 leave position 1 and no rest. The 150th tick reaches 0 and starts exactly
  // one rest.
  for (int step = 0; step < 149; ++step) popup->ProgressBar()->CountdownTick();
  EXPECT_TRUE(Controller.StartedRests.empty());
  popup->ProgressBar()->CountdownTick();
  EXPECT_EQ(Controller.StartedRests, std::vector<bool>{true});
  EXPECT_TRUE(hiddenDuringTheRest) << "hidden, and still there, while the rest screen runs";
  EXPECT_TRUE(Controller.Postponed.empty());
  FlushDeletes();
  EXPECT_FALSE(Windows().WindowExists(handle));
}

TEST_F(PopupTest, RestWaitAndTheCloseButtonDoWhatTheySay) {
  // Each case gives the name for the trace, how to find the control, and whether clicking the
  // control starts a rest rather than postponing by 600.
  struct TCase {
    const char* Control;
    std::function<QWidget*(TYBCOfficeRestRemindForm*)> Find;
    bool Rests;
  };
  const TCase cases[] = {
      {"Rest", [](TYBCOfficeRestRemindForm* popup) { return popup->RestButton(); }, true},
      {"Wait", [](TYBCOfficeRestRemindForm* popup) { return popup->WaitLink(); }, false},
      {"CloseButton", [](TYBCOfficeRestRemindForm* popup) { return popup->CloseButton(); }, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Control);
    // The records are cleared for each case, so each expectation sees only its own click.
    Controller.StartedRests.clear();
    Controller.Postponed.clear();
    TYBCOfficeRestRemindForm* popup = MakePopup();
    const YBCHandle handle = popup->Handle();
    popup->ProgressBar()->StartCountdown();
    Click(test.Find(popup));
    EXPECT_FALSE(popup->ProgressBar()->Counting());
    EXPECT_EQ(Controller.StartedRests, test.Rests ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(Controller.Postponed, test.Rests ? std::vector<uint16_t>{} : std::vector<uint16_t>{600});
    FlushDeletes();
    EXPECT_FALSE(Windows().WindowExists(handle));
  }
}

TEST_F(PopupTest, ThePopupStaysUntilTheRestScreenShowsSoTheDesktopIsNeverBare) {
  TYBCOfficeRestRemindForm* popup = MakePopup();
  popup->show();
  bool shownAtStart = false;
  bool shownUntilExposed = false;
  // This starts true so that the check below fails if the hook never runs.
  bool shownWithTheRestScreen = true;
  Controller.OnStartRest = [&] {
    shownAtStart = popup->isVisible();
    TYBCOfficeRestForm rest(Context, Controller);
    rest.show();
    // The rest screen is asked to show; the platform exposes it later.
    shownUntilExposed = popup->isVisible() && !rest.windowHandle()->isExposed();
    ybc::test::PumpUntil([&] { return rest.windowHandle()->isExposed(); }, 30s);
    shownWithTheRestScreen = popup->isVisible();
    rest.hide();
  };
  popup->Rest();
  EXPECT_TRUE(shownAtStart) << "up while the rest screen takes its picture";
  EXPECT_TRUE(shownUntilExposed) << "up until the rest screen is on the screen";
  EXPECT_FALSE(shownWithTheRestScreen) << "gone once the rest screen is on the screen";
  FlushDeletes();
}

TEST_F(PopupTest, APopupWhoseRestFailsStillGoes) {
  TYBCOfficeRestRemindForm* popup = MakePopup();
  const YBCHandle handle = popup->Handle();
  // The exception from the hook passes out of Rest, and the popup must still close.
  Controller.OnStartRest = [] { throw std::runtime_error("the rest screen could not open"); };
  EXPECT_THROW(popup->Rest(), std::runtime_error);
  FlushDeletes();
  EXPECT_FALSE(Windows().WindowExists(handle)) << "a popup left behind would hold back every later reminder";
}

class ConfirmTest : public RestTest {
 protected:
  static void SetUpTestSuite() {
    RestTest::SetUpTestSuite();
    RegisterProgram(Manager, Config);
    if (HasFatalFailure()) return;
  }
  // Config is released before the Manager that provided it.
  static void TearDownTestSuite() {
    Config.Reset();
    Manager.Reset();
  }
  void SetUp() override {
    RestTest::SetUp();
    Context.Config = Config;
    // The flag is cleared so that one test's answer cannot skip the dialog in the next.
    ybc::Check(Config->WriteBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"马上休息不再提醒"), YBC_FALSE));
  }
  bool NeverRemindStored() const {
    YBCBool value = YBC_FALSE;
    ybc::Check(Config->ReadBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"马上休息不再提醒"), YBC_FALSE, &value));
    return YBCToBool(value);
  }
  // ConfirmRestNow with the dialog answered by the script.
  bool Confirm(std::function<void(TYBCOfficeRemindForm&)> answer) {
    // Asked is reset so that it reports only whether this call showed a dialog.
    Asked = false;
    return Modal([&] { return Windows().ConfirmRestNow(); },
                 [&] {
                   // The cast gives null when there is no modal widget or it is of another kind.
                   // In that case Asked stays false and the script is not run.
                   auto* dialog = dynamic_cast<TYBCOfficeRemindForm*>(QApplication::activeModalWidget());
                   Asked = dialog != nullptr;
                   if (dialog != nullptr) answer(*dialog);
                 });
  }

  static inline ybc::ComPtr<IYBCManager> Manager;
  static inline ybc::ComPtr<IYBCConfig> Config;
  bool Asked = false;
};

TEST_F(ConfirmTest, AsksAndRestsOnlyWithExecute) {
  // Execute is the only answer that returns true, and it leaves the flag unset.
  EXPECT_TRUE(Confirm([](TYBCOfficeRemindForm& dialog) {
    EXPECT_TRUE(dialog.isVisible());
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_EQ(dialog.geometry().center(), area.center()) << "in the middle";
    Click(dialog.ExecuteButton());
  }));
  EXPECT_TRUE(Asked);
  EXPECT_FALSE(NeverRemindStored());

  EXPECT_FALSE(Confirm([](TYBCOfficeRemindForm& dialog) { Click(dialog.CloseButton()); }));
  EXPECT_TRUE(Asked);
}

TEST_F(ConfirmTest, CancelSaysNoAndTheDialogCarriesTheProgramsIcon) {
  EXPECT_FALSE(Confirm([](TYBCOfficeRemindForm& dialog) {
    ASSERT_NE(dialog.CancelButton(), nullptr);
    EXPECT_TRUE(dialog.CancelButton()->isVisible());
    EXPECT_FALSE(dialog.CancelButton()->Picture().isNull()) << "drawn by the skin";
    // The task bar shows the program's icon for it, not a generic one.
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // "以后不再询问" and the two answers do not overlap.
    const QRect never = dialog.NeverRemind()->geometry();
    // The checkbox must overlap neither answer button, and both buttons must lie inside the
    // dialog.
    for (const QWidget* button :
         {static_cast<QWidget*>(dialog.CancelButton()), static_cast<QWidget*>(dialog.ExecuteButton())}) {
      EXPECT_FALSE(never.intersects(button->geometry()));
      EXPECT_TRUE(dialog.rect().contains(button->geometry()));
    }
    EXPECT_FALSE(dialog.CancelButton()->geometry().intersects(dialog.ExecuteButton()->geometry()));
    Click(dialog.CancelButton());
  }));
  EXPECT_TRUE(Asked);
}

TEST_F(ConfirmTest, NeverRemindIsStoredWhateverTheAnswerAndThenNothingIsAsked) {
  // Ticked, then closed: no rest this time.
  EXPECT_FALSE(Confirm([](TYBCOfficeRemindForm& dialog) {
    // The click ticks the box. Closing still returns false, but the flag is stored.
    Click(dialog.NeverRemind());
    EXPECT_TRUE(dialog.NeverRemind()->Checked());
    Click(dialog.CloseButton());
  }));
  EXPECT_TRUE(NeverRemindStored());
  // The next time the rest starts at once.
  EXPECT_TRUE(Confirm([](TYBCOfficeRemindForm&) { ADD_FAILURE() << "asked again"; }));
  EXPECT_FALSE(Asked);
}

class CalibrationTest : public RestTest {};

TEST_F(CalibrationTest, LaysTheGuideOutOverTheWholeScreen) {
  // The capture is a white 1920x1080 image that the guide shows darkened.
  Capture = QImage(1920, 1080, QImage::Format_RGB32);
  Capture.fill(Qt::white);
  TYBCOfficeMonitorCalibrateForm guide(QGuiApplication::primaryScreen(), Context.CaptureScreen);
  EXPECT_EQ(guide.geometry(), QRect(0, 0, 1920, 1080));
  // A box 960 wide is centred by x 480. Its top, 216, is a fifth of 1080, so the box is not
  // centred vertically.
  EXPECT_EQ(guide.BoxImage()->geometry(), QRect(480, 216, 960, 540));
  EXPECT_EQ(guide.InfoLabel()->x(), 600);
  // The label sits 30 pixels under the box's bottom edge, 756, at y 786.
  EXPECT_EQ(guide.InfoLabel()->y(), 216 + 540 + 30);
  EXPECT_EQ(guide.NextButton()->x() + guide.NextButton()->width() / 2, 960);
  EXPECT_EQ(guide.NextButton()->y(), guide.InfoLabel()->y() + guide.InfoLabel()->height() + 50);
  EXPECT_EQ(guide.DoneButton()->pos(), guide.NextButton()->pos());
  EXPECT_TRUE(guide.DoneButton()->isHidden());
  EXPECT_EQ(guide.TitleLabel()->text(), QStringLiteral("显示器调整"));
  EXPECT_EQ(guide.TitleLabel()->pos(), QPoint(16, 16));
  EXPECT_EQ(guide.PromptLabel()->text(), QStringLiteral("(以平视显示器为准)"));
  EXPECT_EQ(guide.PromptLabel()->pos(), QPoint(165, 28));
  // At (1000, 900), below the box, the white capture shows as red near 25.
  EXPECT_NEAR(guide.ScreenImage()->Picture().pixelColor(1000, 900).red(), 25, 1) << "the darkened screen";
  // Nowhere on the picture does the guide drag.
  for (const QPoint point : {QPoint(5, 5), QPoint(960, 540), QPoint(1900, 1070)}) {
    EXPECT_FALSE(guide.SkinManager()->IsDragPoint(point)) << point.x() << "," << point.y();
  }
  EXPECT_TRUE(guide.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(CalibrationTest, WalksThroughThreeStepsWithTheirBoxes) {
  TYBCOfficeMonitorCalibrateForm guide(QGuiApplication::primaryScreen(), Context.CaptureScreen);
  const auto box = [&] { return guide.BoxImage()->Picture(); };
  // Step 1: black and RGB(7,7,7) side by side in a white frame of two pixels.
  EXPECT_EQ(guide.Step(), 1);
  EXPECT_EQ(guide.InfoLabel()->text(), QStringLiteral("1/3) 调低显示器亮度，直到 1 和 2 看起来颜色相同。"));
  EXPECT_EQ(box().pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(box().pixelColor(2, 2), QColor(0, 0, 0));
  EXPECT_EQ(box().pixelColor(479, 537), QColor(0, 0, 0));
  EXPECT_EQ(box().pixelColor(480, 2), QColor(7, 7, 7));
  EXPECT_EQ(box().pixelColor(957, 537), QColor(7, 7, 7));
  EXPECT_EQ(box().pixelColor(958, 300), QColor(Qt::white));
  EXPECT_EQ(box().pixelColor(300, 538), QColor(Qt::white));
  // The figures are white, low in each patch.
  int whiteInLeft = 0;
  // The region x 240 to 299, y 440 to 537 is the lower middle of the black patch, where its figure
  // is drawn.
  for (int y = 440; y < 538; ++y) {
    for (int x = 240; x < 300; ++x) whiteInLeft += box().pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
  }
  EXPECT_GT(whiteInLeft, 100) << "the 1";

  Click(guide.NextButton());
  EXPECT_EQ(guide.Step(), 2);
  EXPECT_EQ(guide.InfoLabel()->text(), QStringLiteral("2/3) 调大显示器对比度，直到上图看起来是亮白的。"));
  EXPECT_EQ(box().pixelColor(100, 100), QColor(Qt::white));
  EXPECT_FALSE(guide.NextButton()->isHidden());

  Click(guide.NextButton());
  EXPECT_EQ(guide.Step(), 3);
  EXPECT_EQ(guide.InfoLabel()->text(), QStringLiteral("3/3) 调高显示器亮度，直到可以分辨 1 和 2 的颜色差异。"));
  EXPECT_EQ(box().pixelColor(480, 2), QColor(7, 7, 7));
  EXPECT_TRUE(guide.NextButton()->isHidden());
  EXPECT_FALSE(guide.DoneButton()->isHidden());
  // NextClick on the last step leaves the step unchanged.
  guide.NextClick();
  EXPECT_EQ(guide.Step(), 3) << "never past the third";
}

TEST_F(CalibrationTest, CloseAtTheFirstStepOrDoneAtTheLastEndsTheGuide) {
  // Closing at step 1 makes ShowMonitorCalibration return 0.
  EXPECT_EQ(Modal([&] { return ShowMonitorCalibration(Context); },
                  [] {
                    auto* guide = dynamic_cast<TYBCOfficeMonitorCalibrateForm*>(QApplication::activeModalWidget());
                    ASSERT_NE(guide, nullptr);
                    EXPECT_EQ(guide->Step(), 1);
                    Click(guide->CloseButton());
                  }),
            0u)
      << "the primary screen";

  TYBCOfficeMonitorCalibrateForm guide(QGuiApplication::primaryScreen(), Context.CaptureScreen);
  // Two Next clicks and then Done end the modal run. The guide is hidden and stays at step 3.
  Modal([&] { return guide.ShowModal(); },
        [&] {
          Click(guide.NextButton());
          Click(guide.NextButton());
          Click(guide.DoneButton());
        });
  EXPECT_FALSE(guide.isVisible());
  EXPECT_EQ(guide.Step(), 3);
}

}  // namespace
}  // namespace office::test
