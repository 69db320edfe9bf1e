// A skinned progress bar: the element's "Image" is the empty bar, the "Image2" tile fills the
// rectangle PosLeft..PosRight from PosTop in whole tiles, in proportion to Position / Max.
#pragma once

#include <QImage>
#include <cstdint>

#include "skin/skin_image.h"

class QPainter;

class TYBCSkinProgressBar : public TYBCSkinImage {
 public:
  TYBCSkinProgressBar(QWidget* owner, const QString& elementName, TYBCSkinManager* manager);
  TYBCSkinProgressBar(TYBCSkinManager* manager, const QString& elementName);

  uint16_t Max() const { return FMax; }
  // Ignored when equal to Max or 0. A position above the new maximum comes down to it.
  void SetMax(uint16_t value);
  uint16_t Position() const { return FPosition; }
  // Ignored when equal to Position; kept at most Max.
  void SetPosition(uint16_t value);

  int PosLeft() const { return FPosLeft; }
  int PosTop() const { return FPosTop; }
  int PosRight() const { return FPosRight; }
  int PosBottom() const { return FPosBottom; }

  void UpdateSkin(bool setPosition) override;

  // Whole tiles of tileWidth that fill span * position / max (integer divisions in this
  // order); 0 for an empty tile, maximum or span.
  static int TileCount(int64_t span, int position, int max, int tileWidth);

 protected:
  // Redraws the element's picture from the base picture and the fill tiles.
  virtual void RepaintBar();
  // Draws the tile count times side by side from (left, top), stopping at the canvas's edge.
  static void DrawTiles(QPainter& painter, const QImage& tile, int count, int left, int top);
  // The base picture (the "Image" state as loaded) as a canvas to draw on; null without one.
  QImage BaseCanvas() const;

  const QImage& BasePicture() const { return FBase; }
  const QImage& FillPicture() const { return FFill; }
  void ReadFillArea();

 private:
  uint16_t FMax = 100;
  uint16_t FPosition = 0;
  QImage FBase;
  QImage FFill;
  int FPosLeft = 0;
  int FPosTop = 0;
  int FPosRight = 0;
  int FPosBottom = 0;
};
