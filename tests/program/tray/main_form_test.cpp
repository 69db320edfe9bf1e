/*
 * Tests the tray program's main form against the fake environment of the TrayTest fixture. Each
 * test makes a form with Make() and drives it through menu click handlers, its controller and
 * model, fixture callbacks or synthetic events. It then reads back captions, tooltips, the shown
 * page, and side effects the fixture records in Opened, Activated, Logged and Notifications. Time
 * moves only when a test advances Ticks in milliseconds and Clock in days; most tests move both
 * together. Form.reset() destroys the form, so a following Make() reads back what the first form
 * stored.
 */
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "core_application.h"
#include "pages/adjust_plan_page.h"
#include "pages/init_page.h"
#include "pages/main_page.h"
#include "pages/office_mirrors.h"
#include "skin/application.h"
#include "skin/skin_balloon.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_label.h"
#include "tray/main_form_skin_manager.h"
#include "tray_fixture.h"

namespace office::test {
namespace {

using namespace std::chrono_literals;

// Expected clock texts go through ShortTimeText with the default locale, so they are built in the
// same short form under any locale.
QString TimeText(int hour, int minute) { return ShortTimeText(QTime(hour, minute), QLocale()); }

TEST_F(TrayTest, FirstStartOpensOnTheWelcomePageAndRecordsTheProgramFolder) {
  TYBCOfficeMainForm& form = Make();
  // Without TestTaken() the run counts as a first start: the window shows at once on the welcome
  // page.
  EXPECT_TRUE(form.ShowAtStart());
  ASSERT_NE(form.Page(), nullptr);
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorInitForm*>(form.Page()->MirrorForm()), nullptr);
  EXPECT_EQ(form.CaptionLabel()->text(), QStringLiteral("伏案宝"));
  // The program folder recorded is the fixture's temporary Folder.
  EXPECT_EQ(InstallFolder, Folder.path());
  // No exercise media beside the program: the balloon leads to their download page.
  EXPECT_EQ(form.BalloonUrl(), QStringLiteral("https://www.chengshi.example/exercise"));
}

TEST_F(TrayTest, AfterTheTestTheProgramStartsHiddenOnTheMainPageShowingTheDueTime) {
  TestTaken();
  ASSERT_TRUE(QDir().mkpath(Folder.filePath(QStringLiteral("Exercise"))));
  // Only the file's presence is set up; opening it for writing creates it empty.
  QFile eye(Folder.filePath(QStringLiteral("Exercise/Eye.mp3")));
  ASSERT_TRUE(eye.open(QIODevice::WriteOnly));
  TYBCOfficeMainForm& form = Make();
  EXPECT_FALSE(form.ShowAtStart());
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  // 09:00 with an hour of work before the rest: a clock time, not a countdown.
  EXPECT_EQ(page->TimeLabel()->text(), TimeText(10, 0));
  EXPECT_TRUE(form.BalloonUrl().isEmpty()) << "media found, no download balloon";
}

TEST_F(TrayTest, TrayMenuStatesFollowTheWindowAndTheModel) {
  TYBCOfficeMainForm& form = Make();
  form.hide();
  form.TrayMenuPopup();
  // A hidden window makes Restore both enabled and the menu's default action.
  EXPECT_TRUE(form.mnuTrayRestore()->isEnabled());
  EXPECT_EQ(form.TrayMenu()->defaultAction(), form.mnuTrayRestore());
  EXPECT_TRUE(form.mnuTrayRestDelay()->isEnabled());
  EXPECT_TRUE(form.mnuTraySetting()->isChecked());
  // Without WriteMonitor the fixture offers no brightness control, so the mode items are greyed.
  EXPECT_FALSE(form.mnuTrayMonitorStandard()->isEnabled()) << "no monitor control here";

  form.show();
  // The postponement moves the schedule base ahead, which greys RestDelay. The setting click turns
  // DeferOnFullScreen off, which the unchecked item then shows.
  form.mnuTrayRestDelayClick();
  form.mnuTraySettingClick();
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayRestore()->isEnabled()) << "it brings a covered window forward too";
  // With the window shown, Exit takes over as the default action.
  EXPECT_EQ(form.TrayMenu()->defaultAction(), form.mnuTrayExit());
  EXPECT_FALSE(form.mnuTrayRestDelay()->isEnabled()) << "the schedule base lies ahead after a postponement";
  EXPECT_FALSE(form.mnuTraySetting()->isChecked());
  EXPECT_FALSE(form.Model().DeferOnFullScreen());
}

TEST_F(TrayTest, TrayMenuHoldsEveryItemInOrderBeforeExit) {
  TYBCOfficeMainForm& form = Make();
  QStringList names;
  for (QAction* action : form.TrayMenu()->actions()) names << action->objectName();
  // Separators carry object names too: 23 actions in all, 6 of them separators.
  EXPECT_EQ(names,
            QStringList({"mnuTrayRestore",        "mnuTraySep1",        "mnuTrayRestNow",     "mnuTrayRestDelay",
                         "mnuTrayPause",          "mnuTrayResume",      "mnuTraySep2",        "mnuTrayTest",
                         "mnuTrayReport",         "mnuTraySep3",        "mnuTrayMonitor",     "mnuTraySep4",
                         "mnuTraySetting",        "mnuTrayCallSetting", "mnuTrayShortBreaks", "mnuTrayAutoRun",
                         "mnuTrayConfirmRestNow", "mnuTrayChime",       "mnuTraySep5",        "mnuTrayOnlineHelp",
                         "mnuTrayFeedback",       "mnuTraySep6",        "mnuTrayExit"}));
}

TEST_F(TrayTest, TheShortBreaksItemIsOffForAUserFromBeforeAndSwitchesThem) {
  TYBCOfficeMainForm& form = Make();
  EXPECT_EQ(form.mnuTrayShortBreaks()->text(), QStringLiteral("小憩提醒"));
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayShortBreaks()->isCheckable());
  EXPECT_FALSE(form.mnuTrayShortBreaks()->isChecked());
  form.mnuTrayShortBreaks()->trigger();
  // Switching on gives the plan {true, 20, 20}.
  EXPECT_EQ(form.Model().ShortBreakPlan(), (TShortBreakPlan{true, 20, 20}));
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayShortBreaks()->isChecked());
  // The read falls back to false, so the check passes only if the trigger wrote true.
  YBCBool stored = YBC_FALSE;
  ybc::Check(Config->ReadBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"小憩提醒"), YBC_FALSE, &stored));
  EXPECT_TRUE(YBCToBool(stored));
  form.mnuTrayShortBreaks()->trigger();
  EXPECT_FALSE(form.Model().ShortBreakPlan().Enabled);
}

TEST_F(TrayTest, TheAutoRunItemSpeaksOfLoggingInAndRestNowCanAskAgain) {
  TYBCOfficeMainForm& form = Make();
  EXPECT_EQ(form.mnuTrayAutoRun()->text(), QStringLiteral("登录时自动运行"));
  const auto neverAsk = [] {
    YBCBool value = YBC_FALSE;
    ybc::Check(Config->ReadBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"马上休息不再提醒"), YBC_FALSE, &value));
    return YBCToBool(value);
  };
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayConfirmRestNow()->isCheckable());
  // The item shows the inverse of the stored never-ask flag, which is false until written.
  EXPECT_TRUE(form.mnuTrayConfirmRestNow()->isChecked()) << "asks by default";
  // "以后不再询问" was chosen in the confirmation: the item shows it, and takes it back.
  ybc::Check(Config->WriteBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"马上休息不再提醒"), YBC_TRUE));
  form.TrayMenuPopup();
  EXPECT_FALSE(form.mnuTrayConfirmRestNow()->isChecked());
  // Each click flips the stored flag: the first clears it, the second sets it again.
  form.mnuTrayConfirmRestNowClick();
  EXPECT_FALSE(neverAsk());
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayConfirmRestNow()->isChecked());
  form.mnuTrayConfirmRestNowClick();
  EXPECT_TRUE(neverAsk());
}

TEST_F(TrayTest, WithoutTheMakersSiteNoLinkLeadsToIt) {
  TYBCOfficeMainFormContext context = Context();
  context.HomePage.clear();
  // The form is built directly from a context whose HomePage is empty, so no site link can be
  // derived.
  Form = std::make_unique<TYBCOfficeMainForm>(std::move(context));
  TYBCOfficeMainForm& form = *Form;
  EXPECT_FALSE(form.mnuTrayOnlineHelp()->isVisible());
  EXPECT_FALSE(form.mnuTrayFeedback()->isVisible());
  auto* link = form.findChild<QWidget*>(QStringLiteral("Link"));
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->isHidden()) << "no \"澄石工作室\" link";
  // With no home page, both clicks must leave Opened empty.
  form.mnuTrayOnlineHelpClick();
  form.mnuTrayFeedbackClick();
  EXPECT_TRUE(Opened.empty()) << "nothing opens a placeholder";
  // No exercise media: the balloon says so without a link to follow.
  EXPECT_TRUE(form.BalloonUrl().isEmpty());
}

TEST_F(TrayTest, BrightnessModesScaleTheSavedValueAndExitRestoresIt) {
  WriteMonitor(50);
  TYBCOfficeMainForm& form = Make();
  ASSERT_TRUE(form.BrightnessAvailable());
  // SavedBrightness reads back the 50 that WriteMonitor stored.
  EXPECT_EQ(form.SavedBrightness(), 50u);
  form.mnuTrayMonitorDarkroomClick();
  EXPECT_EQ(MonitorBrightness(), 40);
  EXPECT_TRUE(form.mnuTrayMonitorDarkroom()->isChecked());
  form.mnuTrayMonitorOutdoorClick();
  EXPECT_EQ(MonitorBrightness(), 60);
  // Each mode is computed from the saved 50, not from the current value: Standard right after
  // Outdoor's 60 gives 50 again.
  form.mnuTrayMonitorStandardClick();
  EXPECT_EQ(MonitorBrightness(), 50);
  form.mnuTrayMonitorOutdoorClick();
  // Destroying the form while Outdoor is active puts the saved value back.
  Form.reset();
  EXPECT_EQ(MonitorBrightness(), 50) << "the saved value comes back whatever the mode";
}

TEST_F(TrayTest, TrayHintNamesTheModeOnlyWithBrightnessControl) {
  {
    TYBCOfficeMainForm& form = Make();
    EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(10, 0));
  }
  Form.reset();
  // With a brightness control, the tooltip's first line also names the active mode.
  WriteMonitor(70);
  TYBCOfficeMainForm& form = Make();
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝 - 标准模式\n下一休息时刻 ") + TimeText(10, 0));
  form.mnuTrayMonitorDarkroomClick();
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝 - 暗房模式\n下一休息时刻 ") + TimeText(10, 0));
}

TEST_F(TrayTest, PostponingShowsTheBalloonOnlyWhileTheMainPageIsNotInSight) {
  TestTaken();
  TYBCOfficeMainForm& form = Make();
  std::vector<QString> balloons;
  // Balloon titles and texts are recorded as title|text instead of being shown.
  form.OnBalloonShown = [&](const QString& title, const QString& text) { balloons.push_back(title + u'|' + text); };
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);

  form.show();
  // The main page is in sight, so a 600 s postponement only moves the label from 10:00 to 10:10.
  form.Controller().PostponeRest(600);
  EXPECT_TRUE(balloons.empty());
  EXPECT_EQ(page->TimeLabel()->text(), TimeText(10, 10)) << "the page follows at once";

  form.hide();
  // The base of the schedule lies ahead now: the next postponement waits until it is reached.
  Ticks.Advance(600000);
  // Ticks and Clock advance 600 s together, 600 000 ms and 600/86400 of a day, so the model's two
  // time sources stay in step.
  Clock.Value += 600.0 / 86400.0;
  form.Controller().PostponeRest(600);
  ASSERT_EQ(balloons.size(), 1u);
  // The second postponement adds another 600 s to 10:10, giving 10:20, and the hidden window calls
  // for a balloon.
  EXPECT_EQ(balloons.front(), QStringLiteral("伏案宝提醒您|下一休息时刻已顺延到 10:20"));
  EXPECT_EQ(form.BalloonUrl(), QString()) << "a balloon without a link opens nothing";
}

TEST_F(TrayTest, ACallHoldingTheDueRestShowsInTheHintAndTheSettingIsAMenuItem) {
  TYBCOfficeMainForm& form = Make();
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayCallSetting()->isChecked());
  Calls.InCall = true;
  // An hour of ticks covers the hour before the rest, so this TimerTick finds the rest due while
  // Calls.InCall holds.
  Ticks.Advance(60 * 60000);
  form.Model().TimerTick();
  ASSERT_TRUE(form.Model().RestWaitsForCall());
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n通话中，休息已推迟"));
  // The click switches deferring for calls off, which the unchecked item and DeferOnCall then
  // show.
  form.mnuTrayCallSettingClick();
  form.TrayMenuPopup();
  EXPECT_FALSE(form.mnuTrayCallSetting()->isChecked());
  EXPECT_FALSE(form.Model().DeferOnCall());
}

TEST_F(TrayTest, ThePauseSubmenuHoldsTheRemindersAndTheHintSaysUntilWhen) {
  TYBCOfficeMainForm& form = Make();
  QStringList captions;
  for (QAction* item : form.mnuTrayPause()->menu()->actions()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("30 分钟"), QStringLiteral("1 小时"), QStringLiteral("2 小时"),
                                   QStringLiteral("到明天")}));
  EXPECT_EQ(form.mnuTrayPause()->text(), QStringLiteral("暂停提醒"));
  form.TrayMenuPopup();
  EXPECT_FALSE(form.mnuTrayResume()->isVisible()) << "nothing to resume";

  struct TCase {
    int Item;
    QString Hint;
  };
  // Each pause counts from the unchanged 09:00 and replaces the one before: 30 minutes gives 09:30
  // and 1 hour gives 10:00, not 10:30. The last item runs to midnight.
  const TCase cases[] = {{0, QStringLiteral("09:30")},
                         {1, QStringLiteral("10:00")},
                         {2, QStringLiteral("11:00")},
                         {3, QStringLiteral("00:00")}};
  for (const TCase& c : cases) {
    form.mnuTrayPause()->menu()->actions().at(c.Item)->trigger();
    ASSERT_TRUE(form.Model().Paused()) << c.Item;
    EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n提醒已暂停到 ") + c.Hint) << c.Item;
  }
  form.TrayMenuPopup();
  ASSERT_TRUE(form.mnuTrayResume()->isVisible());
  EXPECT_EQ(form.mnuTrayResume()->text(), QStringLiteral("恢复提醒"));
  // Resuming returns the tooltip to the due time, and the Resume item disappears at the next
  // popup.
  form.mnuTrayResume()->trigger();
  EXPECT_FALSE(form.Model().Paused());
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(10, 0));
  form.TrayMenuPopup();
  EXPECT_FALSE(form.mnuTrayResume()->isVisible());
}

TEST_F(TrayTest, TheChimeItemIsOffByDefaultAndSwitchesTheModelsSetting) {
  TYBCOfficeMainForm& form = Make();
  form.TrayMenuPopup();
  EXPECT_EQ(form.mnuTrayChime()->text(), QStringLiteral("提示音"));
  ASSERT_TRUE(form.mnuTrayChime()->isCheckable());
  EXPECT_FALSE(form.mnuTrayChime()->isChecked());
  // The item starts unchecked, and the trigger alone switches the model's chime on.
  form.mnuTrayChime()->trigger();
  EXPECT_TRUE(form.Model().ChimeEnabled());
  form.TrayMenuPopup();
  EXPECT_TRUE(form.mnuTrayChime()->isChecked());
}

TEST_F(TrayTest, SettingTheClockShowsTheSameDueMomentInTheShiftedTime) {
  TestTaken();
  TYBCOfficeMainForm& form = Make();
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  // The form must have handed the fixture its clock-change handler before the test can call it.
  ASSERT_TRUE(ClockSet);
  // Only Clock moves, by 2/24 of a day; Ticks stay put, so the due moment keeps its place and its
  // clock text shifts from 10:00 to 12:00.
  Clock.Value += 2.0 / 24.0;  // the user moved the clock two hours ahead
  ClockSet();
  EXPECT_EQ(page->TimeLabel()->text(), TimeText(12, 0));
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(12, 0));
}

TEST_F(TrayTest, AcceptedTestPlanReachesTheProfile) {
  TYBCOfficeMainForm& form = Make();
  // The eight outcome fields turn into a seven-field plan. The fourth, fifth and last plan fields
  // follow the interval, time and natural sliders of the plan page (45, 10 and 5 later on).
  Outcome() = TTestOutcome{20, 10, 45, 70, 45, 10, false, 5};
  form.Controller().ApplyTestPlan();
  const TYBCRestPlan plan = form.Model().Plan();
  EXPECT_EQ(plan, (TYBCRestPlan{30, 65, 90, 45, 10, false, 5}));
  EXPECT_TRUE(form.Model().TestDone());
  // Stored: a new model reads it back.
  Form.reset();
  // A second form reads the plan back from storage, and a finished test means the window no longer
  // shows at start.
  TYBCOfficeMainForm& again = Make();
  EXPECT_EQ(again.Model().Plan(), plan);
  EXPECT_FALSE(again.ShowAtStart());
}

TEST_F(TrayTest, ANewPlanRenewsTheHintAndTheMainPage) {
  TestTaken();
  TYBCOfficeMainForm& form = Make();
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(10, 0));
  Outcome() = TTestOutcome{20, 10, 45, 70, 45, 10, false, 5};
  form.Controller().ApplyTestPlan();
  // The new 45 minute interval, counted from 09:00, puts the due time at 09:45 in both the tooltip
  // and the label.
  EXPECT_EQ(form.TrayIcon()->toolTip(), QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(9, 45));
  EXPECT_EQ(page->TimeLabel()->text(), TimeText(9, 45));
}

// The plan page from the main page's link, without the four questions: it shows the plan in
// force, and "确定" keeps the risk rates the test gave.
TEST_F(TrayTest, ThePlanPageOpensFromTheMainPageOnThePlanInForce) {
  TYBCOfficeMainForm& first = Make();
  Outcome() = TTestOutcome{20, 10, 45, 70, 45, 10, false, 5};
  first.Controller().ApplyTestPlan();
  Form.reset();
  // A new form with no test taken this run: the plan page must open on the stored plan, not on a
  // fresh test result.
  TYBCOfficeMainForm& form = Make();  // a new run of the program, no test taken
  form.show();
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->AdjustPlanLink(), nullptr);
  EXPECT_TRUE(page->AdjustPlanLink()->isVisible());
  QTest::mouseClick(page->AdjustPlanLink(), Qt::LeftButton);
  auto* plan = dynamic_cast<TYBCOfficeMirrorAdjustPlanForm*>(form.Page()->MirrorForm());
  ASSERT_NE(plan, nullptr) << "the plan page";
  EXPECT_EQ(plan->IntervalTrackBar()->value(), 45);
  EXPECT_EQ(plan->TimeTrackBar()->value(), 10);
  EXPECT_EQ(plan->NaturalTrackBar()->value(), 5);
  // NaturalEnabled mirrors the plan's false sixth field.
  EXPECT_FALSE(plan->NaturalEnabled()->Checked());
  // "返回" leads back to the main page, not to a test result that was never shown.
  auto* back = plan->findChild<QWidget*>(QStringLiteral("Back"));
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  ASSERT_NE(dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm()), nullptr);
  // AdjustCurrentPlan opens the same page without going through the link.
  form.AdjustCurrentPlan();
  plan = dynamic_cast<TYBCOfficeMirrorAdjustPlanForm*>(form.Page()->MirrorForm());
  ASSERT_NE(plan, nullptr);
  plan->IntervalTrackBar()->setValue(90);
  // Executing applies only the slider values: the interval field becomes 90, the first three
  // fields stay, and the window hides.
  plan->ExecuteClick();
  EXPECT_EQ(form.Model().Plan(), (TYBCRestPlan{30, 65, 90, 90, 10, false, 5})) << "the rates stay";
  EXPECT_FALSE(form.isVisible());
}

TEST_F(TrayTest, AfterTheMachineWokeTheHintShowsTheNewDueTime) {
  TestTaken();
  TYBCOfficeMainForm& form = Make();
  // The form must have handed the fixture its sleep handler before the test can call it.
  ASSERT_TRUE(SleepChanged);
  // The user is marked away before sleeping and back after waking, so the two hours count as a
  // rest.
  Hook.Away();
  SleepChanged(true);
  // 2 × 60 × 60000 ms is 7 200 000 ms, the 120 minutes the hint reports. Clock moves by the same
  // 2/24 of a day.
  Ticks.Advance(2 * 60 * 60000);  // two hours asleep
  Clock.Value += 2.0 / 24.0;
  Hook.Back();
  SleepChanged(false);
  // The two hours asleep are the natural rest the hint names below the due time.
  const QString hint = form.TrayIcon()->toolTip();
  // The due time moves from 10:00 to 12:00: the schedule counts from the moment of waking.
  EXPECT_TRUE(hint.startsWith(QStringLiteral("伏案宝\n下一休息时刻 ") + TimeText(12, 0) + QStringLiteral("\n")))
      << hint.toStdString();
  EXPECT_TRUE(hint.contains(QStringLiteral("\n已记录自然休息 120 分钟（到 "))) << hint.toStdString();
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TimeLabel()->text(), TimeText(12, 0));
}

TEST_F(TrayTest, PageSwitchAnimatesTheHeightInEighthsAndEndsExactly) {
  TYBCOfficeMainForm& form = Make();
  form.show();
  const int from = form.MainSkinManager()->ShownHeight();
  std::vector<int> shown;
  // Every animation frame height is recorded as it is shown.
  form.MainSkinManager()->OnShown = [&](int height) { shown.push_back(height); };
  form.ShowPage(kMainPage);
  const int to = form.MainSkinManager()->LayoutHeight();
  ASSERT_NE(from, to) << "the welcome and main pages differ in height";
  ASSERT_GE(shown.size(), 2u);
  // Steps are an eighth of the distance, or ±1 below 8 pixels. Example: from 200 to 283 gives a
  // step of 10, frames 210, 220, … and a last frame of exactly 283.
  const int step = std::abs(to - from) < 8 ? (to > from ? 1 : -1) : (to - from) / 8;
  // The last frame is left out here, because it absorbs what the integer division dropped.
  for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], from + int(i + 1) * step) << "frame " << i;
  EXPECT_EQ(shown.back(), to);
  EXPECT_EQ(form.height(), to);
  // The layered image must end at the final height too, not at the height of a frame in between.
  EXPECT_EQ(form.MainSkinManager()->LayeredImage().height(), to);
  auto* page = dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->TimeLabel()->isVisible()) << "a page made on a shown window shows its designed labels";
}

// A page that changes its height after it was laid out (the report with its chart) has the
// mirror follow it and the window animate to the new height, shown or shown later.
TEST_F(TrayTest, APageThatChangesItsHeightHasTheWindowFollow) {
  TYBCOfficeMainForm& form = Make();
  form.show();
  QWidget* page = form.Page()->MirrorForm();
  const int from = form.MainSkinManager()->ShownHeight();
  std::vector<int> shown;
  form.MainSkinManager()->OnShown = [&](int height) { shown.push_back(height); };
  // Growing the shown page by 80 must reach the window through the mirror without any call from
  // the test.
  page->resize(page->width(), page->height() + 80);
  EXPECT_EQ(form.Page()->size(), page->size());
  // The layout height is the page's top plus its height plus a fixed 36.
  const int to = form.Page()->y() + page->height() + 36;
  EXPECT_EQ(form.MainSkinManager()->LayoutHeight(), to);
  // 80 pixels in eighths gives 8 frames of 10 each.
  ASSERT_EQ(shown.size(), 8u) << "one rendering, animated in eighths";
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], from + int(i + 1) * 10) << i;
  EXPECT_EQ(form.height(), to);

  form.hide();
  // The page shrinks while the window is hidden; on showing, the window takes the earlier height
  // straight away.
  page->resize(page->width(), page->height() - 80);
  form.show();
  EXPECT_EQ(form.Page()->size(), page->size());
  EXPECT_EQ(form.MainSkinManager()->LayoutHeight(), from);
  EXPECT_EQ(form.height(), from);
}

TEST_F(TrayTest, WelcomeRunHidesTheWindowWithTheMainPageBehindIt) {
  TYBCOfficeMainForm& form = Make();
  form.show();
  auto* run = form.Page()->MirrorForm()->findChild<QWidget*>(QStringLiteral("Run"));
  ASSERT_NE(run, nullptr);
  // The click lands in the button's middle, so it falls inside the button's picture.
  QTest::mouseClick(run, Qt::LeftButton, {}, QPoint(run->width() / 2, run->height() / 2));
  EXPECT_FALSE(form.isVisible());
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm()), nullptr);
  // Deferred deletions are flushed first, so an old page released with deleteLater is gone before
  // the children are counted.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int mirrors = 0;
  // Exactly one layered mirror may remain: the main page's.
  for (QObject* child : form.children()) mirrors += dynamic_cast<TYBCOfficeLayeredMirror*>(child) != nullptr;
  EXPECT_EQ(mirrors, 1) << "the old page is freed";
}

TEST_F(TrayTest, RestoreBringsTheMainPageBackFromAnyOtherPage) {
  TYBCOfficeMainForm& form = Make();
  form.mnuTrayRestoreClick();
  EXPECT_TRUE(form.isVisible());
  // Restore keeps the welcome page while no test was taken.
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorInitForm*>(form.Page()->MirrorForm()), nullptr) << "the welcome page stays";
  // Activated records each window brought forward by its id; exactly one entry means one
  // activation.
  EXPECT_EQ(Activated, std::vector<uintptr_t>{uintptr_t(form.winId())});
  // Page -1 leaves the form without a page; Restore must then fall back to the main page.
  form.ShowPage(-1);
  EXPECT_EQ(form.Page(), nullptr);
  form.mnuTrayRestoreClick();
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm()), nullptr);
}

TEST_F(TrayTest, RestoreKeepsThePageOfAWindowInSightAndBringsItForward) {
  TYBCOfficeMainForm& form = Make();
  form.show();
  form.ShowPage(kReportPage);
  form.mnuTrayRestoreClick();
  // The report page in sight stays; it is told apart by its window title.
  EXPECT_EQ(form.Page()->MirrorForm()->windowTitle(), QStringLiteral("伏案宝 - 使用报告")) << "the page in sight stays";
  EXPECT_EQ(Activated, std::vector<uintptr_t>{uintptr_t(form.winId())}) << "brought forward";
  form.hide();
  form.mnuTrayRestoreClick();
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm()), nullptr) << "hidden: the main page";
  EXPECT_TRUE(form.isVisible());
}

TEST_F(TrayTest, OneClickOnTheIconOpensTheMenuAndTwoOpenTheMainWindow) {
  TestTaken();
  TYBCOfficeMainForm& form = Make();
  form.ShowPage(kReportPage);
  // Two clicks as the X11 tray reports them: a click, then a click and a double click.
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  // The second Trigger already completes a double click and restores, so the following DoubleClick
  // must not restore a second time.
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  emit form.TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(form.isVisible());
  EXPECT_NE(dynamic_cast<TYBCOfficeMirrorMainForm*>(form.Page()->MirrorForm()), nullptr);
  EXPECT_EQ(Activated.size(), 1u) << "one restore";
  EXPECT_FALSE(form.TrayClickPending());
  // The wait outlasts the double-click interval by 200 ms, long enough for a wrongly pending
  // single-click menu to have opened.
  QTest::qWait(QApplication::doubleClickInterval() + 200);
  EXPECT_FALSE(form.TrayMenu()->isVisible()) << "no menu after a double click";

  // Two clicks as a StatusNotifierItem host reports them: two activations.
  form.hide();
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form.isVisible());

  // One click: the menu, once a second click can no longer come.
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  // A lone Trigger only marks a click as pending; the menu opens once the double-click interval
  // has passed, within the 10 s wait.
  EXPECT_TRUE(form.TrayClickPending());
  EXPECT_FALSE(form.TrayMenu()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.TrayMenu()->isVisible(); }, 10000));
  form.TrayMenu()->hide();
}

TEST_F(TrayTest, AltF4AndTheSystemMenusCloseHideTheWindowAndOnlyExitEndsTheProgram) {
  TYBCOfficeMainForm& form = Make();
  // The Alt+F4 shortcut sits on the system menu's Exit, which hides the window, never on the
  // tray's Exit.
  EXPECT_TRUE(form.mnuTrayExit()->shortcut().isEmpty()) << "Alt+F4 does not end the program";
  EXPECT_EQ(form.mnuSysExit()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  form.show();
  form.activateWindow();
  // The key click only reaches the form once it is the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(form.isVisible());
  form.show();
  form.mnuSysExit()->trigger();
  EXPECT_FALSE(form.isVisible());
  // The program keeps running: the tray icon stays visible after both ways of closing.
  EXPECT_TRUE(form.TrayIcon()->isVisible()) << "the program goes on in the notification area";
}

TEST_F(TrayTest, GreyedBrightnessModesSayWhy) {
  TYBCOfficeMainForm& form = Make();
  form.TrayMenuPopup();
  ASSERT_FALSE(form.BrightnessAvailable());
  // Without a brightness control, a disabled item states the reason, and each mode's tooltip
  // repeats it.
  EXPECT_TRUE(form.mnuTrayMonitorUnavailable()->isVisible());
  EXPECT_FALSE(form.mnuTrayMonitorUnavailable()->isEnabled());
  EXPECT_TRUE(form.mnuTrayMonitorUnavailable()->text().contains(QStringLiteral("亮度无法在这里调节")));
  for (QAction* mode : {form.mnuTrayMonitorDarkroom(), form.mnuTrayMonitorStandard(), form.mnuTrayMonitorOutdoor()}) {
    EXPECT_TRUE(mode->toolTip().contains(QStringLiteral("亮度无法在这里调节"))) << mode->toolTip().toStdString();
  }
  Form.reset();

  WriteMonitor(50);
  TYBCOfficeMainForm& controlled = Make();
  controlled.TrayMenuPopup();
  ASSERT_TRUE(controlled.BrightnessAvailable());
  EXPECT_FALSE(controlled.mnuTrayMonitorUnavailable()->isVisible());
  // With a control the reason disappears, and the tooltip holds only the caption.
  EXPECT_EQ(controlled.mnuTrayMonitorDarkroom()->toolTip(), QStringLiteral("暗房模式")) << "the caption only";
}

TEST_F(TrayTest, ANaturalRestOnceRecordedShowsInTheHint) {
  TYBCOfficeMainForm& form = Make();
  EXPECT_FALSE(form.TrayIcon()->toolTip().contains(QStringLiteral("自然休息")));
  // Advances both time sources in 500 ms steps with a model tick after each, as the running timer
  // would.
  const auto run = [&](uint32_t milliseconds) {
    for (uint32_t passed = 0; passed < milliseconds; passed += 500) {
      Ticks.Advance(500);
      Clock.Value += 500 / kMillisecondsPerDay;
      form.Model().TimerTick();
    }
  };
  run(10 * kMinute);
  Hook.Away();
  run(12 * kMinute);
  // Twelve away minutes are not reported while no input has come back.
  EXPECT_FALSE(form.TrayIcon()->toolTip().contains(QStringLiteral("自然休息"))) << "not before the user is back";
  // Setting LastInput to now marks the user's return; 10 s more of ticks let the model record the
  // rest.
  Hook.LastInput = Ticks.Now();
  run(10000);
  const QString hint = form.TrayIcon()->toolTip();
  EXPECT_TRUE(hint.contains(QStringLiteral("\n已记录自然休息 12 分钟（到 "))) << hint.toStdString();
  // The recorded rest is exactly the 12 minutes away, with neither the 10 working minutes nor the
  // 10 s after return.
  EXPECT_EQ(form.Model().LastNaturalRest()->Ms, 12 * kMinute);
}

// A click on the balloon in the skin's colours.
void ClickBalloon(TYBCSkinMainForm& form) {
  ASSERT_NE(form.SkinBalloon(), nullptr);
  // Press and release at (20, 20), inside the balloon's area, sent straight to the balloon widget.
  const QPoint inside(20, 20);
  QMouseEvent press(QEvent::MouseButtonPress, inside, form.SkinBalloon()->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, form.SkinBalloon()->mapToGlobal(inside), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.SkinBalloon(), &press);
  QCoreApplication::sendEvent(form.SkinBalloon(), &release);
}

TEST_F(TrayTest, BalloonLinkOpensOnceAndALaterBalloonWithoutLinkOpensNothing) {
  TYBCOfficeMainForm& form = Make();
  form.ShowBalloon(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("https://example.org/a"), 1);
  ClickBalloon(form);
  // The second balloon has no link, so Opened must still hold the first address only.
  form.ShowBalloon(QStringLiteral("t"), QStringLiteral("y"), QString(), 1);
  ClickBalloon(form);
  EXPECT_EQ(Opened, std::vector<QString>{QStringLiteral("https://example.org/a")});
}

TEST_F(TrayTest, WithoutANotificationServiceBalloonsAreTheSkinsAndOneAtATime) {
  TYBCOfficeMainForm& form = Make();
  form.ShowBalloon(QStringLiteral("伏案宝提醒您"), QStringLiteral("一"), QString(), 1);
  // QPointer turns null once the balloon is deleted, which the check after the second balloon
  // relies on.
  QPointer<TYBCSkinBalloon> first = form.SkinBalloon();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating)) << "a balloon never takes the focus";
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(first->geometry())) << "inside the work area";
  EXPECT_GT(first->geometry().center().x(), area.center().x()) << "in the lower right corner";
  EXPECT_GT(first->geometry().center().y(), area.center().y());
  form.ShowBalloon(QStringLiteral("伏案宝提醒您"), QStringLiteral("二"), QString(), 1);
  // Deferred deletions are flushed so the replaced balloon is actually gone before the pointer is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(first, nullptr) << "the second takes the first one's place";
  EXPECT_TRUE(Notifications.Notes.empty());
}

TEST_F(TrayTest, ThePostponementNotificationOffersToPostponeAgainOrToRestNow) {
  // With the notification service up, the desktop shows postponements instead of the skin's
  // balloon.
  NotificationServiceUp = true;
  TestTaken();
  WriteExerciseMedia();
  TYBCOfficeMainForm& form = Make();
  form.Controller().PostponeRest(600);
  ASSERT_EQ(Notifications.Notes.size(), 1u);
  EXPECT_EQ(Notifications.Notes[0].Title, QStringLiteral("伏案宝提醒您"));
  EXPECT_EQ(Notifications.Notes[0].Text, QStringLiteral("下一休息时刻已顺延到 10:10"));
  // Captions come as key=label pairs: the default click plus keys 0 and 1 for postponing and
  // resting.
  EXPECT_EQ(Notifications.Notes[0].Captions,
            (std::vector<QString>{QStringLiteral("default=打开"), QStringLiteral("0=推迟休息"),
                                  QStringLiteral("1=马上休息")}));
  EXPECT_EQ(form.SkinBalloon(), nullptr) << "the desktop shows it, not the skin";

  // "推迟休息" from the notification: the schedule moves by the plan's interval once its base is reached.
  Ticks.Advance(600000);
  // Ticks and Clock reach the base 600 s ahead before key 0 is picked, so the pick postpones
  // again.
  Clock.Value += 600.0 / 86400.0;
  Notifications.Pick(QStringLiteral("0"));
  // The pick is handled through the event loop, so events are pumped for up to 30 s until the
  // second note arrives.
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return Notifications.Notes.size() == 2; }, 30s)) << "postponed again";

  // Without choices on the server's notifications only the click is offered.
  Notifications.Actions = false;
  Form.reset();
  Notifications.Notes.clear();
  TYBCOfficeMainForm& again = Make();
  again.Controller().PostponeRest(600);
  ASSERT_EQ(Notifications.Notes.size(), 1u);
  EXPECT_TRUE(Notifications.Notes[0].Captions.empty());
}

TEST_F(TrayTest, WithoutANotificationAreaTheWindowShowsCarriesTheMenuAndMinimisesWhereItWouldHide) {
  AreaPresent = false;
  TestTaken();
  WriteExerciseMedia();
  TYBCOfficeMainForm& form = Make();
  // Without a notification area the window shows at start even after the test, since nothing else
  // leads to it.
  EXPECT_TRUE(form.ShowAtStart()) << "nothing else would show the program";
  EXPECT_FALSE(form.MenuButton()->isHidden());
  EXPECT_NE(form.SkinBalloon(), nullptr) << "the one-time hint";
  form.show();
  // Hiding only minimises, so the window counts as visible.
  form.hide();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isMinimized()) << "closing minimises";
  form.ShowMainWindow();

  // Once per user: the next start says nothing.
  Form.reset();
  TYBCOfficeMainForm& second = Make();
  // The one-time hint is remembered per user, so the second form shows no balloon.
  EXPECT_EQ(second.SkinBalloon(), nullptr);

  // A tray appears: the menu button goes, and hiding hides again.
  AreaPresent = true;
  ASSERT_TRUE(AreaChanged);
  // The test calls the handler itself after changing AreaPresent; AreaChanged only confirms a
  // handler was handed over.
  second.NotificationAreaChanged();
  EXPECT_TRUE(second.MenuButton()->isHidden());
  second.show();
  second.hide();
  EXPECT_FALSE(second.isVisible());

  // It goes again while the window is hidden: the window comes back.
  AreaPresent = false;
  second.NotificationAreaChanged();
  // Losing the area while hidden brings the window back, since otherwise nothing would lead to it.
  EXPECT_TRUE(second.isVisible());
  EXPECT_FALSE(second.MenuButton()->isHidden());
}

TEST_F(TrayTest, TheMenuButtonOpensTheTrayMenuUnderItself) {
  AreaPresent = false;
  TYBCOfficeMainForm& form = Make();
  form.show();
  bool opened = false;
  QObject::connect(form.TrayMenu(), &QMenu::aboutToShow, [&] { opened = true; });
  // The button's handler is called with the button itself as sender.
  form.MenuButton()->OnClick(form.MenuButton());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return form.TrayMenu()->isVisible(); }, 30s));
  // The menu opens at the button's bottom-left corner in global coordinates.
  EXPECT_EQ(form.TrayMenu()->pos(), form.MenuButton()->mapToGlobal(QPoint(0, form.MenuButton()->height())));
  form.TrayMenu()->hide();
}

TEST_F(TrayTest, SiteLinksOpenBelowTheMakersHomePage) {
  TYBCOfficeMainForm& form = Make();
  std::vector<QString> balloons;
  form.OnBalloonShown = [&](const QString&, const QString& text) { balloons.push_back(text); };
  form.mnuTrayOnlineHelpClick();
  form.mnuTrayFeedbackClick();
  // Help and feedback addresses are derived from the context's home page; both open through the
  // fixture's browser in click order.
  EXPECT_EQ(Opened, (std::vector<QString>{QStringLiteral("https://www.chengshi.example/help"),
                                          QStringLiteral("https://www.chengshi.example/feedback")}));
  EXPECT_TRUE(balloons.empty()) << "a browser took them";
}

TEST_F(TrayTest, ALinkNoBrowserOpensIsSaidWithItsAddress) {
  TYBCOfficeMainForm& form = Make();
  // With BrowserOpens false every link falls back to a balloon that gives the address to type.
  BrowserOpens = false;
  std::vector<QString> balloons;
  form.OnBalloonShown = [&](const QString& title, const QString& text) { balloons.push_back(title + u'|' + text); };
  form.mnuTrayOnlineHelpClick();
  form.mnuTrayFeedbackClick();
  auto* link = form.findChild<TYBCSkinHyperlinkLabel*>(QStringLiteral("Link"));
  ASSERT_NE(link, nullptr);
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->width() / 2, link->height() / 2));
  const QString said = QStringLiteral("无法打开网页|没有浏览器打开这个网页，请在浏览器中输入：\n");
  // The caption link opens the home page itself, so three balloons follow in click order: help,
  // feedback, home.
  EXPECT_EQ(balloons, (std::vector<QString>{said + QStringLiteral("https://www.chengshi.example/help"),
                                            said + QStringLiteral("https://www.chengshi.example/feedback"),
                                            said + QStringLiteral("https://www.chengshi.example")}));
}

TEST_F(TrayTest, SystemMenuRulesFollowTheMinimizeBoxTheStateAndModalWindows) {
  TYBCOfficeMainForm& form = Make();
  form.show();
  form.SysMenuPopup();
  // The form starts without a minimize button hint, so Restore and Minimize stay out of the menu.
  EXPECT_FALSE(form.mnuSysRestore()->isVisible()) << "a borderless window has no minimize box";
  EXPECT_FALSE(form.mnuSysMinimize()->isVisible());
  EXPECT_EQ(form.SysMenu()->defaultAction(), form.mnuSysExit());
  EXPECT_TRUE(form.mnuSysHide()->isEnabled());

  form.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  // Changing window flags hides a shown widget, so the form is shown again before the menu is
  // read.
  form.show();
  form.SysMenuPopup();
  EXPECT_TRUE(form.mnuSysRestore()->isVisible());
  EXPECT_FALSE(form.mnuSysRestore()->isEnabled());
  EXPECT_TRUE(form.mnuSysMinimize()->isEnabled());
  EXPECT_EQ(form.SysMenu()->defaultAction(), form.mnuSysExit());
  form.showMinimized();
  form.SysMenuPopup();
  EXPECT_TRUE(form.mnuSysRestore()->isEnabled());
  EXPECT_FALSE(form.mnuSysMinimize()->isEnabled());
  // A minimised window makes Restore the default action, and Minimize is greyed.
  EXPECT_EQ(form.SysMenu()->defaultAction(), form.mnuSysRestore());

  QWidget modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  form.SysMenuPopup();
  // A visible application-modal window greys Hide.
  EXPECT_FALSE(form.mnuSysHide()->isEnabled());
}

TEST_F(TrayTest, AnExceptionFromAnEventHandlerIsLoggedAndTheLoopGoesOn) {
  Make();
  struct Thrower : QObject {
    bool event(QEvent* event) override {
      if (event->type() == QEvent::User) throw std::runtime_error("broken handler");
      return QObject::event(event);
    }
  } thrower;
  // The event is posted and then flushed for this receiver, so it goes through the application's
  // event dispatch rather than a direct call. The test reaches its checks only if that dispatch
  // catches the exception.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&thrower);
  ASSERT_EQ(Logged.size(), 1u);
  EXPECT_TRUE(Logged.front().contains(QStringLiteral("broken handler"))) << Logged.front().toStdString();
}

TEST_F(TrayTest, AFailingActivationRaisesInsideShowMainWindow) {
  TYBCOfficeMainForm& form = Make();
  // The fixture makes activation report failure, and ShowMainWindow must turn that into a
  // runtime_error.
  ActivateResult = false;
  EXPECT_THROW(form.ShowMainWindow(), std::runtime_error);
}

TEST_F(TrayTest, OnlyFullScreenNotificationsReachTheModel) {
  TYBCOfficeMainForm& form = Make();
  // The form must have handed the fixture its full-screen handler before the test can call it.
  ASSERT_TRUE(FullScreenChanged);
  FullScreenChanged(true);
  EXPECT_TRUE(form.Model().FullScreen());
  // A task bar notification of another kind leaves the model's full-screen state alone.
  form.TaskBarNotification(1, 0);
  EXPECT_TRUE(form.Model().FullScreen()) << "another notification is ignored";
  FullScreenChanged(false);
  EXPECT_FALSE(form.Model().FullScreen());
}

}  // namespace
}  // namespace office::test
