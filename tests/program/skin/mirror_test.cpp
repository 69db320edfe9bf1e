/*
 * Tests the layered mirror. A skin form with a backdrop is made layered, and a mirror element on
 * it shows a separate page window filled with kPage. The host composes that page into its layered
 * image. Make builds a new host for each call, destroying the previous one, and pumps events so
 * the first composition is done. The tests check pixel blending, freezing, typing and caret
 * updates, visibility following the host, and how closing the page and ending the session are
 * passed on to the host.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

#include "core_application.h"
#include "skin/layered_mirror.h"
#include "skin/skin_form.h"
#include "skin/skin_image.h"
#include "skin/window_messages.h"
#include "test_skin.h"

namespace {

const QColor kBackdrop(250, 240, 220);
const QColor kPage(0, 0, 255);

// Runs the event loop for the given time, so posted events, paints and timers take effect before a
// check.
void Pump(int milliseconds = 50) { ybc::test::PumpFor(std::chrono::milliseconds(milliseconds)); }

// A layered host with a backdrop and one mirror whose page is a plain window.
class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestSkin(); }

  // The backdrop is created before layered mode is enabled, and the mirror after it, with alpha as
  // the mirror's opacity.
  TYBCLayeredMirrorForm* Make(uint8_t alpha) {
    Host = std::make_unique<TYBCSkinForm>(QStringLiteral("TestForm"));
    TYBCSkinManager* manager = Host->SkinManager();
    new TYBCSkinBackground(manager, QStringLiteral("Background"));
    manager->EnableLayered();
    Mirror = TYBCSkinLayeredMirror::Create<TYBCSkinLayeredMirror>(manager, alpha, QStringLiteral("Mirror"));
    TYBCLayeredMirrorForm* page = Mirror->MirrorForm();
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, kPage);
    page->setPalette(colours);
    Host->show();
    Pump();
    return page;
  }
  QColor MirrorPixel(QPoint at = QPoint(5, 5)) const { return Plain(Mirror->Picture()).pixelColor(at); }
  QColor HostPixel(QPoint at) const { return Plain(Host->SkinManager()->LayeredImage()).pixelColor(at); }

  std::unique_ptr<TYBCSkinForm> Host;
  TYBCSkinLayeredMirror* Mirror = nullptr;
};

TEST_F(MirrorTest, FullAlphaReplacesTheBackdropAndHalfAlphaShowsItThrough) {
  Make(255);
  EXPECT_EQ(MirrorPixel(), kPage);
  // (25, 35) lies inside the mirror on the host and (5, 5) lies outside it.
  EXPECT_EQ(HostPixel(QPoint(25, 35)), kPage) << "the host composes the mirror";
  EXPECT_EQ(HostPixel(QPoint(5, 5)), kBackdrop) << "outside the mirror the backdrop stays";

  Make(128);
  const QColor blended = MirrorPixel();
  for (auto [channel, backdrop, page] : {std::tuple{blended.red(), kBackdrop.red(), kPage.red()},
                                         std::tuple{blended.green(), kBackdrop.green(), kPage.green()},
                                         std::tuple{blended.blue(), kBackdrop.blue(), kPage.blue()}}) {
    // For alpha 128 each channel is near (backdrop * 127 + page * 128) / 255, within 2. Red is
    // 31750 / 255 = 124 and blue is (27940 + 32640) / 255 = 237.
    EXPECT_NEAR(channel, (backdrop * 127 + page * 128) / 255, 2);
  }
}

TEST_F(MirrorTest, AFrozenPageIgnoresALateRefresh) {
  TYBCLayeredMirrorForm* page = Make(255);
  // While frozen, a new page colour plus refresh events to both page and host leave the mirror
  // showing the old blue.
  page->SetFrozen(true);
  QPalette colours = page->palette();
  colours.setColor(QPalette::Window, Qt::red);
  page->setPalette(colours);
  QCoreApplication::postEvent(page, new QEvent(ybc::kRefreshMirrorEvent));
  QCoreApplication::postEvent(Host.get(), new QEvent(ybc::kRefreshMirrorEvent));
  Pump();
  EXPECT_EQ(MirrorPixel(), kPage);
}

TEST_F(MirrorTest, TypingAndTheBlinkingCaretReachTheMirror) {
  TYBCLayeredMirrorForm* page = Make(255);
  auto* edit = new QLineEdit(page);
  edit->setGeometry(0, 0, 60, 24);
  edit->show();
  Host->activateWindow();
  edit->setFocus();
  Pump();
  const QImage before = Mirror->Picture();
  QTest::keyClicks(edit, QStringLiteral("WWW"));
  Pump();
  EXPECT_NE(Mirror->Picture(), before) << "the typed text is in the host's picture";

  // No input now: only the caret changes the page. It blinks about twice a second; a busy
  // machine may take much longer.
  std::vector<QImage> seen{Mirror->Picture()};
  // Waits up to 400 pumps of 50 ms, about 20 seconds, for two more distinct pictures after typing
  // stops.
  for (int i = 0; i < 400 && seen.size() < 3; ++i) {
    Pump(50);
    if (Mirror->Picture() != seen.back()) seen.push_back(Mirror->Picture());
  }
  EXPECT_GE(seen.size(), 3u) << "the caret blinks in the mirror";
}

// The page keeps the mirror's geometry and hides and shows with the host. Deleting the mirror
// destroys the page, which the QPointer shows as null, and removes it from Mirrors().
TEST_F(MirrorTest, ThePageFollowsTheHostsVisibilityAndGoesWithItsMirror) {
  QPointer<TYBCLayeredMirrorForm> page = Make(255);
  EXPECT_EQ(page->geometry(), Mirror->geometry());
  Host->hide();
  EXPECT_FALSE(page->isVisibleTo(Host.get()));
  Host->show();
  EXPECT_TRUE(page->isVisible());
  ASSERT_EQ(Host->Mirrors().size(), 1u);
  delete Mirror;
  EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(Host->Mirrors().empty());
}

TEST_F(MirrorTest, ClosingAPageClosesItsHostAndAtSessionEndTheHostDecides) {
  QPointer<TYBCLayeredMirrorForm> page = Make(255);
  // close() on the page returns false, yet the request reaches the host, which closes.
  EXPECT_FALSE(page->close()) << "the page itself never closes on request";
  EXPECT_FALSE(Host->isVisible()) << "its host does";

  // A host that refuses to close keeps the page too.
  struct Refusing : QObject {
    // Ignores and swallows every Close event, so the host refuses to close.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::Close) return false;
      event->ignore();
      return true;
    }
  } refusing;
  Host->show();
  Host->installEventFilter(&refusing);
  // QueryEndSession returns whether the host agreed to close: false while the filter refuses, true
  // once it is removed.
  EXPECT_FALSE(page->QueryEndSession());
  EXPECT_TRUE(Host->isVisible());
  Host->removeEventFilter(&refusing);
  EXPECT_TRUE(page->QueryEndSession()) << "the host agrees";
  EXPECT_FALSE(Host->isVisible()) << "and is closed";
}

}  // namespace
