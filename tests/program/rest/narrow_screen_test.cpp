// The calibration guide on a 640-pixel monitor, narrower than the 720-pixel line its design
// centres: every instruction stays on the screen and clear of the buttons below it.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "rest/monitor_calibrate_form.h"
#include "rest_fixture.h"
#include "skin/skin_button.h"

namespace office::test {
namespace {

class NarrowScreenTest : public RestTest {};

TEST_F(NarrowScreenTest, TheCalibrationInstructionStaysOnTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_EQ(screen->geometry(), QRect(0, 0, 640, 720));
  TYBCOfficeMonitorCalibrateForm guide(screen, Context.CaptureScreen);
  const QRect shown = guide.rect();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const QLabel* info = guide.InfoLabel();
    ASSERT_FALSE(info->text().isEmpty());
    EXPECT_GE(info->x(), 0);
    EXPECT_TRUE(shown.contains(info->geometry()))
        << "instruction at " << info->x() << "," << info->y() << " " << info->width() << "x" << info->height();
    // The whole text fits the label: nothing is cut at its right edge.
    EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    const TYBCSkinButton* button = step < 3 ? guide.NextButton() : guide.DoneButton();
    EXPECT_GT(button->y(), info->geometry().bottom()) << "the button lies below the instruction";
    EXPECT_TRUE(shown.contains(button->geometry())) << "the button at " << button->y();
    guide.NextClick();
  }
}

}  // namespace
}  // namespace office::test
