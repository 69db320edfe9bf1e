/*
 * Rebuilds a progress bar's picture from two skin pictures. UpdateSkin reloads the empty-bar base,
 * the fill tile and the fill rectangle from the element's section. RepaintBar copies the base,
 * tiles the fill across it and hands the result to SetPicture. SetMax and SetPosition clamp the
 * position and then repaint, so each change ends in RepaintBar.
 */
#include "skin/skin_progress_bar.h"

#include <QPainter>
#include <algorithm>

#include "skin/skin_config.h"

TYBCSkinProgressBar::TYBCSkinProgressBar(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinImage(owner, elementName, manager) {
  TYBCSkinProgressBar::UpdateSkin(true);
}

TYBCSkinProgressBar::TYBCSkinProgressBar(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinImage(manager, elementName) {
  TYBCSkinProgressBar::UpdateSkin(true);
}

void TYBCSkinProgressBar::UpdateSkin(bool setPosition) {
  TYBCSkinManager* manager = Manager();
  if (IsDestroying() || manager == nullptr) return;
  manager->ApplyImageState(this, QStringLiteral("Image"), setPosition);
  // The base comes from the skin, not from the element's picture: once drawn, that holds the
  // tiles of the last position.
  FBase = QImage();
  TYBCSkinManager::LoadSkinPicture(&FBase, QStringLiteral("Image"), Section());
  FFill = QImage();
  TYBCSkinManager::LoadSkinPicture(&FFill, QStringLiteral("Image2"), Section());
  ReadFillArea();
  TYBCSkinProgressBar::RepaintBar();
}

void TYBCSkinProgressBar::ReadFillArea() {
  const TYBCSkinConfig& config = TYBCSkinManager::SkinConfig();
  FPosLeft = config.ReadInteger(Section(), QStringLiteral("PosLeft"), 0);
  FPosTop = config.ReadInteger(Section(), QStringLiteral("PosTop"), 0);
  FPosRight = config.ReadInteger(Section(), QStringLiteral("PosRight"), 0);
  FPosBottom = config.ReadInteger(Section(), QStringLiteral("PosBottom"), 0);
}

int TYBCSkinProgressBar::TileCount(int64_t span, int position, int max, int tileWidth) {
  // Worked case: span 200, position 50, max 100 and tile 8 give 200*50 = 10000, then /100 = 100,
  // then /8 = 12 whole tiles.
  if (tileWidth <= 0 || max <= 0 || span <= 0 || position <= 0) return 0;
  // 64 bits: a configured span times a 16-bit position overflows 32.
  return int(std::min<int64_t>(span * position / max / tileWidth, INT32_MAX));
}

void TYBCSkinProgressBar::DrawTiles(QPainter& painter, const QImage& tile, int count, int left, int top) {
  if (tile.isNull()) return;
  const int64_t edge = painter.device() != nullptr ? painter.device()->width() : 0;
  const int64_t width = tile.width();
  // Tiles wholly outside the canvas are skipped, not drawn.
  for (int64_t i = left < 0 ? -int64_t(left) / width : 0; i < count; ++i) {
    const int64_t x = left + i * width;
    // Tiles go left to right, so once one starts at or past the right edge no later one can show.
    if (x >= edge) break;
    painter.drawImage(QPoint(int(x), top), tile);
  }
}

QImage TYBCSkinProgressBar::BaseCanvas() const {
  if (FBase.isNull()) return {};
  // The converted copy is drawn on, leaving FBase as loaded for the next repaint; premultiplied
  // ARGB keeps the base's alpha when it has one.
  return FBase.convertToFormat(FBase.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

void TYBCSkinProgressBar::RepaintBar() {
  QImage canvas = BaseCanvas();
  if (canvas.isNull()) return;
  {
    QPainter painter(&canvas);
    // The span is subtracted in 64 bits, so PosRight - PosLeft cannot overflow.
    DrawTiles(painter, FFill, TileCount(int64_t(FPosRight) - FPosLeft, FPosition, FMax, FFill.width()), FPosLeft,
              FPosTop);
  }
  // The inner scope ends the painter before the canvas is handed on.
  SetPicture(canvas);
}

void TYBCSkinProgressBar::SetMax(uint16_t value) {
  if (value == FMax || value == 0) return;
  FMax = value;
  // Lowering max to 40 brings a position of 75 down to 40.
  FPosition = std::min(FPosition, FMax);
  RepaintBar();
}

void TYBCSkinProgressBar::SetPosition(uint16_t value) {
  if (value == FPosition) return;
  FPosition = std::min(value, FMax);
  RepaintBar();
}
