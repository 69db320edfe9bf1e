/*
 * Exercises the skinned elements against the test skin. Each test builds elements on a manager
 * attached to a form and drives them with synthetic enter, press, release, leave and click events.
 * It then checks their image names, geometry, picture pixels and the change notifications the
 * manager passes to OnChanged. The fixture gives each test a fresh manager and records every
 * OnChanged argument in FChanges, where nullptr marks a change not tied to one element. Tests that
 * need their own form, manager or pixel density build them locally instead.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QSlider>
#include <memory>
#include <vector>

#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_tab.h"
#include "test_skin.h"

// Receives the addresses the desktop services are asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Addresses in the order the desktop services hand them over, so a test can count opens and
  // check each address.
  QList<QUrl> Opened;
 public slots:
  // Must be a slot because the handler is registered and invoked by name; the moc include at the
  // end of the file provides its meta-object.
  void Open(const QUrl& url) { Opened.append(url); }
};

namespace {

class ElementsTest : public ::testing::Test {
 protected:
  // Runs once before any test of the suite, so the skin is in place before the first manager reads
  // it.
  static void SetUpTestSuite() { StartTestSkin(); }

  void SetUp() override {
    FManager = std::make_unique<TYBCSkinManager>(&FForm, QStringLiteral("TestForm"));
    // Runs once per test after the manager exists; the lambda captures this, which stays valid
    // because the fixture outlives its manager.
    FManager->OnChanged = [this](TYBCSkinImage* element) { FChanges.push_back(element); };
  }

  QWidget FForm;  // the form outlives its manager, as a skinned window's does
  std::unique_ptr<TYBCSkinManager> FManager;
  std::vector<TYBCSkinImage*> FChanges;
};

// The backdrop is made after the button but still becomes the form's first child, sizes the form
// to 300 x 200, and is the only element FindBackdrop returns while shown.
TEST_F(ElementsTest, BackdropGivesTheWindowItsSizeAndLiesBeneathTheOthers) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  auto* backdrop = new TYBCSkinBackground(FManager.get(), "Background");
  EXPECT_EQ(FForm.size(), QSize(300, 200));
  EXPECT_TRUE(backdrop->IsBackdrop());
  EXPECT_EQ(FForm.children().first(), backdrop);
  EXPECT_EQ(FManager->FindBackdrop(), backdrop);
  backdrop->hide();
  EXPECT_EQ(FManager->FindBackdrop(), nullptr) << "only a visible backdrop counts";
  EXPECT_EQ(button->objectName(), "Button");
  // The section is the form's name, a dot, then the element's name.
  EXPECT_EQ(button->Section(), "TestForm.Button");
}

// s1 to s3 follow the hover and press flags, and s4 overrides them while disabled; re-enabling
// shows the flags' image again, since the flags survived the disabled period.
TEST_F(ElementsTest, ButtonShowsTheStateOfItsFlagsAndImage4WheneverDisabled) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  EXPECT_EQ(button->ImageName(), "s1.png");
  EXPECT_EQ(button->pos(), QPoint(10, 10));
  EXPECT_EQ(button->size(), QSize(40, 20)) << "sized to its picture";
  SendEnter(button);
  EXPECT_EQ(button->ImageName(), "s2.png");
  EXPECT_TRUE(SendPress(button));
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(button->ImageName(), "s3.png");
  button->setEnabled(false);
  EXPECT_EQ(button->ImageName(), "s4.png") << "hovered and pressed, but disabled";
  EXPECT_EQ(button->Picture().pixelColor(0, 0), StateColor(4));
  button->setEnabled(true);
  EXPECT_EQ(button->ImageName(), "s3.png") << "back to the image of its flags";
  SendRelease(button);
  EXPECT_EQ(button->ImageName(), "s2.png");
  SendLeave(button);
  EXPECT_EQ(button->ImageName(), "s1.png");
  // A disabled parent leaves the button's own state alone.
  FForm.setEnabled(false);
  EXPECT_EQ(button->ImageName(), "s1.png");
}

// One state change updates the button and its linked image (l2 for state 2, at the linked
// element's own position) and yields exactly one OnChanged call with nullptr. A button without a
// linked image reports itself instead.
TEST_F(ElementsTest, LinkedImageTakesTheButtonsStateInOneRendering) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  auto* linked = new TYBCSkinImage(FManager.get(), "Linked");
  button->SetLinkedImage(linked);
  FChanges.clear();
  SendEnter(button);
  EXPECT_EQ(button->ImageName(), "s2.png");
  EXPECT_EQ(linked->ImageName(), "l2.png");
  EXPECT_EQ(linked->pos(), QPoint(100, 10));
  ASSERT_EQ(FChanges.size(), 1u);
  EXPECT_EQ(FChanges[0], nullptr);

  // A second button on the same section, with nothing linked to it.
  auto* alone = new TYBCSkinButton(FManager.get(), "Button");
  FChanges.clear();
  SendEnter(alone);
  ASSERT_EQ(FChanges.size(), 1u);
  EXPECT_EQ(FChanges[0], alone);
}

// With OnClick assigned, the close button calls it with itself as sender and the shown form stays
// visible; a press released outside the element at (-5, -5) is not counted as a click.
TEST_F(ElementsTest, ClickRunsTheAssignedEventInsteadOfTheBuiltInAction) {
  FForm.show();
  auto* close = new TYBCSkinCloseButton(FManager.get(), "Button");
  int clicks = 0;
  close->OnClick = [&](TYBCSkinImage* sender) {
    EXPECT_EQ(sender, close);
    ++clicks;
  };
  SendClick(close);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(FForm.isVisible());
  // A release outside the element is no click.
  SendPress(close);
  SendRelease(close, QPoint(-5, -5));
  EXPECT_EQ(clicks, 1);
}

// Counts closeEvent calls, so a real close can be told apart from a plain hide, which sends none.
class ClosingForm : public QWidget {
 public:
  int Closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    QWidget::closeEvent(event);
  }
};

// The close button goes through closeEvent, while the close-to-hide button hides the form without
// one.
TEST(CloseButtonsTest, CloseClosesTheWindowAndCloseToHideOnlyHidesIt) {
  StartTestSkin();
  ClosingForm form;
  TYBCSkinManager manager(&form, "TestForm");
  auto* close = new TYBCSkinCloseButton(&manager, "Button");
  // A name starting with "<" names the section directly, giving "Shared.Close" instead of a
  // section under "TestForm".
  auto* hide = new TYBCSkinCloseToHideButton(&manager, "<Shared.Close");
  EXPECT_EQ(hide->Section(), "Shared.Close");
  EXPECT_EQ(hide->ImageName(), "l1.png");
  form.show();
  SendClick(hide);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Closes, 0);
  form.show();
  SendClick(close);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Closes, 1);
}

// Tabs A to C share group 1 and D is alone in group 2. Selecting a tab unselects the group's old
// choice first, so the log reads "A-" before "B+". Tabs that were not selected report nothing, and
// re-clicking the selected tab reports nothing.
TEST_F(ElementsTest, TabsOfAGroupDeselectEachOtherAndReportInOrder) {
  std::vector<QString> log;
  auto makeTab = [&](const QString& name, int group) {
    auto* tab = new TYBCSkinTab(FManager.get(), "Tab");
    tab->setObjectName(name);
    tab->SetGroupIndex(group);
    tab->OnChange = [&log](TYBCSkinTab* sender) {
      log.push_back(sender->objectName() + (sender->Selected() ? "+" : "-"));
    };
    return tab;
  };
  TYBCSkinTab* a = makeTab("A", 1);
  TYBCSkinTab* b = makeTab("B", 1);
  makeTab("C", 1);
  TYBCSkinTab* d = makeTab("D", 2);
  d->SetSelected(true);
  log.clear();

  SendClick(a);
  EXPECT_EQ(log, std::vector<QString>({"A+"}));
  EXPECT_EQ(a->ImageName(), "s3.png");
  log.clear();
  SendClick(b);
  EXPECT_EQ(log, std::vector<QString>({"A-", "B+"})) << "the old choice first, unselected tabs never";
  EXPECT_EQ(a->ImageName(), "s1.png");
  EXPECT_TRUE(d->Selected()) << "another group is left alone";
  log.clear();
  SendClick(b);
  EXPECT_TRUE(log.empty()) << "clicking the selected tab changes nothing";
  EXPECT_TRUE(b->Selected());

  struct Case {
    bool hover;
    bool selected;
    const char* image;
  };
  // Images by state: s1 plain, s2 hovered, s3 selected, s4 hovered and selected.
  const Case cases[] = {
      {false, false, "s1.png"}, {true, false, "s2.png"}, {false, true, "s3.png"}, {true, true, "s4.png"}};
  for (const Case& c : cases) {
    auto* tab = new TYBCSkinTab(FManager.get(), "Tab");
    tab->SetGroupIndex(3);
    if (c.hover) SendEnter(tab);
    tab->SetSelected(c.selected);
    EXPECT_EQ(tab->ImageName(), c.image) << "hover " << c.hover << " selected " << c.selected;
    // Unselecting each tab after its check leaves group 3 with no selection, so the next tab's
    // SetSelected starts from the same state.
    tab->SetSelected(false);
  }
}

// Enabled boxes show s1 to s4 by hover and checked; the disabled, hovered cases show s5 when
// unchecked and s6 when checked.
TEST_F(ElementsTest, CheckBoxShowsItsStateAndAClickToggles) {
  struct Case {
    bool enabled;
    bool hover;
    bool checked;
    const char* image;
  };
  const Case cases[] = {
      {true, false, false, "s1.png"}, {true, true, false, "s2.png"},  {true, false, true, "s3.png"},
      {true, true, true, "s4.png"},   {false, true, false, "s5.png"}, {false, true, true, "s6.png"},
  };
  for (const Case& c : cases) {
    auto* box = new TYBCSkinCheckBox(FManager.get(), "Check");
    if (c.hover) SendEnter(box);
    box->SetChecked(c.checked);
    box->setEnabled(c.enabled);
    EXPECT_EQ(box->ImageName(), c.image) << "enabled " << c.enabled << " hover " << c.hover << " checked " << c.checked;
  }
  auto* box = new TYBCSkinCheckBox(FManager.get(), "Check");
  // The skin writes this element's position in hexadecimal, which the settings reader accepts.
  EXPECT_EQ(box->pos(), QPoint(16, 64)) << "hexadecimal positions";
  SendClick(box);
  EXPECT_TRUE(box->Checked());
  SendClick(box);
  EXPECT_FALSE(box->Checked());
}

// The bar is 240 wide and white; its 20-pixel red tiles fill x = 10..210 from y = 5.
int RedTiles(const TYBCSkinProgressBar* bar) {
  // Samples one pixel per 20-pixel tile at x = 10, 30, ..., 230, giving 12 samples. Only the 10
  // that start before PosRight (210) can be red, so a full bar counts 10.
  int tiles = 0;
  for (int x = 10; x < 240; x += 20) {
    if (bar->Picture().pixelColor(x, 6) == QColor(Qt::red)) ++tiles;
  }
  return tiles;
}

// Tiles = span * Position / Max / tile size, with span = PosRight - 10 = 200 and tiles 20 wide.
// Position 50 of 100 gives 200 * 50 / 100 / 20 = 5 tiles, covering x = 10..109. Position 9 gives
// 18 / 20 = 0. Position 150 is clamped to 100 and gives 10. SetMax(0) is ignored. Max 200 gives
// 100 / 20 = 5. Max 40 pulls the position down to 40, giving 200 / 20 = 10.
TEST_F(ElementsTest, ProgressBarFillsWholeTilesAndKeepsItsPositionWithinMax) {
  auto* bar = new TYBCSkinProgressBar(FManager.get(), "Bar");
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->PosRight(), 210);
  EXPECT_EQ(RedTiles(bar), 0);
  bar->SetPosition(50);
  EXPECT_EQ(RedTiles(bar), 5);
  EXPECT_EQ(bar->Picture().pixelColor(110, 6), QColor(Qt::white));
  EXPECT_EQ(bar->Picture().pixelColor(109, 6), QColor(Qt::red));
  EXPECT_EQ(bar->Picture().pixelColor(50, 4), QColor(Qt::white)) << "tiles start at PosTop";
  bar->SetPosition(9);
  EXPECT_EQ(RedTiles(bar), 0);
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(RedTiles(bar), 10);
  bar->SetMax(0);
  EXPECT_EQ(bar->Max(), 100);
  bar->SetMax(200);
  EXPECT_EQ(RedTiles(bar), 5);
  bar->SetMax(40);
  EXPECT_EQ(bar->Position(), 40) << "a lower maximum brings the position down";
  EXPECT_EQ(RedTiles(bar), 10);

  // Re-applying the skin starts again from the empty bar, not from the last drawing.
  bar->setEnabled(false);
  // With Max 40, position 4 gives 200 * 4 / 40 / 20 = 1 tile, so the 10 red tiles of the previous
  // drawing were cleared.
  bar->SetPosition(4);
  EXPECT_EQ(RedTiles(bar), 1);
}

// A zero tile size or a negative span gives 0 tiles. In the last case 4000000000 * 65535 / 65535 /
// 1 exceeds the int range and is clamped to INT32_MAX.
TEST(ProgressBarTilesTest, TileCountUsesIntegerDivisionsInOrder) {
  struct Case {
    int64_t span;
    int position;
    int max;
    int tile;
    int expected;
  };
  const Case cases[] = {
      {200, 50, 100, 20, 5}, {200, 9, 100, 20, 0},   {200, 95, 100, 20, 9},
      {200, 100, 100, 0, 0}, {-200, 50, 100, 20, 0}, {4000000000LL, 65535, 65535, 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TYBCSkinProgressBar::TileCount(c.span, c.position, c.max, c.tile), c.expected)
        << c.span << " " << c.position;
  }
}

// RightEdge's position is counted back from the right and bottom edges of the 300 x 200 backdrop,
// per the test's name.
TEST_F(ElementsTest, NegativePositionsCountFromTheParentsRightAndBottomEdges) {
  new TYBCSkinBackground(FManager.get(), "Background");  // 300 x 200
  auto* edge = new TYBCSkinImage(FManager.get(), "RightEdge");
  EXPECT_EQ(edge->pos(), QPoint(270, 180));

  auto* plain = new TYBCSkinImage(FManager.get(), "Plain");
  plain->move(33, 44);
  // A section with no Left or Top leaves the position the element already had.
  FManager->ApplyImageState(plain, "Image", true);
  EXPECT_EQ(plain->pos(), QPoint(33, 44)) << "no Left or Top: the designed position stays";

  auto* label = new QLabel("designed", &FForm);
  label->setGeometry(7, 9, 20, 12);
  // Only the values the section gives change the label's geometry, and a section that does not
  // exist changes nothing.
  FManager->ApplyGeometry(label, "NoLeft", false);
  EXPECT_EQ(label->geometry(), QRect(7, 180, 50, 12));
  FManager->ApplyGeometry(label, "Missing", false);
  EXPECT_EQ(label->geometry(), QRect(7, 180, 50, 12));
}

// BeginUpdate and EndUpdate nest like a counter. Changed calls and state changes inside the update
// are held back until the outermost EndUpdate, which reports once with nullptr. The extra
// EndUpdate does not push the count below zero, since the next Changed reports the button at once.
TEST_F(ElementsTest, NestedUpdatesFireOneChangeWithNoElement) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  FChanges.clear();
  FManager->BeginUpdate();
  FManager->BeginUpdate();
  FManager->Changed(button);
  SendEnter(button);
  FManager->EndUpdate();
  FManager->Changed(button);
  EXPECT_TRUE(FChanges.empty());
  FManager->EndUpdate();
  ASSERT_EQ(FChanges.size(), 1u);
  EXPECT_EQ(FChanges[0], nullptr);
  FManager->EndUpdate();
  EXPECT_EQ(FChanges.size(), 1u) << "an unmatched EndUpdate does nothing";
  FManager->Changed(button);
  ASSERT_EQ(FChanges.size(), 2u);
  EXPECT_EQ(FChanges[1], button);
}

// At 120 pixels per inch, designed values are scaled by 96/120 and rounded down in these cases. A
// 12-point font becomes 9 (9.6), (50, 25) becomes (40, 20), and the slider's 40, 200 and 20 become
// 32, 160 and 16. AdjustLabel also turns off background filling and leaves a label that uses its
// parent's font alone.
TEST(DisplayScalingTest, At120PixelsPerInchDesignedSizesAreScaledBack) {
  StartTestSkin();
  QWidget form;
  TYBCSkinManager manager(&form, "TestForm", 120);
  EXPECT_EQ(manager.PixelsPerInch(), 120);

  auto* own = new QLabel("own font", &form);
  QFont font = own->font();
  font.setPointSize(12);
  own->setFont(font);
  own->move(50, 25);
  own->setAutoFillBackground(true);
  manager.AdjustLabel(own);
  EXPECT_EQ(own->font().pointSize(), 9);
  EXPECT_EQ(own->pos(), QPoint(40, 20));
  EXPECT_FALSE(own->autoFillBackground());

  const int parentSize = form.font().pointSize();
  auto* inherited = new QLabel("parent's font", &form);
  manager.AdjustLabel(inherited);
  EXPECT_EQ(inherited->font().pointSize(), parentSize) << "a label with its parent's font keeps it";

  auto* slider = new QSlider(&form);
  slider->setGeometry(40, 40, 200, 20);
  manager.AdjustTrackBar(slider);
  EXPECT_EQ(slider->geometry(), QRect(32, 32, 160, 16));

  // The skin label's 9-point font is scaled to 7 (7.2), but its skin position stays unscaled.
  auto* skinLabel = new TYBCSkinLabel(&manager, "Label", "text");
  EXPECT_EQ(skinLabel->font().pointSize(), 7) << "9 points scaled back";
  EXPECT_EQ(skinLabel->geometry(), QRect(10, 120, 80, 16)) << "skin positions are not scaled";

  // At 96 pixels per inch the factor is 1, so font and position stay as designed.
  TYBCSkinManager at96(&form, "TestForm", 96);
  auto* unchanged = new QLabel("x", &form);
  unchanged->setFont(font);
  unchanged->move(50, 25);
  at96.AdjustLabel(unchanged);
  EXPECT_EQ(unchanged->font().pointSize(), 12);
  EXPECT_EQ(unchanged->pos(), QPoint(50, 25));
}

// Buttons and hyperlinks block dragging over their half-open rectangles; the button covers x
// 10..49 and y 10..29, so (50, 20) is a drag point. Points over only the backdrop, a label or a
// bar are drag points, and a hidden button blocks nothing.
TEST_F(ElementsTest, DragPointsAvoidButtonsAndHyperlinksButNotTheBackdropLabelsOrBars) {
  auto* backdrop = new TYBCSkinBackground(FManager.get(), "Background");
  auto* button = new TYBCSkinButton(FManager.get(), "Button");                                     // 10,10 40x20
  auto* link = new TYBCSkinHyperlinkLabel(FManager.get(), "Link", Qt::red, Qt::blue, "", "link");  // 100,120 80x16
  auto* label = new TYBCSkinLabel(FManager.get(), "Label", "label");                               // 10,120 80x16
  auto* bar = new TYBCSkinProgressBar(FManager.get(), "Bar");                                      // 20,150 240x20
  EXPECT_FALSE(FManager->IsDragPoint(QPoint(30, 20)));
  EXPECT_FALSE(FManager->IsDragPoint(QPoint(10, 10)));
  EXPECT_TRUE(FManager->IsDragPoint(QPoint(50, 20))) << "bounds are half-open";
  EXPECT_FALSE(FManager->IsDragPoint(QPoint(140, 128)));
  EXPECT_TRUE(FManager->IsDragPoint(QPoint(280, 100)));
  EXPECT_TRUE(FManager->IsDragPoint(QPoint(50, 128)));
  EXPECT_TRUE(FManager->IsDragPoint(QPoint(100, 160)));
  button->hide();
  EXPECT_TRUE(FManager->IsDragPoint(QPoint(30, 20))) << "a hidden button drags";

  // Presses at drag points go on to the window; elsewhere the element takes them.
  EXPECT_FALSE(SendPress(backdrop, QPoint(280, 100)));
  EXPECT_FALSE(SendPress(label));
  EXPECT_FALSE(SendPress(bar));
  EXPECT_TRUE(SendPress(link));
  button->show();
  EXPECT_TRUE(SendPress(button));
}

// Each visible label change reports once, with nullptr: new text, font colour, move, hide and
// show. Setting the same text again, or text on a hidden label, reports nothing.
TEST_F(ElementsTest, LabelsAndElementsReportVisibleChangesToTheirManager) {
  FForm.show();
  auto* label = new TYBCSkinLabel(FManager.get(), "Label", "before");
  EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
  EXPECT_EQ(label->font().pointSize(), 9);
  EXPECT_FALSE(label->autoFillBackground());
  FChanges.clear();
  label->setText("before");
  EXPECT_TRUE(FChanges.empty());
  label->setText("after");
  EXPECT_EQ(FChanges.size(), 1u);
  label->SetFontColor(Qt::darkGreen);
  EXPECT_EQ(FChanges.size(), 2u);
  label->move(11, 120);
  EXPECT_EQ(FChanges.size(), 3u);
  label->hide();
  EXPECT_EQ(FChanges.size(), 4u);
  label->setText("hidden");
  EXPECT_EQ(FChanges.size(), 4u) << "text of a hidden label is no visible change";
  label->show();
  EXPECT_EQ(FChanges.size(), 5u);
  for (TYBCSkinImage* element : FChanges) EXPECT_EQ(element, nullptr);

  // A button reports itself once each for a move, a new state picture and hiding.
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  FChanges.clear();
  button->move(12, 10);
  button->setEnabled(false);  // a new state picture
  button->hide();
  EXPECT_EQ(FChanges, std::vector<TYBCSkinImage*>({button, button, button}));

  // A label with an empty element name is sized to its text's size hint.
  auto* sized = new TYBCSkinLabel(FManager.get(), "", "a caption");
  EXPECT_EQ(sized->size(), sized->sizeHint()) << "without an element it takes its text's size";
}

// Registering the "ybctest" scheme sends opened addresses to the recorder instead of a real
// handler.
TEST_F(ElementsTest, HyperlinkTakesItsColoursUnderTheMouseAndOpensItsUrl) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("ybctest", &recorder, "Open");
  const QColor hover(199, 118, 29);
  const QColor normal(182, 161, 97);
  auto* link = new TYBCSkinHyperlinkLabel(FManager.get(), "Link", hover, normal, "ybctest://home/help", "澄石工作室");
  // The link shows its normal colour with a pointing-hand cursor, and takes its hover colour under
  // the mouse; each colour change reports once to the manager.
  EXPECT_EQ(link->FontColor(), normal);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  FChanges.clear();
  SendEnter(link);
  EXPECT_EQ(link->FontColor(), hover);
  EXPECT_EQ(FChanges.size(), 1u);
  SendLeave(link);
  EXPECT_EQ(link->FontColor(), normal);
  EXPECT_EQ(FChanges.size(), 2u);
  SendClick(link);
  ASSERT_EQ(recorder.Opened.size(), 1);
  EXPECT_EQ(recorder.Opened[0], QUrl("ybctest://home/help"));

  // An empty address opens nothing; an assigned OnClick runs instead of opening the address.
  link->SetUrl("");
  SendClick(link);
  EXPECT_EQ(recorder.Opened.size(), 1) << "an empty address opens nothing";
  link->SetUrl("ybctest://home/other");
  int clicks = 0;
  link->OnClick = [&](TYBCSkinLabel*) { ++clicks; };
  SendClick(link);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(recorder.Opened.size(), 1) << "an assigned click replaces opening the address";
  // The recorder is local, so the handler is removed before it is destroyed.
  QDesktopServices::unsetUrlHandler("ybctest");
}

// Elements() holds the button but not the label, and a deleted button leaves it.
TEST_F(ElementsTest, ElementsOutlivingTheirManagerStopNotifyingIt) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  auto* label = new TYBCSkinLabel(FManager.get(), "Label", "x");
  EXPECT_EQ(FManager->Elements().size(), 1u);
  auto* second = new TYBCSkinButton(FManager.get(), "Button");
  delete second;
  EXPECT_EQ(FManager->Elements().size(), 1u) << "a destroyed element unregisters";
  // Destroying the manager clears Manager() on its surviving elements. Later enter events and text
  // changes no longer notify it, and the button's picture stays at s1.
  FManager.reset();
  EXPECT_EQ(button->Manager(), nullptr);
  EXPECT_EQ(label->Manager(), nullptr);
  SendEnter(button);
  label->setText("y");
  EXPECT_EQ(button->ImageName(), "s1.png");
}

}  // namespace

#include "elements_test.moc"
