// The end-to-end test desktop itself: two monitors and a compositor, a tray icon and a
// frameless translucent window of this process, screenshots and a real click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "core_application.h"
#include "test_desktop.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::CompareImages;
using ybc::test::PumpUntil;
using ybc::test::TestDesktop;
using ybc::test::WindowMatch;

// Made in main: the desktop before the application, which must go first.
TestDesktop* gDesktop = nullptr;

// Compared for exact equality with the window's own screenshot at (20, 60), so it has full alpha:
// a pixel with alpha 255 reads back unchanged from a premultiplied image.
const QColor kOpaque(200, 30, 40);
// The translucency test waits for alpha 128 at (150, 60) of the window's own contents; on screen
// the compositor blends this over what lies below.
const QColor kHalfBlue(0, 0, 255, 128);

// Opaque on its left half, half-transparent blue on its right half; records presses.
class ProbeWindow : public QWidget {
 public:
  // Without a frame, the window's rectangle is exactly the point given to move() and the 200 x 120
  // of resize(), which WindowGeometry is checked against; the translucent background is what lets
  // the window's pixels keep alpha.
  ProbeWindow() {
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The tests find this window by exactly this title.
    setWindowTitle(QStringLiteral("桌面探针"));
    resize(200, 120);
  }
  // The last press in widget coordinates; empty until one arrives, which the click test polls for.
  std::optional<QPoint> Pressed;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Source writes the colour as it is instead of blending it over the backing store, so the
    // right half holds alpha 128 exactly.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, width() / 2, height(), kOpaque);
    // width() - width() / 2 also covers an odd width; at 200 both halves are 100 wide, so x = 20
    // falls in the opaque half and x = 150 in the blue one.
    painter.fillRect(width() / 2, 0, width() - width() / 2, height(), kHalfBlue);
  }
  void mousePressEvent(QMouseEvent* event) override { Pressed = event->position().toPoint(); }
};

// main starts the desktop with two monitors, 1024 x 768 then 800 x 600, which is what this test
// expects.
TEST(TestDesktop, QtSeesOneScreenPerMonitorOnOneVirtualDesktop) {
  const auto screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(screens[i]->geometry(), gDesktop->Monitors()[i]);
    EXPECT_EQ(screens[i]->virtualSiblings().size(), 2);
  }
  EXPECT_EQ(QGuiApplication::primaryScreen(), screens[0]);
  // The second monitor starts right of the first one's 1024 pixels, with its top at 0 like the
  // first.
  EXPECT_EQ(gDesktop->Monitors()[1], QRect(1024, 0, 800, 600));

  // A window on the second monitor is on its screen, and the window manager knows the
  // monitors too: full screen there fills that monitor only.
  QWidget window;
  window.setWindowTitle(QStringLiteral("second monitor"));
  // x = 1100 lies inside the second monitor, which spans 1024 to 1823.
  window.setGeometry(1100, 100, 200, 100);
  window.show();
  WindowMatch match;
  match.Name = window.windowTitle();
  // Waits until the window manager has mapped the window before asking Qt which screen it is on.
  ASSERT_TRUE(gDesktop->FindWindow(match));
  EXPECT_TRUE(PumpUntil([&] { return window.screen() == screens[1]; }, 30s));
  window.showFullScreen();
  // Only a window manager that knows the RandR monitors gives the full-screen window the second
  // monitor's 800 x 600 at x = 1024, not the whole 1824-wide screen.
  EXPECT_TRUE(PumpUntil([&] { return window.geometry() == gDesktop->Monitors()[1]; }, 30s));
}

TEST(TestDesktop, DocksTheTrayIconFindsTheWindowAndSeesItsClick) {
  ProbeWindow window;
  window.move(100, 150);
  window.show();
  WindowMatch byName;
  byName.Name = QStringLiteral("桌面探针");
  const auto found = gDesktop->FindWindow(byName);
  ASSERT_TRUE(found) << "the window did not show";
  WindowMatch byClassAndPid;
  // The same string that main passes to RunOnDesktop as the program name.
  byClassAndPid.Class = QStringLiteral("test_desktop_probe");
  byClassAndPid.Pid = getpid();
  EXPECT_EQ(gDesktop->FindWindow(byClassAndPid), found) << "the application's name is the instance";
  // Any pid but ours; the short limit keeps this expected miss from waiting the full kWait.
  byName.Pid = getpid() + 1;
  EXPECT_FALSE(gDesktop->FindWindow(byName, 200ms)) << "another process";
  EXPECT_EQ(gDesktop->WindowGeometry(*found), QRect(100, 150, 200, 120));

  // No QSystemTrayIcon exists yet, so only the probe window, which is top-level, could match.
  EXPECT_FALSE(gDesktop->FindTrayIcon(getpid(), 300ms)) << "a top-level window is no tray icon";
  QPixmap picture(16, 16);
  picture.fill(Qt::green);
  QSystemTrayIcon icon{QIcon(picture)};
  ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
  icon.show();
  const auto docked = gDesktop->FindTrayIcon(getpid());
  ASSERT_TRUE(docked) << "the tray icon did not dock";
  const auto iconArea = gDesktop->WindowGeometry(*docked);
  ASSERT_TRUE(iconArea);
  EXPECT_TRUE(gDesktop->Monitors()[0].contains(*iconArea)) << "the tray is on the first monitor";
  // The docked icon's own image starts at its top-left, so the centre is shifted: an icon at (900,
  // 4) of 16 x 16 has its centre at (907, 11), giving (7, 7).
  ASSERT_TRUE(PumpUntil(
      [&] { return gDesktop->Screenshot(*docked).pixelColor(iconArea->center() - iconArea->topLeft()) == Qt::green; },
      5s))
      << "the icon shows its picture";
  EXPECT_FALSE(ybc::test::SaveScreenshot(gDesktop->Screenshot(), "test_desktop_tray").empty());

  // A real click at (30, 40) inside the window, through the X server.
  ASSERT_TRUE(gDesktop->Xdotool({"mousemove", "130", "190", "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return window.Pressed.has_value(); }, 30s)) << "the click did not arrive";
  EXPECT_EQ(*window.Pressed, QPoint(30, 40));
}

TEST(TestDesktop, ScreenshotsShowTheWindowBlendedByTheCompositor) {
  // Exactly the probe window's size and position, so the screen copy and the window's own image
  // line up pixel for pixel.
  const QRect area(300, 200, 200, 120);
  // Taken before the window shows: the background the compositor will blend over.
  const QImage before = gDesktop->Screenshot().copy(area);
  ProbeWindow window;
  window.move(area.topLeft());
  window.show();
  WindowMatch match;
  match.Name = QStringLiteral("桌面探针");
  const auto found = gDesktop->FindWindow(match);
  ASSERT_TRUE(found);

  // The window's own contents keep their alpha.
  ASSERT_TRUE(PumpUntil([&] { return gDesktop->Screenshot(*found).pixelColor(150, 60).alpha() == 128; }, 30s));
  const QImage own = gDesktop->Screenshot(*found);
  EXPECT_EQ(own.size(), area.size());
  EXPECT_EQ(own.pixelColor(20, 60), kOpaque);

  // On the screen the right half is blue blended over what was there before.
  QImage expected = before.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&expected);
    painter.fillRect(0, 0, 100, 120, kOpaque);
    painter.fillRect(100, 0, 100, 120, kHalfBlue);
  }
  QImage shown;
  const bool matched = PumpUntil(
      [&] {
        shown = gDesktop->Screenshot().copy(area);
        // Tolerance 2 per channel with a share of 0: every pixel has to be within 2.
        return CompareImages(shown, expected, 2).Within(0.0);
      },
      5s);
  // Saved whether or not the images matched, so the failure message can point at it.
  const std::string saved = ybc::test::SaveScreenshot(gDesktop->Screenshot(), "test_desktop_blended");
  EXPECT_FALSE(saved.empty());
  EXPECT_TRUE(matched) << "largest difference " << CompareImages(shown, expected, 2).LargestChannelDifference
                       << ", screenshot in " << saved;
}

TEST(TestDesktop, XdotoolGivesItsOutputAndIsBounded) {
  // x = 1500 is on the second monitor; --shell prints the position as X= and Y= lines.
  const auto location = gDesktop->Xdotool({"mousemove", "1500", "300", "getmouselocation", "--shell"});
  ASSERT_TRUE(location);
  EXPECT_NE(location->find("X=1500\nY=300\n"), std::string::npos) << *location;
  // xdotool does not know this command and fails, which gives nothing.
  EXPECT_FALSE(gDesktop->Xdotool({"no-such-command"})) << "a failing run gives nothing";
  const auto start = std::chrono::steady_clock::now();
  // Left alone this would take 20 seconds; the 300 ms limit kills it.
  EXPECT_FALSE(gDesktop->Xdotool({"sleep", "20"}, 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "killed at the limit";
}

TEST(CompareImages, CountsPixelsBeyondTheTolerancePerChannel) {
  QImage a(10, 10, QImage::Format_ARGB32);
  a.fill(QColor(100, 100, 100, 255));
  QImage b = a.copy();
  EXPECT_TRUE(CompareImages(a, b, 0).Within(0.0));
  // Red differs by 3, which is not more than the tolerance of 3; blue by 10 and alpha by 5 are.
  // That makes 2 of 100 pixels, a share of 0.02, and a largest difference of 10.
  b.setPixelColor(0, 0, QColor(103, 100, 100, 255));
  b.setPixelColor(1, 0, QColor(100, 100, 90, 255));
  b.setPixelColor(2, 0, QColor(100, 100, 100, 250));
  const auto difference = CompareImages(a, b, 3);
  EXPECT_TRUE(difference.SameSize);
  EXPECT_EQ(difference.LargestChannelDifference, 10);
  EXPECT_DOUBLE_EQ(difference.DifferingShare, 0.02) << "the red step of 3 is within the tolerance";
  EXPECT_TRUE(difference.Within(0.02));
  EXPECT_FALSE(difference.Within(0.01));
  // SameSize is false, so Within fails even with a share of 1.0 and a tolerance of 255.
  EXPECT_FALSE(CompareImages(a, a.copy(0, 0, 10, 9), 255).Within(1.0)) << "different sizes never match";
  QImage rgb = a.convertToFormat(QImage::Format_RGB32);
  // Every pixel of a has alpha 255, so the RGB32 copy holds the same colours.
  EXPECT_TRUE(CompareImages(a, rgb, 0).Within(0.0)) << "formats do not matter, pixels do";
}

}  // namespace

// InitGoogleTest takes its own flags first; RunOnDesktop then makes the QApplication with the
// program name alone. The compositor is on for the blending test.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ybc::test::TestDesktopOptions options;
  options.Monitors = {QSize(1024, 768), QSize(800, 600)};
  options.Compositor = true;
  return ybc::test::RunOnDesktop<QApplication>(options, "test_desktop_probe", &gDesktop,
                                               [] { return RUN_ALL_TESTS(); });
}
