/*
 * Draws one screen's card and runs one short break's countdown across all of them.
 * TYBCOfficeShortBreak makes a self-deleting card for each screen when constructed and holds them
 * by QPointer, so a card closed elsewhere drops out of Cards(). A QTimer ticks every secondMs
 * milliseconds, lowering the count and repainting and raising each card; at zero, or on a click,
 * Finish closes every card and calls ended once. End, which the destructor also runs, closes the
 * cards without calling ended.
 */
#include "rest/short_break_card.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 64;
constexpr int kTopMargin = 32;
const QColor kCardColour(32, 48, 40, 215);
const QColor kTextColour(255, 255, 255);
const QColor kCountColour(176, 226, 120);

}  // namespace

TYBCOfficeShortBreakCard::TYBCOfficeShortBreakCard(QScreen* screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus),
      FScreen(screen) {
  setObjectName(QStringLiteral("TYBCOfficeShortBreakCard"));
  setWindowTitle(QStringLiteral("小憩"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("点击关闭"));
  const QRect area = screen->availableGeometry();
  // Centred in the available area, 32 px below its top: an area 1920 wide at x 0 puts the card at
  // x 790.
  setGeometry(area.x() + (area.width() - kWidth) / 2, area.y() + kTopMargin, kWidth, kHeight);
}

void TYBCOfficeShortBreakCard::ShowCount(int seconds) {
  FCount = seconds;
  update();
}

void TYBCOfficeShortBreakCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCardColour);
  // The half-pixel inset keeps the antialiased edge of the rounded shape inside the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  QFont font = painter.font();
  font.setPixelSize(20);
  painter.setFont(font);
  painter.setPen(kTextColour);
  // The text keeps 22 px from the left and 92 px from the right, leaving room for the count, which
  // is right-aligned 22 px in from the right edge.
  const QRect text = rect().adjusted(22, 0, -92, 0);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, Text());
  font.setPixelSize(26);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kCountColour);
  painter.drawText(rect().adjusted(0, 0, -22, 0), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("%1 秒").arg(FCount));
}

void TYBCOfficeShortBreakCard::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (OnClick) OnClick();
}

TYBCOfficeShortBreak::TYBCOfficeShortBreak(int seconds, int secondMs, std::function<void()> ended)
    : FLeft(seconds), FEnded(std::move(ended)) {
  for (QScreen* screen : QGuiApplication::screens()) {
    auto* card = new TYBCOfficeShortBreakCard(screen);
    // A click ends the break later in the event loop, outside the card's own event.
    card->OnClick = [this] { QTimer::singleShot(0, &FTimer, [this] { Finish(); }); };
    card->ShowCount(FLeft);
    card->show();
    card->raise();
    FCards.emplace_back(card);
  }
  // At least 1 ms, so a SecondMs of 0 cannot make the timer fire on every pass of the event loop.
  FTimer.setInterval(std::max(secondMs, 1));
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
  FTimer.start();
}

TYBCOfficeShortBreak::~TYBCOfficeShortBreak() { End(); }

std::vector<TYBCOfficeShortBreakCard*> TYBCOfficeShortBreak::Cards() const {
  std::vector<TYBCOfficeShortBreakCard*> cards;
  for (const QPointer<TYBCOfficeShortBreakCard>& card : FCards) {
    if (card) cards.push_back(card);
  }
  return cards;
}

void TYBCOfficeShortBreak::Tick() {
  // With seconds 20 the cards first show 20, the first tick shows 19, and the twentieth tick
  // reaches 0 and finishes; with seconds 0 the first tick finishes.
  if (--FLeft <= 0) {
    Finish();
    return;
  }
  for (TYBCOfficeShortBreakCard* card : Cards()) {
    card->ShowCount(FLeft);
    // Other windows that stay on top cannot cover it for long.
    card->raise();
  }
}

void TYBCOfficeShortBreak::Finish() {
  // A second click after the last tick finds the break over already.
  if (Ended()) return;
  // The callback comes last, after the cards are closed, so nothing of this object is used after
  // it even if the callback replaces the break.
  End();
  if (FEnded) FEnded();
}

void TYBCOfficeShortBreak::End() {
  FTimer.stop();
  for (TYBCOfficeShortBreakCard* card : Cards()) card->close();
  // An empty list is what makes Ended() true; the closed cards delete themselves.
  FCards.clear();
}
