#include "screen_picture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace office {

namespace {

constexpr int kDimAlpha = 230;
constexpr int kSettleMs = 250;

}  // namespace

QImage CaptureScreen(QScreen* screen) {
  if (screen == nullptr) return {};
  // Window 0 is the whole desktop; the area is this screen's, relative to it.
  const QPixmap grab = screen->grabWindow(0, 0, 0, screen->geometry().width(), screen->geometry().height());
  QImage picture = grab.toImage();
  picture.setDevicePixelRatio(1);
  return picture.size() == screen->geometry().size()
             ? picture
             : picture.scaled(screen->geometry().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void LetScreensSettle() {
  const QDeadlineTimer deadline(kSettleMs);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(deadline.remainingTime()));
  }
}

QImage DimmedPicture(const QImage& capture, QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  if (!capture.isNull()) painter.drawImage(0, 0, capture);
  painter.fillRect(picture.rect(), QColor(0, 0, 0, kDimAlpha));
  return picture;
}

}  // namespace office
