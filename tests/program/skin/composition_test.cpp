/*
 * These tests check how TYBCSkinManager composes a form's skin elements into one layered image,
 * and how TYBCAppEvents turns timer ticks into refresh requests. Each CompositionTest builds a
 * fresh manager over a bare QWidget with the "Compose" sections of the test skin and a backdrop.
 * Elements are created on the manager, and BuildLayeredImage is then read pixel by pixel against
 * the geometry described above the fixture. LayeredModeTest covers a child widget and a backdrop
 * without alpha. AppEventsTest checks that only ticks of plain object timers inside the active
 * window post kRefreshMirrorEvent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "skin/app_events.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_unit.h"
#include "test_skin.h"

namespace {

// The composition backdrop is 40 x 20: x < 20 opaque blue; x >= 20 transparent above y = 10
// and half-transparent white below. "Red" (30 x 20, opaque) lies at (5, 0); "Green"
// (10 x 10, half-transparent) at (0, 0).
class CompositionTest : public ::testing::Test {
 protected:
  // The test skin is started once for the suite.
  static void SetUpTestSuite() { StartTestSkin(); }

  void SetUp() override {
    // FManager is declared after FForm, so it is destroyed first and never outlives the widget it
    // manages.
    FManager = std::make_unique<TYBCSkinManager>(&FForm, QStringLiteral("Compose"));
    // The pointer is kept so that NoVisibleBackdropNoImage can hide the backdrop.
    FBackdrop = new TYBCSkinBackground(FManager.get(), "Background");
  }

  QWidget FForm;
  std::unique_ptr<TYBCSkinManager> FManager;
  TYBCSkinBackground* FBackdrop = nullptr;
};

TEST_F(CompositionTest, ElementsChangeOnlyTheColourChannelsAndKeepTheBackdropsAlpha) {
  new TYBCSkinImage(FManager.get(), "Red");
  new TYBCSkinImage(FManager.get(), "Green");
  const QImage image = Plain(FManager->BuildLayeredImage());
  ASSERT_EQ(image.size(), QSize(40, 20));
  // At x = 2 Red has not begun (it starts at x = 5), so only the opaque blue half shows.
  EXPECT_EQ(image.pixel(2, 15), qRgba(0, 0, 255, 255)) << "backdrop alone";
  EXPECT_EQ(image.pixel(10, 15), qRgba(255, 0, 0, 255)) << "opaque element over opaque backdrop";
  // Red covers x from 5 to 34, yet here the backdrop is transparent above y = 10, so the opaque
  // element leaves the pixel at alpha 0.
  EXPECT_EQ(image.pixel(25, 5), qRgba(0, 0, 0, 0)) << "nothing shows where the backdrop is transparent";
  EXPECT_EQ(image.pixel(34, 5), qRgba(0, 0, 0, 0));
  const QColor half = image.pixelColor(25, 15);
  // Red over half-transparent white takes Red's colour but keeps the backdrop's alpha of 128.
  EXPECT_EQ(half.alpha(), 128) << "alpha kept from the backdrop";
  EXPECT_GE(half.red(), 250);
  EXPECT_LE(half.green(), 3);
  // x = 36 lies beyond Red's right edge at 5 + 30 = 35.
  EXPECT_EQ(image.pixel(36, 15), qRgba(255, 255, 255, 128)) << "outside the element the backdrop stays";
  // The half-transparent element, created last, blends with what lies beneath it.
  const QColor blended = image.pixelColor(7, 5);
  EXPECT_EQ(blended.alpha(), 255);
  EXPECT_NEAR(blended.red(), 127, 2);
  EXPECT_NEAR(blended.green(), 128, 2);
  EXPECT_EQ(blended.blue(), 0);
  const QColor overBlue = image.pixelColor(2, 5);
  EXPECT_NEAR(overBlue.green(), 128, 2);
  EXPECT_NEAR(overBlue.blue(), 127, 2);
}

TEST_F(CompositionTest, HiddenAndWindowedControlsAreLeftOutAndLabelsArePaintedIn) {
  auto* hidden = new TYBCSkinImage(FManager.get(), "Red");
  // A visible Red would turn (10, 15) red, so the blue found there shows the hidden element is
  // skipped.
  hidden->hide();
  // A filled native-style edit over the whole form must not paint into the composed image either.
  auto* edit = new QLineEdit(&FForm);
  edit->setGeometry(0, 0, 40, 20);
  edit->setAutoFillBackground(true);
  QImage image = Plain(FManager->BuildLayeredImage());
  EXPECT_EQ(image.pixel(10, 15), qRgba(0, 0, 255, 255));
  delete edit;

  // The label text is painted white at 20 pixels, so it stands out against the blue half, whose
  // red channel is 0.
  auto* label = new TYBCSkinLabel(FManager.get(), "Label", QStringLiteral("████████"));
  label->SetFontColor(Qt::white);
  QFont font = label->font();
  font.setPixelSize(20);
  label->setFont(font);
  image = Plain(FManager->BuildLayeredImage());
  int whiteOverBlue = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Even the label's text gets no alpha where the backdrop is transparent.
      if (x >= 20 && y < 10) {
        EXPECT_EQ(c.alpha(), 0) << x << "," << y;
      }
      // Any pixel with red above 200 on the blue side can only come from the white text.
      if (x < 20 && c.red() > 200) ++whiteOverBlue;
    }
  }
  EXPECT_GT(whiteOverBlue, 20) << "the label's text is in the image";
}

TEST_F(CompositionTest, NoVisibleBackdropNoImage) {
  FBackdrop->hide();
  EXPECT_TRUE(FManager->BuildLayeredImage().isNull());
}

TEST_F(CompositionTest, LayeredWindowShowsTheComposedImageAndFollowsItsSize) {
  auto* button = new TYBCSkinButton(FManager.get(), "Button");
  FForm.resize(100, 100);
  // On a top-level form, EnableLayered switches to layered mode, makes the form frameless and
  // translucent, and installs the application event hook.
  FManager->EnableLayered();
  EXPECT_EQ(FManager->LayerMode(), TYBCLayerMode::Layered);
  EXPECT_TRUE(FForm.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(FForm.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(ybc::SkinUnit().HasAppEvents());
  // The form was resized to 100 x 100 just before, and the 40 x 20 backdrop overrides that size.
  EXPECT_EQ(FForm.size(), QSize(40, 20)) << "the window takes the image's size";
  FForm.show();
  EXPECT_EQ(button->internalWinId(), 0u) << "elements stay lightweight widgets";
  EXPECT_FALSE(button->testAttribute(Qt::WA_NativeWindow));
  const QImage shown = FManager->LayeredImage();
  // The shown image matches a fresh build once both are in the same format.
  EXPECT_EQ(shown, FManager->BuildLayeredImage().convertToFormat(shown.format()));
  const QImage grabbed = FForm.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // A grab of the window equals the composed image, so children paint into that image and never
  // over it.
  EXPECT_EQ(grabbed, Plain(shown)) << "children paint into the image, never over it";

  // A change of state re-composes at once.
  SendEnter(button);
  // After SendEnter the shown image matches a fresh build straight away, with no event pumping in
  // between.
  EXPECT_EQ(Plain(FManager->LayeredImage()).pixel(10, 15), qRgba(0, 0, 255, 255));
  EXPECT_EQ(Plain(FManager->LayeredImage()).pixel(10, 5), Plain(FManager->BuildLayeredImage()).pixel(10, 5));
  EXPECT_NEAR(Plain(FManager->LayeredImage()).pixelColor(10, 5).green(), 128, 2);
  // Calling EnableLayered a second time leaves the form in layered mode.
  FManager->EnableLayered();
  EXPECT_EQ(FManager->LayerMode(), TYBCLayerMode::Layered);
}

TEST(LayeredModeTest, AChildWidgetStaysPlainAndABackdropWithoutAlphaIsColourKeyed) {
  StartTestSkin();
  QWidget host;
  auto* child = new QWidget(&host);
  TYBCSkinManager childManager(child, "Keyed");
  // A manager on a child widget ignores the request and stays plain.
  childManager.EnableLayered();
  EXPECT_EQ(childManager.LayerMode(), TYBCLayerMode::Plain);

  QWidget form;
  TYBCSkinManager manager(&form, "Keyed");
  new TYBCSkinBackground(&manager, "Background");
  // The "Keyed" backdrop has no alpha, so layered mode must derive its transparency from colour:
  // the two probed corners become transparent while (10, 10) stays opaque.
  EXPECT_FALSE(manager.BuildLayeredImage().hasAlphaChannel());
  manager.EnableLayered();
  const QImage shown = Plain(manager.LayeredImage());
  EXPECT_EQ(qAlpha(shown.pixel(0, 19)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(2, 2)), 0);
  EXPECT_EQ(shown.pixel(10, 10), qRgba(255, 255, 0, 255));
}

// Counts the refresh requests a window receives.
class RefreshCounter : public QWidget {
 public:
  int Refreshes = 0;

 protected:
  bool event(QEvent* event) override {
    // Counts the refresh request and still passes the event to QWidget.
    if (event->type() == ybc::kRefreshMirrorEvent) ++Refreshes;
    return QWidget::event(event);
  }
};

// Ticks like a caret blink: a timer of an object inside a window, not a QTimer.
class Blinker : public QObject {
 public:
  // A QObject timer with 5 ms ticks, which the hook must tell apart from a QTimer.
  explicit Blinker(QObject* parent) : QObject(parent) { startTimer(5); }

 protected:
  // The handler is empty; only the tick's arrival matters to the hook.
  void timerEvent(QTimerEvent*) override {}
};

// Pumps events for a fixed time in 5 ms slices, so ticks can arrive during the wait.
void Pump(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pumps until done holds, bounded so that a broken hook fails instead of hanging.
template <class Pred>
bool PumpUntil(Pred done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // done is checked once more, so a condition that comes true at the time limit still passes.
  return done();
}

TEST(AppEventsTest, TimerTicksInsideTheActiveWindowBecomeOneRefreshAtATime) {
  // The hook is live only for the scope of this test.
  TYBCAppEvents hook;
  RefreshCounter page;
  page.resize(50, 50);
  page.show();
  page.activateWindow();
  // Both calls are made and then checked, so the test does not go on without an active window.
  QApplication::setActiveWindow(&page);
  ASSERT_EQ(QApplication::activeWindow(), &page);

  RefreshCounter other;
  // Neither the QTimer in the active window nor the Blinker in the inactive window may cause a
  // refresh during the roughly 12 ticks of the 60 ms wait.
  auto* programTimer = new QTimer(&page);
  programTimer->start(5);
  new Blinker(&other);
  Pump(60);
  EXPECT_EQ(page.Refreshes, 0) << "the program's own timers and other windows' ticks post nothing";

  auto* caret = new QWidget(&page);
  // The blinker's object sits inside the active window, under a child widget, as a caret would.
  auto* blinker = new Blinker(caret);
  EXPECT_TRUE(PumpUntil([&] { return page.Refreshes >= 3; })) << "one refresh after another, as ticks come";
  EXPECT_EQ(other.Refreshes, 0);
  // Deleting the blinker stops its timer, so the count must stay the same over the next 30 ms.
  delete blinker;
  const int refreshes = page.Refreshes;
  Pump(30);
  EXPECT_EQ(page.Refreshes, refreshes) << "no ticks, no refreshes";
}

}  // namespace
