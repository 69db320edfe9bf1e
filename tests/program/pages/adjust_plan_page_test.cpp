// The rest plan adjustment through the real tray controller: sliders by keyboard, the defaults
// of the test's suggestion and the stored plan.
#include <QLabel>
#include <QSlider>

#include "pages/adjust_plan_page.h"
#include "pages/main_page.h"
#include "pages_fixture.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"

namespace office::test {
namespace {

// Opens the tray window on the adjust-plan page. Outcome() holds the test result that gives the
// page its starting values.
class AdjustPlanTest : public PagesTest {
 protected:
  // The page over a suggestion of 60/5 with natural rest on after 10 minutes.
  TYBCOfficeMirrorAdjustPlanForm* OpenPage() {
    TYBCOfficeMainForm& form = Open();
    // The last four values are the interval, rest time, natural-rest switch and natural-rest time
    // the page starts with, as the stored outcome later shows.
    Outcome() = TTestOutcome{10, 20, 45, 0, 60, 5, true, 10};
    form.ShowPage(kAdjustPlanPage);
    // Each test asserts that the page is non-null before using it.
    return Shown<TYBCOfficeMirrorAdjustPlanForm>();
  }
};

// Each slider and its label start on the outcome's values. The listed controls must be visible on
// a page built while the window is shown.
TEST_F(AdjustPlanTest, OpensOnTheSuggestedPlanWithItsValuesShown) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->IntervalTrackBar()->value(), 60);
  EXPECT_EQ(page->TimeTrackBar()->value(), 5);
  EXPECT_EQ(page->NaturalTrackBar()->value(), 10);
  EXPECT_TRUE(page->NaturalEnabled()->Checked());
  EXPECT_EQ(page->IntervalValueLabel()->text(), QStringLiteral("60 分钟"));
  EXPECT_EQ(page->TimeValueLabel()->text(), QStringLiteral("5 分钟"));
  EXPECT_EQ(page->NaturalValueLabel()->text(), QStringLiteral("10 分钟"));
  // The designed controls show on a page made while the window is visible.
  for (QWidget* control : std::initializer_list<QWidget*>{page->IntervalTrackBar(), page->TimeTrackBar(),
                                                          page->NaturalTrackBar(), page->IntervalValueLabel(),
                                                          page->findChild<QLabel*>(QStringLiteral("NaturalLabel"))}) {
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  }
  // The designed layout: the interval slider is the active control; sliders take no tab stop.
  EXPECT_EQ(page->focusWidget(), page->IntervalTrackBar());
  // Fixed design geometry. The value label's right edge at 355 is checked again once it holds its
  // longest text.
  EXPECT_EQ(page->IntervalTrackBar()->geometry(), QRect(32, 96, 326, 33));
  EXPECT_EQ(page->NaturalValueLabel()->geometry().right(), 355);
  for (QSlider* slider : {page->IntervalTrackBar(), page->TimeTrackBar(), page->NaturalTrackBar()}) {
    // No slider takes a tab stop, so keys reach only the slider given focus when the page opens.
    EXPECT_FALSE(slider->focusPolicy() & Qt::TabFocus);
  }
}

// The boxes behind the sliders span 16 to 374; each slider's track, as drawn, keeps the same
// room to both sides of its box.
TEST_F(AdjustPlanTest, SliderTracksSitInTheMiddleOfTheirBoxes) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // As the window composes it: the page lies at its mirror.
  const QPoint at = Form->Page()->pos();
  const QImage shot =
      Form->MainSkinManager()->LayeredImage().convertToFormat(QImage::Format_RGB32).copy(QRect(at, page->size()));
  const QColor groove(0xE9, 0xDF, 0xC6);
  const QColor fill(0x8D, 0xBE, 0x35);
  for (QSlider* slider : {page->IntervalTrackBar(), page->TimeTrackBar(), page->NaturalTrackBar()}) {
    // One row of pixels through each slider's centre. The leftmost and rightmost pixels in either
    // track colour mark the drawn ends, whatever the slider's value.
    const int y = slider->geometry().center().y();
    int first = -1;
    int last = -1;
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c != groove && c != fill) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << slider->objectName().toStdString();
    // The left margin is first − 16 and the right margin is 373 − last, the box's last column; the
    // two may differ by up to 2 pixels.
    EXPECT_LE(std::abs((first - 16) - (374 - 1 - last)), 2) << first << " " << last;
  }
}

TEST_F(AdjustPlanTest, SlidersStopAtTheirEndsAndTheirLabelsFollow) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  struct TCase {
    QSlider* Slider;
    QLabel* Label;
    int Minimum, Maximum;
  };
  // Ranges in minutes: interval 30–120, rest 1–20, natural rest 2–30.
  for (const TCase& c : {TCase{page->IntervalTrackBar(), page->IntervalValueLabel(), 30, 120},
                         TCase{page->TimeTrackBar(), page->TimeValueLabel(), 1, 20},
                         TCase{page->NaturalTrackBar(), page->NaturalValueLabel(), 2, 30}}) {
    // Thirty presses must bring each slider to its end and hold it there, and the label must
    // follow.
    for (int i = 0; i < 30; ++i) QTest::keyClick(c.Slider, Qt::Key_PageDown);
    EXPECT_EQ(c.Slider->value(), c.Minimum);
    EXPECT_EQ(c.Label->text(), QStringLiteral("%1 分钟").arg(c.Minimum));
    for (int i = 0; i < 30; ++i) QTest::keyClick(c.Slider, Qt::Key_PageUp);
    EXPECT_EQ(c.Slider->value(), c.Maximum);
    EXPECT_EQ(c.Label->text(), QStringLiteral("%1 分钟").arg(c.Maximum));
    // The longest text still ends where the label was designed to end.
    EXPECT_GE(c.Label->width(), c.Label->fontMetrics().horizontalAdvance(c.Label->text()));
  }
  EXPECT_EQ(page->IntervalValueLabel()->geometry().right(), 355);
}

TEST_F(AdjustPlanTest, KeysOnTheActiveSliderReachTheTrayWindow) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Keys go to the focused widget, which must be the interval slider when the page opens.
  QWidget* focused = page->focusWidget();
  ASSERT_EQ(focused, page->IntervalTrackBar());
  const QImage mirrorBefore = Form->Page()->Picture();
  const QImage windowBefore = Form->MainSkinManager()->LayeredImage();
  // Right moves one step (60 to 61) and PageUp moves five (61 to 66).
  QTest::keyClick(focused, Qt::Key_Right);
  EXPECT_EQ(page->IntervalTrackBar()->value(), 61);
  QTest::keyClick(focused, Qt::Key_PageUp);
  EXPECT_EQ(page->IntervalTrackBar()->value(), 66);
  EXPECT_EQ(page->IntervalValueLabel()->text(), QStringLiteral("66 分钟"));
  // A value change captures the mirror picture again. The window's pixels in the label's
  // rectangle, offset by the page's position, must equal the new mirror and differ from the window
  // before the keys.
  const QImage mirror = Form->Page()->Picture();
  EXPECT_NE(mirror, mirrorBefore) << "the page was captured again";
  // What the window shows in the value label's place is what the page shows there now.
  const QRect label = page->IntervalValueLabel()->geometry();
  const QImage shown = Form->MainSkinManager()->LayeredImage().copy(label.translated(Form->Page()->pos()));
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), mirror.copy(label).convertToFormat(QImage::Format_ARGB32));
  EXPECT_NE(shown.convertToFormat(QImage::Format_ARGB32),
            windowBefore.copy(label.translated(Form->Page()->pos())).convertToFormat(QImage::Format_ARGB32));
}

// Default undoes every change, the switch included, back to the outcome's 60/5/10/on. Execute then
// stores the plan in the model, marks the test done, hides the window and shows the main page.
TEST_F(AdjustPlanTest, DefaultBringsTheSuggestionBackAndExecuteStoresIt) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  QTest::keyClick(page->IntervalTrackBar(), Qt::Key_PageDown);
  QTest::keyClick(page->TimeTrackBar(), Qt::Key_Right);
  QTest::keyClick(page->NaturalTrackBar(), Qt::Key_Left);
  Click(page->NaturalEnabled());
  EXPECT_FALSE(page->NaturalEnabled()->Checked());
  EXPECT_EQ(page->TimeValueLabel()->text(), QStringLiteral("6 分钟"));

  Click(page->Default());
  EXPECT_EQ(page->IntervalTrackBar()->value(), 60);
  EXPECT_EQ(page->TimeTrackBar()->value(), 5);
  EXPECT_EQ(page->NaturalTrackBar()->value(), 10);
  EXPECT_TRUE(page->NaturalEnabled()->Checked());
  EXPECT_EQ(page->TimeValueLabel()->text(), QStringLiteral("5 分钟"));

  Click(page->Execute());
  EXPECT_EQ(Form->Model().Plan(), (TYBCRestPlan{30, 55, 10, 60, 5, true, 10}));
  EXPECT_TRUE(Form->Model().TestDone());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_NE(Shown<TYBCOfficeMirrorMainForm>(), nullptr);
}

// Turning natural rest off stores false but keeps the slider's 15 minutes. The outcome is updated
// to the confirmed values too.
TEST_F(AdjustPlanTest, ExecuteStoresTheSlidersAndNaturalRestOffKeepsItsTime) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  QTest::keyClick(page->IntervalTrackBar(), Qt::Key_PageDown);  // 55
  QTest::keyClick(page->TimeTrackBar(), Qt::Key_Right);         // 6
  QTest::keyClick(page->NaturalTrackBar(), Qt::Key_PageUp);     // 15
  Click(page->NaturalEnabled());
  Click(page->Execute());
  EXPECT_EQ(Form->Model().Plan(), (TYBCRestPlan{30, 55, 10, 55, 6, false, 15}));
  EXPECT_EQ(Outcome(), (TTestOutcome{10, 20, 45, 0, 55, 6, false, 15})) << "the outcome holds what was confirmed";
}

// Short breaks start off, at 20 minutes and 20 seconds. Both sliders run from 10 to 60; the
// interval's PageUp adds five and the seconds' Left takes away one.
TEST_F(AdjustPlanTest, ShortBreaksAreSetOnTheSamePage) {
  auto* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->ShortBreaksEnabled()->Checked()) << "off, as the outcome has them";
  EXPECT_EQ(page->ShortBreakIntervalTrackBar()->minimum(), 10);
  EXPECT_EQ(page->ShortBreakIntervalTrackBar()->maximum(), 60);
  EXPECT_EQ(page->ShortBreakSecondsTrackBar()->minimum(), 10);
  EXPECT_EQ(page->ShortBreakSecondsTrackBar()->maximum(), 60);
  EXPECT_EQ(page->ShortBreakIntervalValueLabel()->text(), QStringLiteral("20 分钟"));
  EXPECT_EQ(page->ShortBreakSecondsValueLabel()->text(), QStringLiteral("20 秒"));
  Click(page->ShortBreaksEnabled());
  QTest::keyClick(page->ShortBreakIntervalTrackBar(), Qt::Key_PageUp);  // 25
  QTest::keyClick(page->ShortBreakSecondsTrackBar(), Qt::Key_Left);     // 19
  EXPECT_EQ(page->ShortBreakSecondsValueLabel()->text(), QStringLiteral("19 秒"));
  Click(page->Execute());
  EXPECT_EQ(Form->Model().ShortBreakPlan(), (TShortBreakPlan{true, 25, 19}));
}

// With a default outcome, as when the page is reached without a test, each slider shows its
// minimum: 30, 1 and 2.
TEST_F(AdjustPlanTest, ValuesOutsideTheSlidersRangesAreKeptWithinThem) {
  TYBCOfficeMainForm& form = Open();
  Outcome() = TTestOutcome{};  // the page reached without a test
  form.ShowPage(kAdjustPlanPage);
  auto* page = Shown<TYBCOfficeMirrorAdjustPlanForm>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->IntervalTrackBar()->value(), 30);
  EXPECT_EQ(page->TimeTrackBar()->value(), 1);
  EXPECT_EQ(page->NaturalTrackBar()->value(), 2);
  EXPECT_EQ(page->NaturalValueLabel()->text(), QStringLiteral("2 分钟"));
}

}  // namespace
}  // namespace office::test
