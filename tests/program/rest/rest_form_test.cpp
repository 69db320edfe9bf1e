/*
 * Tests the full-screen rest form and its helpers: how it covers the screens with darkened
 * pictures, the countdown and the rule that the stop button waits out the first minute, the layout
 * of the count, its picture and the exercise buttons, the exercise views, how exercises are
 * counted by their durations, and that hotkeys and the screen-saver suspension are released
 * however the screen ends. Most tests call ShowRest through the fixture's Modal, whose script runs
 * inside the modal loop and must itself end the rest, by ticking past its length, clicking, Finish
 * or StopFlash, or the call never returns. Seconds advance only through Tick, which calls
 * RestTimerTimer directly. The traces show Elapsed is 1 before any tick and Remaining equals
 * length + 1 - Elapsed.
 */
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <chrono>

#include "core_application.h"
#include "rest/rest_cover_form.h"
#include "rest/rest_form.h"
#include "rest/screen_picture.h"
#include "rest_fixture.h"
#include "skin/picture_control.h"
#include "skin/skin_button.h"

namespace office::test {
namespace {

using namespace std::chrono_literals;

// A short tone as a WAV file: the audio player reads the content, whatever the name says.
QByteArray ToneWave(int milliseconds) {
  // 8-bit mono PCM at 8000 Hz takes one byte per sample, so 300 ms gives 8000 * 300 / 1000 = 2400
  // samples and 2400 data bytes.
  const int rate = 8000;
  const int samples = rate * milliseconds / 1000;
  QByteArray wave;
  const auto u32 = [&](uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    wave.append(bytes, 4);
  };
  const auto u16 = [&](uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    wave.append(bytes, 2);
  };
  wave.append("RIFF");
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
  // of the data header make 36, plus the samples, so 2436 for 300 ms.
  u32(36 + samples);
  wave.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // The byte rate equals the sample rate because each mono 8-bit sample is one byte; the next two
  // fields are the block align of 1 and 8 bits per sample.
  u32(rate);
  u16(1);
  u16(8);
  wave.append("data");
  u32(samples);
  // Unsigned 8-bit PCM is silent at 128; the level alternates between 168 and 88 every 8 samples,
  // a square wave of 16 samples, 500 Hz at this rate.
  for (int i = 0; i < samples; ++i) wave.append(char(128 + ((i / 8) % 2 ? 40 : -40)));
  return wave;
}

// A left click on the middle of a control, as the mouse makes it.
void Click(QWidget* control) {
  // The point is local to the control; the global position comes from mapToGlobal so both
  // coordinates agree.
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The press carries the left button in its buttons state and the release carries none, as a
    // real click does; sendEvent delivers each one synchronously.
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
  }
}

// Its size and colour are checked again once the neck animation shows it: 40 x 30, with (10, 120,
// 200) at pixel (5, 5).
QImage NeckPicture() {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(10, 120, 200));
  return picture;
}

// Adds media files to the program folder and manual ticking to the shared rest fixture.
class RestFormTest : public RestTest {
 protected:
  // The eye track has the name of an MP3 file but WAV content; both animations are the same PNG,
  // so any frame can be checked against NeckPicture.
  void WriteAllMedia() {
    WriteFile(QStringLiteral("Exercise/Eye.mp3"), ToneWave(300));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    NeckPicture().save(&buffer, "PNG");
    WriteFile(QStringLiteral("Exercise/Neck.png"), png);
    WriteFile(QStringLiteral("Exercise/Hand.png"), png);
  }
  // Each call is one second of the rest, since the fixture's hour-long SecondMs keeps the form's
  // own timer from firing during a test.
  static void Tick(TYBCOfficeRestForm& form, int times) {
    // From Elapsed 5, TickTo(form, 10) ticks five times; a target at or below Elapsed gives a
    // count of zero or less, so nothing ticks.
    for (int i = 0; i < times; ++i) form.RestTimerTimer();
  }
  // Counts up to the given second of the screen.
  static void TickTo(TYBCOfficeRestForm& form, int elapsed) { Tick(form, elapsed - form.Elapsed()); }
};

TEST_F(RestFormTest, CoversThePrimaryScreenOverItsDarkenedPictureAndEveryOtherScreenWithACover) {
  // A 16 x 16 orange capture, smaller than the primary screen, so the picture has both a captured
  // area and an area beyond it.
  Capture.fill(QColor(255, 100, 0));
  TYBCOfficeRestForm form(Context, Controller);
  QScreen* primary = QGuiApplication::primaryScreen();
  EXPECT_EQ(form.geometry(), primary->geometry());
  ASSERT_EQ(form.ScreenImage()->geometry(), form.rect());
  // Black at alpha 230 over the desktop: a tenth of its brightness shows through.
  const QColor dimmed = form.ScreenImage()->Picture().pixelColor(5, 5);
  // (255 - 230) / 255 of each channel remains: 255 * 25 / 255 = 25 red and 100 * 25 / 255 ≈ 10
  // green, with a tolerance of 1 for rounding.
  EXPECT_NEAR(dimmed.red(), 25, 1);
  EXPECT_NEAR(dimmed.green(), 10, 1);
  EXPECT_EQ(dimmed.blue(), 0);
  EXPECT_EQ(form.ScreenImage()->Picture().pixelColor(1900, 1000), QColor(0, 0, 0))
      << "beyond a smaller capture the picture is black";

  // The expectations need a second screen at x 1920 of 1024 x 768, which alone gets a cover; the
  // primary screen is the form itself.
  const auto covers = form.Covers();
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers[0]->CoveredScreen(), QGuiApplication::screens().at(1));
  EXPECT_EQ(covers[0]->geometry(), QRect(1920, 0, 1024, 768));
  EXPECT_EQ(covers[0]->ScreenImage()->Picture().size(), QSize(1024, 768));
  // The same orange capture serves every screen, so the cover's pixel matches the form's dimmed
  // one.
  EXPECT_EQ(covers[0]->grab().toImage().pixelColor(5, 5), dimmed) << "the cover shows its darkened picture";
  EXPECT_EQ(form.grab().toImage().pixelColor(5, 5), dimmed);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(covers[0]->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(RestFormTest, AScreenThatCannotBeReadGetsACalmPictureOfItsOwnNeverBlack) {
  // Both an empty image and a fully black grab count as unreadable and must lead to the same
  // replacement picture at the size of the primary screen.
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "an empty grab" : "a black grab");
    if (empty) {
      Capture = QImage();
    } else {
      Capture = QImage(1920, 1080, QImage::Format_RGB32);
      Capture.fill(Qt::black);
    }
    TYBCOfficeRestForm form(Context, Controller);
    const QImage picture = form.ScreenImage()->Picture();
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    // Rows 2, 540 and 1077 sample near the top, the middle and near the bottom of the 1080 lines.
    const QColor top = picture.pixelColor(960, 2);
    const QColor middle = picture.pixelColor(960, 540);
    const QColor bottom = picture.pixelColor(960, 1077);
    for (const QColor& colour : {top, middle, bottom}) {
      EXPECT_GT(colour.green(), 10) << "not black";
      // qGray below 60 keeps the picture dim, while green above 10 keeps it from being black.
      EXPECT_LT(qGray(colour.rgb()), 60) << "dark enough to rest the eyes";
      EXPECT_GE(colour.green(), colour.red()) << "the skin's green";
    }
    EXPECT_NE(top, bottom) << "a soft gradient";
    EXPECT_EQ(form.Covers()[0]->ScreenImage()->Picture().pixelColor(5, 5).green() > 10, true);
  }
}

TEST(ScreenPicture, TheDesktopIsBlurredBeforeItIsDarkened) {
  // Black and white columns four pixels wide: text-like detail.
  QImage stripes(256, 64, QImage::Format_RGB32);
  for (int x = 0; x < stripes.width(); ++x) {
    for (int y = 0; y < stripes.height(); ++y)
      stripes.setPixel(x, y, (x / 4) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  }
  const QImage blurred = BlurredPicture(stripes);
  ASSERT_EQ(blurred.size(), stripes.size());
  int lowest = 255;
  int highest = 0;
  // Columns 16 to 239 of the middle row keep away from the left and right edges, where the blur
  // works with fewer neighbours.
  for (int x = 16; x < 240; ++x) {
    lowest = std::min(lowest, qGray(blurred.pixel(x, 32)));
    highest = std::max(highest, qGray(blurred.pixel(x, 32)));
  }
  EXPECT_LT(highest - lowest, 40) << "the detail is gone";
  // Half black and half white average about 127, so a blur that keeps brightness lands there,
  // within 25.
  EXPECT_NEAR((highest + lowest) / 2, 127, 25) << "its brightness stays";
  const QImage dimmed = DimmedPicture(stripes, stripes.size());
  // Darkened to a tenth, 127 becomes 12 by integer division, within 4.
  EXPECT_NEAR(qGray(dimmed.pixel(128, 32)), 127 / 10, 4) << "then darkened to a tenth";
  EXPECT_FALSE(ShowsNothing(stripes));
  QImage transparent(8, 8, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  EXPECT_TRUE(ShowsNothing(transparent));
}

TEST_F(RestFormTest, WindowsThatComeUpOrTakeTheFocusDuringTheRestGoBehindIt) {
  std::function<void()> mapped;
  // The callback the form registers is kept so the test can report a newly mapped window; the
  // returned Watch goes to the form.
  Context.WatchWindowsMapped = [&](std::function<void()> onMapped) -> std::unique_ptr<platform::Watch> {
    mapped = std::move(onMapped);
    return std::make_unique<platform::Watch>();
  };
  TYBCOfficeRestForm form(Context, Controller);
  ASSERT_TRUE(mapped);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          Activated.clear();
          // A window that appears during the rest makes the form ask the context to activate its
          // own window handle.
          mapped();
          EXPECT_EQ(Activated, std::vector<uintptr_t>{uintptr_t(form.winId())})
              << "the rest screen takes the focus back";
          // Another window takes the focus: the rest screen takes it back after a moment.
          form.activateWindow();
          // Waits up to 30 seconds for the window system to make the form active before testing
          // that another window loses the focus to it.
          ASSERT_TRUE(ybc::test::PumpUntil([&] { return form.isActiveWindow(); }, 30s));
          Activated.clear();
          QWidget other;
          other.show();
          other.activateWindow();
          // The form's request comes asynchronously after the other window is activated, so the
          // test pumps events until ActivateWindow was called.
          EXPECT_TRUE(ybc::test::PumpUntil([&] { return !Activated.empty(); }, 30s));
          EXPECT_EQ(Activated.front(), uintptr_t(form.winId()));
          // 301 is the first Elapsed at which 300 seconds reach zero, which ends the modal call.
          TickTo(form, 301);
        });
  Activated.clear();
  ASSERT_FALSE(mapped == nullptr);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(Activated.empty()) << "after the rest nothing is brought forward";
}

TEST_F(RestFormTest, FiveMinutesCountDownAndStopRestOpensAfterTheFirstMinuteWithResultEleven) {
  TYBCOfficeRestForm form(Context, Controller);
  // The hotkeys are prohibited and the screen saver suspended when the form is built, before
  // ShowRest.
  EXPECT_EQ(Hotkeys, std::vector<bool>{true});
  EXPECT_EQ(Suspended, 1);
  const int result =
      Modal([&] { return form.ShowRest(300); },
            [&] {
              EXPECT_TRUE(form.isVisible());
              EXPECT_TRUE(form.isFullScreen());
              EXPECT_EQ(form.InfoLabel()->text(), QStringLiteral("05:00"));
              EXPECT_EQ(form.CountFamily(), QStringLiteral("LcdD")) << "no font file here";
              EXPECT_TRUE(form.Covers().at(0)->isVisible());
              EXPECT_EQ(form.Covers().at(0)->CountLabel()->text(), QStringLiteral("05:00"));
              EXPECT_FALSE(form.StopRestButton()->isEnabled());
              // At Elapsed 1 the stop label shows 61 - 1 = 60 seconds; it reaches 00:01 at Elapsed
              // 60.
              EXPECT_EQ(form.StopRestLabel()->text(), QStringLiteral("01:00"));

              Tick(form, 1);
              EXPECT_EQ(form.Elapsed(), 2);
              EXPECT_EQ(form.InfoLabel()->text(), QStringLiteral("04:59"));
              EXPECT_EQ(form.Covers().at(0)->CountLabel()->text(), QStringLiteral("04:59"));
              EXPECT_EQ(form.StopRestLabel()->text(), QStringLiteral("00:59"));
              // The first tick, at Elapsed 1, finds the offscreen form not active, so it asks for
              // activation once.
              EXPECT_EQ(Activated, std::vector<uintptr_t>{form.winId()})
                  << "not in front at the first second, it is brought there";

              TickTo(form, 60);
              EXPECT_EQ(form.StopRestLabel()->text(), QStringLiteral("00:01"));
              EXPECT_FALSE(form.StopRestButton()->isEnabled());
              // The count sits between the hourglass and the button.
              EXPECT_EQ(form.StopRestLabel()->x() + form.StopRestLabel()->width(), form.StopRestButton()->x() - 8);
              EXPECT_EQ(form.RestStopImage()->x() + form.RestStopImage()->width() + 8, form.StopRestLabel()->x());

              Tick(form, 1);
              EXPECT_EQ(form.Elapsed(), 61);
              // At Elapsed 61 the minute is over: 301 - 61 = 240 seconds, 04:00, remain, and the
              // stop button is usable.
              EXPECT_TRUE(form.StopRestButton()->isEnabled());
              EXPECT_TRUE(form.StopRestLabel()->isHidden());
              EXPECT_TRUE(form.RestStopImage()->isHidden()) << "no hourglass without its count";
              EXPECT_EQ(form.InfoLabel()->text(), QStringLiteral("04:00"));
              EXPECT_EQ(Hotkeys, std::vector<bool>{true}) << "blocked while the screen is up";
              Click(form.StopRestButton());
            });
  EXPECT_EQ(result, TYBCOfficeRestForm::kStoppedByUser);
  // Stopping releases the hotkeys and destroys the suspension, taking the alive count back to 0,
  // and stops the timer; no exercise ran, so none is counted.
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
  EXPECT_EQ(Suspended, 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.RestTimer().isActive());
  EXPECT_EQ(Controller.Exercises, 0);
}

TEST_F(RestFormTest, ClosesByItselfWhenTheCountReachesZeroWithTheOrdinaryResult) {
  // With a 1 ms second the form's real timer runs, so ShowRest returns on its own without a
  // script.
  Context.SecondMs = 1;
  TYBCOfficeRestForm form(Context, Controller);
  EXPECT_EQ(form.RestTimer().interval(), 1);
  const int result = form.ShowRest(3);
  EXPECT_NE(result, TYBCOfficeRestForm::kStoppedByUser);
  EXPECT_EQ(result, TYBCModalSkinForm::kResultCancel);
  // A rest of 3 seconds ends at Elapsed 3 + 1 = 4, where Remaining is 0.
  EXPECT_EQ(form.Elapsed(), 4);
  EXPECT_EQ(form.Remaining(), 0);
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
}

TEST_F(RestFormTest, RefusesEveryCloseRequestUntilItsOwnRulesAllowIt) {
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          // Both a programmatic close and a close event sent from outside are refused while the
          // rest runs.
          EXPECT_FALSE(form.close());
          QCloseEvent spontaneous;
          QCoreApplication::sendEvent(&form, &spontaneous);
          EXPECT_FALSE(spontaneous.isAccepted());
          // Within the first minute a click on the stop button changes nothing: the screen stays
          // and the hotkeys stay blocked.
          Click(form.StopRestButton());
          EXPECT_TRUE(form.isVisible()) << "StopRest needs the first minute";
          EXPECT_FALSE(form.StopRestButton()->isEnabled());
          EXPECT_EQ(Hotkeys, std::vector<bool>{true});
          TickTo(form, 301);
        });
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
}

TEST_F(RestFormTest, ExerciseButtonsShowOnlyWhenTheirMediaExist) {
  {
    TYBCOfficeRestForm form(Context, Controller);
    EXPECT_TRUE(form.ExEyeButton()->isHidden());
    EXPECT_TRUE(form.ExNeckButton()->isHidden());
    EXPECT_TRUE(form.ExHandButton()->isHidden());
  }
  // Only the file's existence is tested here: text content in a WebP name is enough to show the
  // hand button.
  WriteFile(QStringLiteral("Exercise/Hand.webp"), "not read before it is played");
  {
    TYBCOfficeRestForm form(Context, Controller);
    EXPECT_TRUE(form.ExEyeButton()->isHidden());
    EXPECT_TRUE(form.ExNeckButton()->isHidden());
    EXPECT_FALSE(form.ExHandButton()->isHidden());
  }
  // Each exercise's button needs its own file; the hand's WebP file is still present but the PNG
  // is written as well.
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  EXPECT_FALSE(form.ExEyeButton()->isHidden());
  EXPECT_FALSE(form.ExNeckButton()->isHidden());
  EXPECT_FALSE(form.ExHandButton()->isHidden());
  // Side by side above the bottom edge, the elapsed-time panel above them.
  EXPECT_EQ(form.ExEyeButton()->y(), form.height() - 96);
  EXPECT_EQ(form.RestTimeImage()->y() + form.RestTimeImage()->height() + 16, form.ExEyeButton()->y())
      << "16 pixels between the panel and the buttons";
}

// The picture above the count, the count and the row of exercise buttons share the screen's
// centre line, however many buttons there are; the minute's count stands beside the greyed
// button on every screen width.
TEST_F(RestFormTest, TheCountItsPictureAndTheExercisesAreCentredAsOneComposition) {
  // Integer division, so odd widths put the centre half a pixel left; the tolerance of 1 below
  // allows for that.
  const auto centreX = [](const QWidget* widget) { return widget->x() + widget->width() / 2; };
  const auto expectCentred = [&](TYBCOfficeRestForm& form, const char* what) {
    // Without it the layout positions are not yet computed.
    form.RefreshDisplay();  // as showing the rest does
    const int middle = form.width() / 2;
    EXPECT_LE(std::abs(centreX(form.InfoLabel()) - middle), 1) << what;
    EXPECT_EQ(form.InfoLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << what;
    EXPECT_LE(std::abs(centreX(form.CountdownImage()) - middle), 1) << what;
    EXPECT_LE(std::abs(centreX(form.RestTimeImage()) - middle), 1) << what;
    int left = form.width();
    int right = 0;
    for (const QWidget* button : {static_cast<QWidget*>(form.ExEyeButton()), static_cast<QWidget*>(form.ExNeckButton()),
                                  static_cast<QWidget*>(form.ExHandButton())}) {
      // Hidden buttons take no place in the row, so the centre of one visible button must match
      // the screen's centre as well.
      if (button->isHidden()) continue;
      left = std::min(left, button->x());
      right = std::max(right, button->x() + button->width());
    }
    EXPECT_LE(std::abs((left + right) / 2 - middle), 1) << what;
  };
  WriteFile(QStringLiteral("Exercise/Hand.webp"), "one exercise only");
  {
    TYBCOfficeRestForm form(Context, Controller);
    expectCentred(form, "one button");
  }
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  expectCentred(form, "three buttons");
  EXPECT_EQ(form.ExNeckButton()->x(), form.ExEyeButton()->x() + form.ExEyeButton()->width() + 16);
  EXPECT_EQ(form.ExHandButton()->x(), form.ExNeckButton()->x() + form.ExNeckButton()->width() + 16);
  // The text block of the picture is drawn centred in it: its ink lies as far left as right.
  const QImage picture = form.CountdownImage()->Picture().convertToFormat(QImage::Format_ARGB32);
  int inkLeft = picture.width();
  int inkRight = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // Pixels with alpha of at least 128 count as ink; fainter edges of antialiased text are
      // ignored.
      if (qAlpha(picture.pixel(x, y)) < 128) continue;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
    }
  }
  ASSERT_GE(inkRight, 0);
  // The left margin and the right margin of the ink may differ by up to 6 pixels.
  EXPECT_LE(std::abs(inkLeft - (picture.width() - 1 - inkRight)), 6) << inkLeft << " " << inkRight;

  // Screens as narrow as 800 pixels keep the minute's count between the hourglass and the button.
  for (const int width : {800, 1024, 1366}) {
    // The form is never shown in this test, so the resize event is sent by hand to run the form's
    // resize handling at each width.
    form.setGeometry(0, 0, width, 768);
    QResizeEvent resized(QSize(width, 768), QSize());
    QCoreApplication::sendEvent(&form, &resized);
    form.RefreshDisplay();
    const QRect button = form.StopRestButton()->geometry();
    const QRect count = form.StopRestLabel()->geometry();
    const QRect hourglass = form.RestStopImage()->geometry();
    EXPECT_FALSE(form.StopRestLabel()->isHidden()) << width;
    EXPECT_TRUE(form.rect().contains(count)) << width;
    // QRect::right is the last pixel, so right() + 1 is the edge from which the 8-pixel gap
    // starts.
    EXPECT_EQ(count.right() + 1 + 8, button.left()) << width;
    EXPECT_EQ(hourglass.right() + 1 + 8, count.left()) << width;
    // Level means the count's vertical centre lies within 4 pixels of a point 19 pixels below the
    // button's top.
    EXPECT_LE(std::abs(count.center().y() - (button.top() + 19)), 4) << width << ": level with the button";
  }
}

TEST_F(RestFormTest, ExerciseViewShowsTheAnimationAndTheElapsedTimeUntilStopped) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          TickTo(form, 10);
          form.ExNeck();
          EXPECT_TRUE(form.Exercising());
          EXPECT_TRUE(form.InfoLabel()->isHidden());
          EXPECT_TRUE(form.CountdownImage()->isHidden());
          EXPECT_FALSE(form.InfoLabelSmall()->isHidden());
          EXPECT_FALSE(form.RestTimeImage()->isHidden());
          // In the exercise view the small label shows the elapsed seconds, 10 here, and 75 later
          // gives 01:15.
          EXPECT_EQ(form.InfoLabelSmall()->text(), QStringLiteral("00:10"));
          EXPECT_FALSE(form.FlashMirror()->isHidden());
          EXPECT_FALSE(form.FlashPlayer()->isHidden());
          EXPECT_FALSE(form.StopFlashButton()->isHidden());
          EXPECT_TRUE(form.FlashPlayer()->Movie().endsWith(QStringLiteral("Exercise/Neck.png")));
          EXPECT_EQ(form.FlashPlayer()->CurrentFrame().pixelColor(5, 5), QColor(10, 120, 200));
          // The player lies in the white mirror, framed evenly, the stop button on its top right
          // corner; the 40 x 30 picture shown at a whole multiple of its size, in the area of
          // three quarters of the width above the panel.
          const QRect mirror = form.FlashMirror()->geometry();
          const QRect film = form.FlashPlayer()->geometry();
          for (const int margin : {film.left() - mirror.left(), mirror.right() - film.right(),
                                   film.top() - mirror.top(), mirror.bottom() - film.bottom()}) {
            EXPECT_EQ(margin, 16);
          }
          // 40:30 means width * 30 equals height * 40; a width of 320 needs a height of 240.
          EXPECT_EQ(film.width() * 30, film.height() * 40) << "the film's own shape";
          EXPECT_EQ(film.width() % 40, 0) << "a whole multiple";
          EXPECT_LE(mirror.width(), form.width() * 3 / 4);
          // The area of the mirror leaves room equal to the panel's distance from the bottom, both
          // above and below, and 32 pixels more.
          EXPECT_LE(mirror.height(), form.height() - (form.height() - form.RestTimeImage()->y()) * 2 - 32);
          EXPECT_LE(std::abs(mirror.center().x() - form.rect().center().x()), 1);
          // The stop button's centre sits on the mirror's top-right corner: right() + 1 is the
          // outer edge.
          EXPECT_EQ(form.StopFlashButton()->x() + form.StopFlashButton()->width() / 2, mirror.right() + 1);
          EXPECT_EQ(form.StopFlashButton()->y() + form.StopFlashButton()->height() / 2, mirror.top());

          TickTo(form, 75);
          EXPECT_EQ(form.InfoLabelSmall()->text(), QStringLiteral("01:15"));
          // Pressing another exercise during one switches the animation without leaving the view.
          form.ExHand();
          EXPECT_TRUE(form.FlashPlayer()->Movie().endsWith(QStringLiteral("Exercise/Hand.png")));
          form.StopFlash();
          EXPECT_FALSE(form.Exercising());
          EXPECT_TRUE(form.FlashPlayer()->isHidden());
          EXPECT_TRUE(form.FlashMirror()->isHidden());
          EXPECT_TRUE(form.StopFlashButton()->isHidden());
          EXPECT_FALSE(form.InfoLabel()->isHidden());
          // Back to the countdown at Elapsed 75: 301 - 75 = 226 seconds, 03:46.
          EXPECT_EQ(form.InfoLabel()->text(), QStringLiteral("03:46"));
          TickTo(form, 301);
        });
  EXPECT_FALSE(form.isVisible());
}

TEST_F(RestFormTest, ExercisesCountByTheirLimits) {
  // Each case runs in its own rest of 600 seconds, so the rest never runs out; AtTheEnd is the
  // number of exercises counted once it closes.
  struct TCase {
    const char* Name;
    std::function<void(TYBCOfficeRestForm&)> Run;
    int AtTheEnd;
  };
  const TCase cases[] = {
      {"an eye exercise from second 10 to a close at second 200",
       [](TYBCOfficeRestForm& form) {
         TickTo(form, 10);
         form.ExEye();
         EXPECT_EQ(form.EyeStart(), 10);
         TickTo(form, 200);
         // Finish closes the screen with the eye still running 190 seconds after its start, and
         // that run is counted.
         form.Finish();
       },
       1},
      {"a neck exercise stopped after 100 seconds and the screen closed at once",
       [](TYBCOfficeRestForm& form) {
         TickTo(form, 20);
         form.ExNeck();
         TickTo(form, 120);
         form.StopFlash();
         // A neck run of 100 seconds, stopped, adds nothing, but its start stays at 20.
         EXPECT_EQ(form.NeckStart(), 20) << "stopping keeps the start";
         form.Finish();
       },
       0},
      {"a hand exercise of 121 seconds",
       [](TYBCOfficeRestForm& form) {
         TickTo(form, 2);
         form.ExHand();
         // 123 - 2 = 121 seconds of the hand exercise, then stopped and counted.
         TickTo(form, 123);
         form.StopFlash();
         form.Finish();
       },
       1},
      {"from the eye to the neck after 200 seconds, then 95 seconds of the neck: the eye counts at the switch",
       [](TYBCOfficeRestForm& form) {
         TickTo(form, 5);
         form.ExEye();
         TickTo(form, 205);
         form.ExNeck();
         // Switching to the neck counts the eye's 200 seconds and clears its start to 0.
         EXPECT_EQ(form.EyeStart(), 0);
         EXPECT_EQ(form.NeckStart(), 205);
         TickTo(form, 300);
         form.StopFlash();
         form.Finish();
       },
       1},
      {"the eye pressed again after 200 seconds: under its own limit of 240, and it starts over",
       [](TYBCOfficeRestForm& form) {
         TickTo(form, 5);
         form.ExEye();
         TickTo(form, 205);
         form.ExEye();
         // Pressing the same exercise again after 200 seconds counts nothing and restarts it at
         // 205; one more second before Finish counts nothing either.
         EXPECT_EQ(form.EyeStart(), 205);
         TickTo(form, 206);
         form.Finish();
       },
       0},
  };
  WriteAllMedia();
  // No track: the eye exercise counts without playing anything.
  ASSERT_TRUE(QFile::remove(Folder.filePath(QStringLiteral("Exercise/Eye.mp3"))));
  // A new form and a zeroed count for each case keep the cases independent.
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    Controller.Exercises = 0;
    TYBCOfficeRestForm form(Context, Controller);
    Modal([&] { return form.ShowRest(600); }, [&] { test.Run(form); });
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Controller.Exercises, test.AtTheEnd);
  }
}

TEST_F(RestFormTest, TheSameExerciseAgainCountsAtTheSecondPressAndKeepsItsStart) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(600); },
        [&] {
          TickTo(form, 5);
          form.ExNeck();
          // 255 - 5 = 250 seconds, and pressing the neck again counts that run but keeps the start
          // at 5.
          TickTo(form, 255);
          form.ExNeck();
          EXPECT_EQ(Controller.Exercises, 1);
          EXPECT_EQ(form.NeckStart(), 5);
          TickTo(form, 256);
          // One second later another press counts again, as the run from 5 is still long enough.
          form.ExNeck();
          EXPECT_EQ(Controller.Exercises, 2) << "one a press while the run is long enough";
          form.StopFlash();
          form.Finish();
        });
}

TEST_F(RestFormTest, AnExerciseOutlastingTheRestKeepsTheScreenUntilItIsStopped) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  const int result = Modal([&] { return form.ShowRest(60); },
                           [&] {
                             form.ExHand();
                             // The rest of 60 ends at Elapsed 61, yet the running exercise holds
                             // the screen: Remaining is 61 - 80 = -19, while the cover's count
                             // stays at 00:00.
                             TickTo(form, 80);
                             EXPECT_TRUE(form.isVisible());
                             EXPECT_EQ(form.Remaining(), -19);
                             EXPECT_EQ(form.Covers().at(0)->CountLabel()->text(), QStringLiteral("00:00"));
                             // Stopping the exercise with the rest over closes the screen with the
                             // ordinary result.
                             form.StopFlash();
                           });
  EXPECT_EQ(result, TYBCModalSkinForm::kResultCancel);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(RestFormTest, TheEyeExercisePlaysToItsEndThenTheScreenGoesOnOrCloses) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  const int result = Modal([&] { return form.ShowRest(100); },
                           [&] {
                             TickTo(form, 10);
                             form.ExEye();
                             EXPECT_TRUE(form.EyeAudio().IsOpen());
                             EXPECT_FALSE(form.StopPlayButton()->isHidden());
                             const QRect play = form.StopPlayButton()->geometry();
                             // The button's centre is the form's exact centre.
                             EXPECT_EQ(play.center(), form.rect().center()) << "in the middle";
                             // The rest runs out while the track plays; its end then ends the rest.
                             TickTo(form, 150);
                             EXPECT_TRUE(form.isVisible());
                           });
  EXPECT_EQ(result, TYBCModalSkinForm::kResultCancel);
  EXPECT_FALSE(form.EyeAudio().IsOpen());
  EXPECT_TRUE(form.StopPlayButton()->isHidden());
  // 150 - 10 = 140 seconds of the eye exercise are counted.
  EXPECT_EQ(Controller.Exercises, 1) << "140 seconds of the eye exercise";
}

TEST(AnimationPlayer, FilmsShowAtTheirOwnSizeWhereTheyFitSmallerWhereNotAndWholeMultiplesOnLargeScreens) {
  // A 1280 x 720 animation in areas of different sizes.
  const QSize film(1280, 720);
  const std::pair<QSize, QSize> cases[] = {
      {QSize(1408, 732), QSize(1280, 720)},  // a screen of 1080 lines: as drawn
      {QSize(1280, 720), QSize(1280, 720)},
      {QSize(992, 420), QSize(746, 420)},  // 1366 x 768
      {QSize(736, 420), QSize(736, 414)},
      {QSize(2848, 1652), QSize(2560, 1440)},  // 3840 x 2160
      {QSize(0, 400), QSize()},
  };
  for (const auto& [area, shown] : cases) {
    EXPECT_EQ(TYBCAnimationPlayer::ShownSize(film, area), shown) << area.width() << "x" << area.height();
  }
  EXPECT_EQ(TYBCAnimationPlayer::ShownSize(QSize(), QSize(100, 100)), QSize());
}

TEST_F(RestFormTest, WithoutASoundDeviceTheEyeExerciseSaysItCannotBeHeard) {
  WriteAllMedia();
  for (const bool sound : {true, false}) {
    // Both cases need a track that opens, so the tone must be valid; only the note's visibility
    // depends on the sound device.
    Context.SoundOutputAvailable = [sound] { return sound; };
    TYBCOfficeRestForm form(Context, Controller);
    Modal([&] { return form.ShowRest(300); },
          [&] {
            form.ExEye();
            ASSERT_TRUE(form.EyeAudio().IsOpen());
            EXPECT_FALSE(form.StopPlayButton()->isHidden());
            EXPECT_EQ(form.SoundNote()->isHidden(), sound) << sound;
            if (!sound) {
              EXPECT_EQ(form.SoundNote()->text(), QStringLiteral("没有可用的声音设备，听不到眼保健操的讲解。"));
              // Below the stop button, centred, on the screen.
              const QRect note = form.SoundNote()->geometry();
              EXPECT_GT(note.top(), form.StopPlayButton()->geometry().bottom());
              EXPECT_LE(std::abs(note.center().x() - form.rect().center().x()), 1);
              EXPECT_TRUE(form.rect().contains(note));
            }
            // Stopping the track hides the note as well.
            form.StopPlay();
            EXPECT_TRUE(form.SoundNote()->isHidden()) << "gone with the track";
            TickTo(form, 301);
          });
  }
}

TEST_F(RestFormTest, AnEndedTrackReturnsToTheCountdownWhileRestIsLeft) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          form.ExEye();
          // The 300 ms tone really plays here, and when it ends the eye view is left because rest
          // time remains.
          ASSERT_TRUE(ybc::test::PumpUntil([&] { return !form.Exercising(); }, 20s)) << "the track never ended";
          EXPECT_FALSE(form.EyeAudio().IsOpen());
          EXPECT_TRUE(form.StopPlayButton()->isHidden());
          EXPECT_FALSE(form.InfoLabel()->isHidden());
          EXPECT_TRUE(form.isVisible());
          TickTo(form, 301);
        });
}

TEST_F(RestFormTest, AnUnplayableTrackLeavesTheExerciseViewWithoutAStopButton) {
  // Text in place of audio: the track fails after opening, so the test waits until it is closed.
  WriteFile(QStringLiteral("Exercise/Eye.mp3"), "no sound in here at all");
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          form.ExEye();
          ASSERT_TRUE(ybc::test::PumpUntil([&] { return !form.EyeAudio().IsOpen(); }, 20s));
          EXPECT_TRUE(form.StopPlayButton()->isHidden());
          EXPECT_TRUE(form.Exercising());
          // At 400 the rest of 300 is long over, but the exercise view keeps the screen until
          // StopFlash ends it.
          TickTo(form, 400);
          form.ExNeck();
          form.StopFlash();
        });
  EXPECT_FALSE(form.isVisible());
}

TEST_F(RestFormTest, TheKeyboardComesFreeHoweverTheScreenEnds) {
  // Building the screen fails after the shortcuts were blocked.
  Context.SuspendScreenSaver = []() -> std::unique_ptr<platform::ScreenSaverSuspension> {
    throw std::runtime_error("no screen saver");
  };
  EXPECT_THROW(Windows().ShowRestScreen(300), std::runtime_error);
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));

  // The statistics fail as the screen closes: it closes all the same.
  Hotkeys.clear();
  Context.SuspendScreenSaver = [this] { return std::make_unique<TFakeSuspension>(Suspended); };
  // AddExercise raises the counter before it throws, so the count shows it was called.
  Controller.FailExercise = true;
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          form.ExHand();
          TickTo(form, 200);
          form.StopFlash();
          // The hand ran 200 seconds; the failed write when it is counted still lets the screen
          // close and release everything.
          form.StopRest();
        });
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Controller.Exercises, 1);
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
  EXPECT_EQ(Suspended, 0);

  // A screen that never closed still lets go when it goes.
  Hotkeys.clear();
  {
    // Building alone prohibits the hotkeys and suspends the screen saver; destruction releases
    // both.
    TYBCOfficeRestForm unused(Context, Controller);
    EXPECT_EQ(Suspended, 1);
  }
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
  EXPECT_EQ(Suspended, 0);
}

// The program ends during the rest (SIGTERM, "退出(&X)"): every event loop ends at once and
// the screen never closes; an exercise that ran long enough counts all the same.
TEST_F(RestFormTest, AnExerciseRunningWhenTheProgramEndsIsCounted) {
  WriteAllMedia();
  TYBCOfficeRestForm form(Context, Controller);
  Modal([&] { return form.ShowRest(300); },
        [&] {
          // The neck runs from 10 to 140, 130 seconds, when exit ends the modal loop with the
          // screen still up.
          TickTo(form, 10);
          form.ExNeck();
          TickTo(form, 140);
          QCoreApplication::exit(0);
        });
  // The loops of this test program run on: the application's loop runs once to be ready again.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_EQ(Controller.Exercises, 1);
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false})) << "the keyboard comes free as well";
}

TEST_F(RestFormTest, ShowRestScreenGivesTheModalResult) {
  // Windows builds the rest windows on the fixture's context; the form they show is found as the
  // active modal widget.
  EXPECT_EQ(Modal([&] { return Windows().ShowRestScreen(300); },
                  [] {
                    auto* form = dynamic_cast<TYBCOfficeRestForm*>(QApplication::activeModalWidget());
                    ASSERT_NE(form, nullptr);
                    // 60 ticks from Elapsed 1 reach 61, where the stop button becomes usable; the
                    // form's stopped result comes back as kRestStoppedByUser.
                    Tick(*form, 60);
                    Click(form->StopRestButton());
                  }),
            kRestStoppedByUser);
}

}  // namespace
}  // namespace office::test
