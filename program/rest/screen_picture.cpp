#include "rest/screen_picture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QScreen>
#include <algorithm>
#include <cstddef>

namespace office {

namespace {

constexpr int kDimAlpha = 230;
constexpr int kSettleMs = 250;
// Samples a side when looking whether a capture shows anything.
constexpr int kProbes = 64;
// The brightest channel value still taken for black.
constexpr int kBlackest = 3;
constexpr int kBlurScale = 8;
constexpr int kBlurPasses = 2;
constexpr int kBlurRadius = 2;
// The skin's deep green, dark enough to rest the eyes and let the count stand out.
const QColor kCalmTop(30, 44, 34);
const QColor kCalmBottom(14, 20, 18);
const QColor kCalmGlow(52, 70, 44, 90);

// Each pixel the mean of the (2r+1)² pixels around it, edges repeated; one pass per direction.
QImage BoxBlurred(const QImage& source) {
  const int w = source.width();
  const int h = source.height();
  const auto blurLine = [](const QRgb* in, QRgb* out, int count, int stride) {
    for (int i = 0; i < count; ++i) {
      int r = 0, g = 0, b = 0;
      for (int d = -kBlurRadius; d <= kBlurRadius; ++d) {
        const QRgb p = in[static_cast<ptrdiff_t>(std::clamp(i + d, 0, count - 1)) * stride];
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
      }
      constexpr int n = 2 * kBlurRadius + 1;
      out[static_cast<ptrdiff_t>(i) * stride] = qRgb(r / n, g / n, b / n);
    }
  };
  QImage across(source.size(), QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    blurLine(reinterpret_cast<const QRgb*>(source.constScanLine(y)), reinterpret_cast<QRgb*>(across.scanLine(y)), w, 1);
  }
  QImage down(source.size(), QImage::Format_RGB32);
  const int stride = int(across.bytesPerLine() / sizeof(QRgb));
  for (int x = 0; x < w; ++x) {
    blurLine(reinterpret_cast<const QRgb*>(across.constBits()) + x, reinterpret_cast<QRgb*>(down.bits()) + x, h,
             stride);
  }
  return down;
}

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

bool ShowsNothing(const QImage& capture) {
  if (capture.isNull()) return true;
  const int stepX = std::max(1, capture.width() / kProbes);
  const int stepY = std::max(1, capture.height() / kProbes);
  for (int y = 0; y < capture.height(); y += stepY) {
    for (int x = 0; x < capture.width(); x += stepX) {
      const QRgb pixel = capture.pixel(x, y);
      if (qAlpha(pixel) != 0 && std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > kBlackest) return false;
    }
  }
  return true;
}

QImage BlurredPicture(const QImage& capture) {
  if (capture.isNull()) return capture;
  // A box blur of a picture an eighth the size, drawn back smoothly: text turns into soft
  // shapes at a fraction of the cost of blurring every pixel.
  const QSize small(std::max(1, capture.width() / kBlurScale), std::max(1, capture.height() / kBlurScale));
  QImage picture =
      capture.convertToFormat(QImage::Format_RGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int pass = 0; pass < kBlurPasses; ++pass) picture = BoxBlurred(picture);
  return picture.scaled(capture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CalmPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient ground(0, 0, 0, size.height());
  ground.setColorAt(0, kCalmTop);
  ground.setColorAt(1, kCalmBottom);
  painter.fillRect(picture.rect(), ground);
  // A faint glow behind the count in the middle.
  QRadialGradient glow(QPointF(size.width() / 2.0, size.height() / 2.0), std::max(size.width(), size.height()) / 2.0);
  glow.setColorAt(0, kCalmGlow);
  glow.setColorAt(1, Qt::transparent);
  painter.fillRect(picture.rect(), glow);
  return picture;
}

QImage DimmedPicture(const QImage& capture, QSize size) {
  if (ShowsNothing(capture)) return CalmPicture(size);
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.drawImage(0, 0, BlurredPicture(capture));
  painter.fillRect(picture.rect(), QColor(0, 0, 0, kDimAlpha));
  return picture;
}

}  // namespace office
