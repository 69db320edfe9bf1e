/*
 * Builds a fixed-width, frameless, always-on-top balloon whose height fits its wrapped text. It is
 * placed at the lower right of the work area on the screen the pointer is on. Either its
 * single-shot timer or a left click closes it, and WA_DeleteOnClose makes every close also delete
 * it.
 */
#include "skin/skin_balloon.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "skin/desktop_area.h"
#include "skin/skin_manager.h"

namespace {

// Layout in pixels: the text column is 300 − 2·12 − 24 − 8 = 244 wide and lies to the right of the
// icon.
constexpr int kWidth = 300;
constexpr int kMargin = 12;
constexpr int kIcon = 24;
constexpr int kGap = 8;
// The skin's cream panel, frame, title strip and brown text.
const QColor kCream(0xFF, 0xFB, 0xEE);
const QColor kFrame(0xC9, 0xB7, 0x86);
const QColor kStrip(0xE8, 0xF1, 0xD0);
const QColor kTitle(0x5C, 0x40, 0x00);
const QColor kText(0x54, 0x3D, 0x01);

QFont BalloonFont(bool bold) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(bold ? 14 : 13);
  font.setBold(bold);
  return font;
}

QRect TextRect(const QString& text, int width) {
  return QFontMetrics(BalloonFont(false)).boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text);
}

}  // namespace

TYBCSkinBalloon::TYBCSkinBalloon(const QString& title, const QString& text, std::function<void()> onClick)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FTitle(title),
      FText(text),
      FOnClick(std::move(onClick)) {
  setObjectName(QStringLiteral("TYBCSkinBalloon"));
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  const int textWidth = kWidth - 2 * kMargin - kIcon - kGap;
  const int titleHeight = QFontMetrics(BalloonFont(true)).height();
  // Height is margin, title line, gap, wrapped text and margin, plus 2 for the offset shadow: a
  // 40-pixel text under a 16-pixel title gives 12+16+8+40+12+2 = 90.
  setFixedSize(kWidth, kMargin + titleHeight + kGap + TextRect(text, textWidth).height() + kMargin + 2);
  FTimer.setSingleShot(true);
  FTimer.setInterval(kShownMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { close(); });
}

void TYBCSkinBalloon::Popup() {
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = WorkAreaOf(screen);
  // right() is the last pixel column, so adding 1 gives the edge: a work area ending at column
  // 1919 puts x at 1920 − 300 − 8 = 1612.
  move(area.right() + 1 - width() - kGap, area.bottom() + 1 - height() - kGap);
  show();
  raise();
  FTimer.start();
}

void TYBCSkinBalloon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half-pixel insets put the 1-pixel frame on whole pixels, and the extra pixel at the right and
  // bottom leaves room for the shadow drawn one pixel to the lower right.
  const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5);
  QPainterPath outline;
  outline.addRoundedRect(panel, 8, 8);
  painter.fillPath(outline.translated(1, 1), QColor(0, 0, 0, 50));
  painter.fillPath(outline, kCream);
  const int titleHeight = QFontMetrics(BalloonFont(true)).height();
  painter.save();
  // The strip is clipped to the rounded outline so its top corners stay round.
  painter.setClipPath(outline);
  const int stripHeight = kMargin + titleHeight + kGap / 2;
  painter.fillRect(QRectF(panel.left(), panel.top(), panel.width(), stripHeight), kStrip);
  painter.restore();
  painter.setPen(QPen(kFrame, 1));
  painter.drawPath(outline);

  QImage icon;
  if (TYBCSkinManager::LoadSkinPicture(&icon, QStringLiteral("AppIcon"))) {
    painter.drawImage(QRect(kMargin, kMargin, kIcon, kIcon), icon);
  }
  const int left = kMargin + kIcon + kGap;
  painter.setFont(BalloonFont(true));
  painter.setPen(kTitle);
  painter.drawText(QRect(left, kMargin, width() - left - kMargin, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   FTitle);
  painter.setFont(BalloonFont(false));
  painter.setPen(kText);
  painter.drawText(QRect(left, kMargin + titleHeight + kGap, width() - left - kMargin, height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FText);
}

void TYBCSkinBalloon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The callback is copied before close(), which with WA_DeleteOnClose hands the balloon over for
  // deletion.
  const auto onClick = FOnClick;
  close();
  if (onClick) onClick();
}
