// The health test's pages, its result and the page table, answered by clicks through the real
// tray controller.
#include <QLabel>
#include <QSlider>

#include "pages/adjust_plan_page.h"
#include "pages/init_page.h"
#include "pages/main_page.h"
#include "pages/report_page.h"
#include "pages/test_bar.h"
#include "pages/test_pages.h"
#include "pages/test_result_page.h"
#include "pages_fixture.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_label.h"
#include "skin/skin_tab.h"

namespace office::test {
namespace {

// Walks every page index through ShowPage, checking that the caption follows the page, that the
// page's own widget is as wide as the mirror holding it and over 200 pixels tall, and that the
// window's layout height is the mirror's top plus the page's height plus 36. For example, a mirror
// at y 50 with a 300-pixel page gives 386. The last three ShowPage calls then check the concrete
// classes.
TEST_F(PagesTest, EveryPageIndexShowsItsPageAndTheWindowTakesItsCaption) {
  TYBCOfficeMainForm& form = Open();
  // The init and main pages share the bare caption, and the four question pages share one caption,
  // so only the class checks at the end tell those pages apart.
  const std::pair<int, const char*> pages[] = {{kInitPage, "伏案宝"},
                                               {kMainPage, "伏案宝"},
                                               {kTestResultPage, "伏案宝 - 测试结果"},
                                               {kReportPage, "伏案宝 - 使用报告"},
                                               {kTest1Page, "伏案宝 - 健康测试"},
                                               {kTest2Page, "伏案宝 - 健康测试"},
                                               {kTest3Page, "伏案宝 - 健康测试"},
                                               {kTest4Page, "伏案宝 - 健康测试"},
                                               {kAdjustPlanPage, "伏案宝 - 调整方案"}};
  for (const auto& [index, caption] : pages) {
    form.ShowPage(index);
    ASSERT_NE(form.Page(), nullptr) << index;
    // MirrorForm is the page's own widget, and form.Page() is the mirror that holds it; the checks
    // below compare the two.
    QWidget* page = form.Page()->MirrorForm();
    EXPECT_EQ(form.CaptionLabel()->text(), QString::fromUtf8(caption)) << index;
    // The page's own class names its skin sections: its backdrop loaded and sized it.
    EXPECT_EQ(page->width(), form.Page()->width()) << index;
    EXPECT_GT(page->height(), 200) << index;
    EXPECT_EQ(form.MainSkinManager()->LayoutHeight(), form.Page()->y() + page->height() + 36) << index;
  }
  // Shown uses dynamic_cast, so a non-null result proves the concrete page class, which the loop
  // above does not check.
  form.ShowPage(kTest3Page);
  EXPECT_NE(Shown<TYBCOfficeMirrorTest3Form>(), nullptr);
  form.ShowPage(kAdjustPlanPage);
  EXPECT_NE(Shown<TYBCOfficeMirrorAdjustPlanForm>(), nullptr);
  form.ShowPage(kReportPage);
  EXPECT_NE(Shown<TYBCOfficeMirrorReportForm>(), nullptr);
}

TEST_F(PagesTest, QuestionOneWaitsForAChoiceAndKeepsOnlyOne) {
  Open();
  // Reaches question 1 as a user does, by clicking the init page's child named "Test".
  Click(Shown<TYBCOfficeMirrorInitForm>()->findChild<QWidget*>(QStringLiteral("Test")));
  auto* page = Shown<TYBCOfficeMirrorTest1Form>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TitleLabel()->text(), QStringLiteral("1/4) 请评估一下您日常工作中每天实际操作电脑的时间是多少？"));
  // Next starts disabled and drawn with the disabled image, and a click on it in that state must
  // leave the same page object shown.
  EXPECT_FALSE(page->Next()->isEnabled());
  EXPECT_EQ(page->Next()->ImageName(), QStringLiteral("TestNextDisabled.png"));
  Click(page->Next());
  EXPECT_EQ(Shown<TYBCOfficeMirrorTest1Form>(), page) << "nothing chosen, nothing goes on";

  // The answers act as a single choice: choosing 4 clears 2, and clicking the chosen answer again
  // keeps it chosen.
  Click(page->Answer(2));
  EXPECT_TRUE(page->Answer(2)->Selected());
  EXPECT_TRUE(page->Next()->isEnabled());
  Click(page->Answer(4));
  EXPECT_TRUE(page->Answer(4)->Selected());
  EXPECT_FALSE(page->Answer(2)->Selected()) << "one answer only";
  Click(page->Answer(4));
  EXPECT_TRUE(page->Answer(4)->Selected()) << "a click never deselects";
  // Outcome() stays default-constructed until Next is clicked, so choosing an answer alone writes
  // nothing.
  EXPECT_EQ(Outcome(), TTestOutcome{}) << "nothing stored before Next";
}

// The answers of one run of the test and what it must lead to.
struct TRun {
  // Index of the chosen answer, 1 to 5; in the runs below, answers 1, 3 and 5 give the first
  // outcome field 5, 15 and 25.
  int Time;                                   // answer of question 1
  // One row of four check boxes per symptom page, in page order 2, 3, 4.
  std::array<std::array<bool, 4>, 3> Checks;  // neck, hands, eyes
  // The TTestOutcome expected once the result page shows; compared whole, so every field counts.
  TTestOutcome Outcome;                       // once the result page showed
  // Expected Level of each bar, in the order the result page's bars are read: eyes, neck, hands.
  uint8_t Levels[3];                          // DERate, CSRate, MHRate
  // Expected bar positions, out of 100, in the same order as Levels.
  uint16_t Positions[3];
  // Expected texts of Advise(1) to Advise(4).
  const char* Advice[4];
  TYBCRestPlan Plan;  // stored by Execute
};

// Each TRun drives one full run from the init page through all four questions to the result page.
class HealthTestRun : public PagesTest, public ::testing::WithParamInterface<TRun> {
 protected:
  // Answers every question page by clicks and gives the result page.
  TYBCOfficeMirrorTestResultForm* Answer(const TRun& run) {
    Open();
    Click(Shown<TYBCOfficeMirrorInitForm>()->findChild<QWidget*>(QStringLiteral("Test")));
    auto* first = Shown<TYBCOfficeMirrorTest1Form>();
    // Returns nullptr instead of asserting, because gtest's ASSERT macros only work in void
    // functions; the caller's ASSERT_NE stops the test.
    if (first == nullptr) return nullptr;
    Click(first->Answer(run.Time));
    Click(first->Next());
    const char* titles[] = {"2/4) 最近您的颈部有如下的感觉吗(多选)？",
                            "3/4) 长时间使用电脑后您的手会出现如下的感觉吗(多选)？",
                            "4/4) 对电脑时间长了，您的眼睛有如下感觉吗(多选)？"};
    // Questions 2 to 4 are all read through TYBCOfficeMirrorSymptomForm, so one loop serves the
    // three pages.
    for (size_t question = 0; question < 3; ++question) {
      auto* page = Shown<TYBCOfficeMirrorSymptomForm>();
      if (page == nullptr) return nullptr;
      EXPECT_EQ(page->TitleLabel()->text(), QString::fromUtf8(titles[question]));
      // Unlike question 1, Next is enabled with no box checked.
      EXPECT_TRUE(page->Next()->isEnabled()) << "no symptom is an answer too";
      for (int answer = 1; answer <= 4; ++answer) {
        // Only the boxes the run wants are clicked; the check that follows confirms each box ends
        // in exactly that state, so one click checks one box and touches no other.
        if (run.Checks[question][size_t(answer - 1)]) Click(page->Answer(answer));
        EXPECT_EQ(page->Answer(answer)->Checked(), run.Checks[question][size_t(answer - 1)]);
      }
      Click(page->Next());
    }
    return Shown<TYBCOfficeMirrorTestResultForm>();
  }
};

// Checks the stored outcome, the three bars and the advice on the result page; after Execute it
// checks the stored plan, the short-break plan, the test-done flag, the hidden window and the main
// page.
TEST_P(HealthTestRun, AnswersGiveTheScoresBarsAdviceAndTheStoredPlan) {
  const TRun& run = GetParam();
  TYBCOfficeMirrorTestResultForm* result = Answer(run);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Outcome(), run.Outcome);
  EXPECT_EQ(Form->CaptionLabel()->text(), QStringLiteral("伏案宝 - 测试结果"));
  // Eyes, neck, hands: the order of the disease names below and of TRun's Levels and Positions.
  const TYBCOfficeTestBar* bars[] = {result->DERate(), result->CSRate(), result->MHRate()};
  const char* diseases[] = {"干眼症", "颈椎病", "鼠标手"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bars[i]->Level(), run.Levels[i]) << i;
    EXPECT_EQ(bars[i]->Position(), run.Positions[i]) << i;
    EXPECT_EQ(bars[i]->Sentence(), QStringLiteral("您患有%1的几率").arg(QString::fromUtf8(diseases[i])));
  }
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(result->Advise(i)->text(), QString::fromUtf8(run.Advice[i - 1])) << i;
    EXPECT_EQ(result->Advise(i)->FontColor(), QColor(86, 66, 0));
  }
  // Showing the result stores the outcome but not the profile; only Execute writes the plan and
  // TestDone.
  EXPECT_FALSE(Form->Model().TestDone()) << "nothing reaches the profile before Execute";

  Click(result->Execute());
  EXPECT_EQ(Form->Model().Plan(), run.Plan);
  EXPECT_EQ(Form->Model().ShortBreakPlan(), run.Outcome.PlanShortBreaks) << "short breaks as the result proposed";
  EXPECT_TRUE(Form->Model().TestDone());
  // Execute hides the window and leaves the main page behind it.
  EXPECT_FALSE(Form->isVisible());
  EXPECT_NE(Shown<TYBCOfficeMirrorMainForm>(), nullptr);
}

// All four symptom boxes unchecked.
const std::array<bool, 4> kNone{};
// In each row a bar's position is the first outcome field plus that symptom's score. In the second
// run, 15 + 45 = 60 for the neck and 15 + 20 = 35 for the hands. The plan's first three values are
// the positions reordered as neck, eyes, hands, and its remaining values repeat outcome fields
// five to eight.
INSTANTIATE_TEST_SUITE_P(
    Runs, HealthTestRun,
    ::testing::Values(
        // No symptom: every bar low at 5 per cent, a three-minute rest, natural rest off.
        TRun{1,
             {kNone, kNone, kNone},
             {5, 0, 0, 0, 60, 3, false, 3},
             {0, 0, 0},
             {5, 5, 5},
             {"每工作 1 小时休息 3 分钟。", "调整显示器与眼睛的距离和位置。",
              "调整正确坐姿，上身挺直，收腹，下颌微收，两下肢并拢。",
              "手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。"},
             {5, 5, 5, 60, 3, false, 3}},
        // The most severe answer counts: neck 1 and 3 give 45, medium; hands 2 gives 20, low.
        TRun{3,
             {std::array<bool, 4>{true, false, true, false}, std::array<bool, 4>{false, true, false, false}, kNone},
             {15, 45, 0, 20, 60, 5, true, 10},
             {0, 1, 0},
             {15, 60, 35},
             {"每工作 1 小时休息 5 分钟。", "调整显示器与眼睛的距离和位置。", "避免同一姿势保持太久，经常活动颈部。",
              "手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。"},
             {60, 15, 35, 60, 5, true, 10}},
        // The worst eyes with the longest days: the eye bar high at 95, a ten-minute rest, and
        // short eye breaks proposed.
        TRun{5,
             {kNone, kNone, std::array<bool, 4>{true, false, false, true}},
             {25, 0, 70, 0, 60, 10, true, 3, {true, 20, 20}},
             {2, 0, 0},
             {95, 25, 25},
             {"每工作 1 小时休息 10 分钟，必要时全休。另开启小憩提醒。", "注意休息及做好眼睛保湿，坚持做眼保健操。",
              "调整正确坐姿，上身挺直，收腹，下颌微收，两下肢并拢。",
              "手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。"},
             {25, 95, 25, 60, 10, true, 3}}));

// The product's bars fill 334 pixels with 2-pixel tiles: whole tiles up to the position.
TEST_F(PagesTest, ResultBarsFillWholeTilesOfTheirLevelsColour) {
  TYBCOfficeMainForm& form = Open();
  // The outcome is set directly, without the questions. Eyes 70 plus the first field 25 gives a
  // position of 95, and hands 20 plus 25 gives 45.
  Outcome() = TTestOutcome{25, 0, 70, 20, 0, 0, false, 0};
  form.ShowPage(kTestResultPage);
  auto* result = Shown<TYBCOfficeMirrorTestResultForm>();
  ASSERT_NE(result, nullptr);
  struct TCase {
    TYBCOfficeTestBar* Bar;
    const char* TileKey;
  };
  // Each bar names its tile picture by key within its own skin section; the eye bar uses a
  // different key from the other two.
  for (const TCase& c :
       {TCase{result->DERate(), "Image2"}, TCase{result->CSRate(), "Image4"}, TCase{result->MHRate(), "Image4"}}) {
    QImage tile;
    ASSERT_TRUE(TYBCSkinManager::LoadSkinPicture(&tile, QLatin1String(c.TileKey), c.Bar->Section()));
    const QImage picture = c.Bar->Picture().convertToFormat(QImage::Format_ARGB32);
    // The number of whole tiles drawn for the bar's track width at Position out of 100.
    const int tiles =
        TYBCSkinProgressBar::TileCount(c.Bar->PosRight() - c.Bar->PosLeft(), c.Bar->Position(), 100, tile.width());
    // Above the sentence and the badge.
    const int y = c.Bar->PosTop() + 2;
    // The tile's colour at (0, 2) is the ink: the first tile and the last whole tile must carry
    // it.
    const QRgb ink = tile.convertToFormat(QImage::Format_ARGB32).pixel(0, 2);
    const int end = c.Bar->PosLeft() + tiles * tile.width();
    EXPECT_EQ(picture.pixel(c.Bar->PosLeft(), y), ink) << c.Bar->objectName().toStdString();
    EXPECT_EQ(picture.pixel(end - tile.width(), y), ink) << c.Bar->objectName().toStdString();
    // The pixel just past the last whole tile must not carry the ink, so a partial tile is never
    // drawn.
    EXPECT_NE(picture.pixel(end, y), ink) << c.Bar->objectName().toStdString() << " ends after " << tiles << " tiles";
  }
  EXPECT_EQ(result->DERate()->Position(), 95);
  EXPECT_EQ(result->MHRate()->Position(), 45);
  // The hand score of 20 keeps the level low even though the position reaches 45.
  EXPECT_EQ(result->MHRate()->Level(), 0) << "the level follows the symptom score alone";
}

TEST_F(PagesTest, LeavingTheTestHalfWayKeepsWhatWasAnsweredAndTouchesNoProfile) {
  Open();
  Click(Shown<TYBCOfficeMirrorInitForm>()->findChild<QWidget*>(QStringLiteral("Test")));
  Click(Shown<TYBCOfficeMirrorTest1Form>()->Answer(2));
  Click(Shown<TYBCOfficeMirrorTest1Form>()->Next());
  Click(Shown<TYBCOfficeMirrorTest2Form>()->Answer(4));
  Click(Shown<TYBCOfficeMirrorTest2Form>()->Next());
  ASSERT_NE(Shown<TYBCOfficeMirrorTest3Form>(), nullptr);
  // Checked on question 3, then left without "下一步".
  Click(Shown<TYBCOfficeMirrorTest3Form>()->Answer(1));
  // Leaves through the tray menu's report item rather than any page button.
  Form->mnuTrayReportClick();
  ASSERT_NE(Shown<TYBCOfficeMirrorReportForm>(), nullptr);
  // Questions 1 and 2 were stored at their Next: answer 2 gives 10 and neck answer 4 gives 70. The
  // hands field stays 0 because question 3 was never left by Next.
  EXPECT_EQ(Outcome(), (TTestOutcome{10, 70, 0, 0, 0, 0, true, 15}));
  // The profile is untouched: no plan and no TestDone without Execute.
  EXPECT_EQ(Form->Model().Plan(), TYBCRestPlan{});
  EXPECT_FALSE(Form->Model().TestDone());

  // "健康测试" in the tray menu opens question 1 itself, as it was left.
  Form->mnuTrayTestClick();
  auto* first = Shown<TYBCOfficeMirrorTest1Form>();
  ASSERT_NE(first, nullptr);
  // The answers survive the page switch: question 1 comes back with answer 2 chosen and Next
  // already enabled.
  for (int answer = 1; answer <= 5; ++answer) EXPECT_EQ(first->Answer(answer)->Selected(), answer == 2) << answer;
  EXPECT_TRUE(first->Next()->isEnabled()) << "an answer is chosen";
  Click(first->Next());
  auto* neck = Shown<TYBCOfficeMirrorTest2Form>();
  ASSERT_NE(neck, nullptr);
  // Question 2 comes back with answer 4 checked.
  for (int answer = 1; answer <= 4; ++answer) EXPECT_EQ(neck->Answer(answer)->Checked(), answer == 4) << answer;
  Click(neck->Next());
  auto* hands = Shown<TYBCOfficeMirrorTest3Form>();
  ASSERT_NE(hands, nullptr);
  // Question 3 keeps its check even though Next was never clicked on it.
  for (int answer = 1; answer <= 4; ++answer) EXPECT_EQ(hands->Answer(answer)->Checked(), answer == 1) << answer;
}

TEST_F(PagesTest, BackLeadsToTheQuestionBeforeWithItsAnswersAndKeepsTheseOnes) {
  Open();
  Form->mnuTrayTestClick();
  auto* first = Shown<TYBCOfficeMirrorTest1Form>();
  ASSERT_NE(first, nullptr);
  Click(first->Answer(5));
  Click(first->Next());
  // Forward to question 4, checking answer n on question n.
  for (int question = 2; question <= 4; ++question) {
    auto* page = Shown<TYBCOfficeMirrorSymptomForm>();
    ASSERT_NE(page, nullptr) << question;
    // The symptom pages draw Back from the skin image.
    EXPECT_EQ(page->Back()->ImageName(), QStringLiteral("TestBack.png")) << "drawn by the skin";
    // Click presses a control's centre, so Back and Next must not overlap or one click could reach
    // the wrong control.
    EXPECT_FALSE(page->Back()->geometry().intersects(page->Next()->geometry()));
    Click(page->Answer(question));
    if (question < 4) Click(page->Next());
  }
  // Back from question 4 to 2; each shows what was checked on it.
  for (int question = 4; question >= 2; --question) {
    auto* page = Shown<TYBCOfficeMirrorSymptomForm>();
    ASSERT_NE(page, nullptr) << question;
    // The page reached through Shown and the widget the mirror holds have the same class.
    EXPECT_EQ(Form->Page()->MirrorForm()->metaObject(), page->metaObject());
    for (int answer = 1; answer <= 4; ++answer) EXPECT_EQ(page->Answer(answer)->Checked(), answer == question);
    Click(page->Back());
    ASSERT_NE(Form->Page(), nullptr);
    // Back from questions 4 and 3 lands on another symptom page; Back from 2 lands on question 1,
    // which is checked after the loop.
    if (question > 2) {
      EXPECT_NE(dynamic_cast<TYBCOfficeMirrorSymptomForm*>(Form->Page()->MirrorForm()), nullptr);
    }
  }
  EXPECT_NE(Shown<TYBCOfficeMirrorTest1Form>(), nullptr) << "back from question 2 is question 1";
  EXPECT_TRUE(Shown<TYBCOfficeMirrorTest1Form>()->Answer(5)->Selected());
  // Scores stored on the way back too: hands answer 3 is 45, eyes answer 4 is 70.
  EXPECT_EQ(Outcome().HandScore, 45);
  EXPECT_EQ(Outcome().EyeScore, 70);
}

TEST_F(PagesTest, ThePlanPageLeadsBackToTheResultAndAnAcceptedPlanIsAnnounced) {
  std::vector<QString> balloons;
  TYBCOfficeMainForm& form = Open();
  Outcome() = TTestOutcome{20, 45, 10, 0, 0, 0, true, 5};
  // Collects the text of each balloon the form shows, so the test can see what, if anything, was
  // announced.
  form.OnBalloonShown = [&](const QString&, const QString& text) { balloons.push_back(text); };
  form.ShowPage(kTestResultPage);
  Click(Shown<TYBCOfficeMirrorTestResultForm>()->Adjust());
  auto* adjust = Shown<TYBCOfficeMirrorAdjustPlanForm>();
  ASSERT_NE(adjust, nullptr);
  ASSERT_NE(adjust->Back(), nullptr);
  // Back must not overlap Default or Execute, since Click presses the control's centre.
  for (const QWidget* other : {static_cast<QWidget*>(adjust->Default()), static_cast<QWidget*>(adjust->Execute())}) {
    EXPECT_FALSE(adjust->Back()->geometry().intersects(other->geometry()));
  }
  // The slider is moved to 15 before Back; the balloon later says 5 minutes, so leaving by Back
  // drops the change.
  adjust->TimeTrackBar()->setValue(15);
  Click(adjust->Back());
  auto* result = Shown<TYBCOfficeMirrorTestResultForm>();
  ASSERT_NE(result, nullptr) << "back on the result page";
  // Going back from the plan page stores nothing and shows no balloon.
  EXPECT_FALSE(form.Model().TestDone()) << "nothing stored on the way back";
  EXPECT_TRUE(balloons.empty());

  // Execute on the result page saves the plan, hides the window and announces the plan in exactly
  // one balloon.
  Click(result->Execute());
  EXPECT_TRUE(form.Model().TestDone());
  EXPECT_FALSE(form.isVisible());
  ASSERT_EQ(balloons.size(), 1u) << "the window goes with a word";
  EXPECT_TRUE(balloons.front().startsWith(QStringLiteral("方案已保存：每工作 60 分钟休息 5 分钟。")))
      << balloons.front().toStdString();
  EXPECT_TRUE(balloons.front().contains(QStringLiteral("离开电脑 5 分钟以上计为自然休息")));
}

TEST_F(PagesTest, AdjustLeadsToThePlanPageWithTheSuggestion) {
  TYBCOfficeMainForm& form = Open();
  Outcome() = TTestOutcome{20, 45, 10, 0, 0, 0, true, 5};
  form.ShowPage(kTestResultPage);
  Click(Shown<TYBCOfficeMirrorTestResultForm>()->Adjust());
  auto* adjust = Shown<TYBCOfficeMirrorAdjustPlanForm>();
  ASSERT_NE(adjust, nullptr);
  // The sliders open preset to the result's suggestion: 60-minute interval, 5-minute rest,
  // 5-minute natural rest, with natural rest checked, matching the outcome's last two fields true
  // and 5.
  EXPECT_EQ(adjust->IntervalTrackBar()->value(), 60);
  EXPECT_EQ(adjust->TimeTrackBar()->value(), 5) << "the result page suggested it";
  EXPECT_EQ(adjust->NaturalTrackBar()->value(), 5);
  EXPECT_TRUE(adjust->NaturalEnabled()->Checked());
  EXPECT_FALSE(form.Model().TestDone());
}

}  // namespace
}  // namespace office::test
