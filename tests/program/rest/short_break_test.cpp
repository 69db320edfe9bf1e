// The short break's cards as the model opens them through the rest windows.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <chrono>
#include <vector>

#include "core_application.h"
#include "rest/short_break_card.h"
#include "rest_fixture.h"

namespace office::test {
namespace {

using namespace std::chrono_literals;

// The fixture provides Context and Windows(); this subclass only gives the short break tests their
// own suite name.
class ShortBreakTest : public RestTest {};

TEST_F(ShortBreakTest, ACardOnEveryScreenCountsDownWithoutFocusAndEndsByItself) {
  // Context.SecondMs sets how many milliseconds one counted second lasts, so at 20 ms the
  // five-second break runs out in about 100 ms, well inside the 10 s limits of the pumps below.
  Context.SecondMs = 20;
  TRestWindows windows = Windows();
  int ended = 0;
  // The callback only counts how often the model is told the break ended.
  windows.ShowShortBreak(5, [&ended] { ++ended; });
  ASSERT_NE(windows.ShortBreak(), nullptr);
  const std::vector<TYBCOfficeShortBreakCard*> cards = windows.ShortBreak()->Cards();
  // One card per screen: two in the default build and one in the narrow-screen build.
  ASSERT_EQ(cards.size(), size_t(QGuiApplication::screens().size()));
  for (TYBCOfficeShortBreakCard* card : cards) {
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->Count(), 5);
    EXPECT_TRUE(card->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(card->windowFlags() & Qt::BypassWindowManagerHint) << "the window manager gives it no focus";
    EXPECT_TRUE(card->testAttribute(Qt::WA_ShowWithoutActivating));
    const QRect area = card->CardScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(card->geometry()));
    // One pixel of slack allows for rounding when the card's width and the screen's width differ
    // in parity.
    EXPECT_LE(std::abs(card->geometry().center().x() - area.center().x()), 1) << "in the middle";
    // On the 1080-high primary screen, the card must start less than 135 pixels below the top of
    // the available area.
    EXPECT_LT(card->y() - area.y(), area.height() / 8) << "near the top";
  }
  // No card took keyboard focus, even though all of them are visible.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  // A drop from 5 to 3 or less shows that the count moves on its own, with no input.
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return cards.front()->Count() <= 3; }, 10s)) << "it counts down";
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return windows.ShortBreak()->Ended(); }, 10s));
  EXPECT_EQ(ended, 1) << "the model hears the end, for the chime";
}

TEST_F(ShortBreakTest, AClickOnACardEndsTheBreakAndANewBreakTakesTheOldOnesPlace) {
  // With 60000 ms per counted second, only a click can end these breaks.
  Context.SecondMs = 60000;  // no second passes during the test
  TRestWindows windows = Windows();
  std::vector<int> ended;
  windows.ShowShortBreak(20, [&ended] { ended.push_back(1); });
  // The second call replaces the first break while it is still running, so the first callback must
  // never run.
  windows.ShowShortBreak(20, [&ended] { ended.push_back(2); });
  EXPECT_TRUE(ended.empty()) << "a card replaced did not end as the user sees it";
  int cards = 0;
  // Top-level card widgets are counted by object name, so cards left behind by the replaced break
  // would push the total above one per screen.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    cards += window->isVisible() && window->objectName() == QStringLiteral("TYBCOfficeShortBreakCard");
  }
  EXPECT_EQ(cards, QGuiApplication::screens().size()) << "the old cards went";
  TYBCOfficeShortBreakCard* card = windows.ShortBreak()->Cards().front();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(card, &press);
  // The same press is sent twice; the vector below still holds one entry, so a repeated click on
  // an ended break does not notify again.
  QCoreApplication::sendEvent(card, &press);
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return windows.ShortBreak()->Ended(); }, 10s));
  // Lets any queued notification arrive before the callbacks are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(ended, std::vector<int>{2}) << "told once, by the break the user clicked";
}

}  // namespace
}  // namespace office::test
