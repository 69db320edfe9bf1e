/*
 * Draws the health test's risk bar on top of the skinned progress bar. On each skin update it
 * loads Image3..Image10 besides the base's pictures, then repaints. RepaintBar starts from the
 * base's canvas, lays the level's overlay and tiles the fill across the progressed part. It then
 * writes the sentence in the level's colour on a light chip and places the level's badge at the
 * right edge. Setting the level or the disease name repaints only when the value actually changes.
 */
#include "pages/test_bar.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kChipPadding = 6;
const QColor kChipColour(255, 253, 246, 215);

}  // namespace

TYBCOfficeTestBar::TYBCOfficeTestBar(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinProgressBar(manager, elementName) {
  // The qualified call runs this class's UpdateSkin during construction, so the extra pictures
  // load and the level's bar is drawn from the start.
  TYBCOfficeTestBar::UpdateSkin(true);
}

QColor TYBCOfficeTestBar::TextColor(uint8_t level) {
  switch (level) {
    case 2:
      return QColor(161, 7, 0);
    case 1:
      return QColor(86, 53, 0);
    default:
      return QColor(84, 117, 0);
  }
}

void TYBCOfficeTestBar::SetLevel(uint8_t value) {
  if (value == FLevel) return;
  FLevel = value;
  RepaintBar();
}

void TYBCOfficeTestBar::SetDiseaseName(const QString& value) {
  if (value == FDiseaseName) return;
  FDiseaseName = value;
  RepaintBar();
}

QString TYBCOfficeTestBar::Sentence() const {
  return QStringLiteral("您患有") + FDiseaseName + QStringLiteral("的几率");
}

void TYBCOfficeTestBar::UpdateSkin(bool setPosition) {
  if (IsDestroying() || Manager() == nullptr) return;
  TYBCSkinProgressBar::UpdateSkin(setPosition);
  for (size_t i = 0; i < FPictures.size(); ++i) {
    FPictures[i] = QImage();
    TYBCSkinManager::LoadSkinPicture(&FPictures[i], QStringLiteral("Image%1").arg(i + 3), Section());
  }
  // The base drew its own kind of bar; this one draws the level's.
  RepaintBar();
}

void TYBCOfficeTestBar::RepaintBar() {
  QImage canvas = BaseCanvas();
  if (canvas.isNull()) return;
  // Levels above 2 are drawn as high.
  const uint8_t level = FLevel > 2 ? 2 : FLevel;
  // Per level, high first: overlay, fill tile, badge.
  const QImage& overlay = Extra(5 + (2 - level));
  const QImage& tile = level == 2 ? FillPicture() : Extra(3 + (1 - level));
  const QImage& badge = Extra(8 + (2 - level));
  {
    QPainter painter(&canvas);
    painter.drawImage(0, 0, overlay);
    // A tile that failed to load has width 0, and the fill is skipped.
    if (tile.width() > 0) {
      DrawTiles(painter, tile, TileCount(int64_t(PosRight()) - PosLeft(), Position(), Max(), tile.width()), PosLeft(),
                PosTop());
    }
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    if (Manager() != nullptr) Manager()->AdjustFont(font);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The line's height, as a text height is measured whatever the text.
    const int top = (canvas.height() - metrics.height()) / 2;
    // A light chip under the sentence keeps it legible where the fill ends beneath it.
    if (!FDiseaseName.isEmpty()) {
      // The chip starts kChipPadding left of the text at PosLeft()+8 and is the sentence's advance
      // plus padding on both sides; its corner radius of half the height rounds the ends fully.
      const QRectF chip(PosLeft() + 8 - kChipPadding, top, metrics.horizontalAdvance(Sentence()) + 2 * kChipPadding,
                        metrics.height());
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(kChipColour);
      painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(TextColor(level));
    painter.drawText(PosLeft() + 8, top + metrics.ascent(), Sentence());
    // The badge is flush with the top and sits 8 pixels in from PosRight().
    painter.drawImage(PosRight() - badge.width() - 8, 0, badge);
  }
  SetPicture(canvas);
}
