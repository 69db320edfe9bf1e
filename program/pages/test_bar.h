// The health test's risk bar (unitYBCOfficeTestBar): a skinned progress bar drawn in the
// colours of its risk level, with the sentence "您患有…的几率" and the level's badge.
#pragma once

#include <array>
#include <cstdint>

#include "skin/skin_progress_bar.h"

class TYBCOfficeTestBar final : public TYBCSkinProgressBar {
 public:
  TYBCOfficeTestBar(TYBCSkinManager* manager, const QString& elementName);

  // 0 low, 1 medium, 2 high.
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t value);
  const QString& DiseaseName() const { return FDiseaseName; }
  void SetDiseaseName(const QString& value);
  // The sentence written on the bar.
  QString Sentence() const;
  // The text colour of a level.
  static QColor TextColor(uint8_t level);

  // Besides the base's pictures, "Image3" to "Image10": the medium and low fill tiles, the
  // high, medium and low overlays and the high, medium and low badges.
  void UpdateSkin(bool setPosition) override;

 protected:
  void RepaintBar() override;

 private:
  // Image3 .. Image10.
  const QImage& Extra(int imageNumber) const { return FPictures[size_t(imageNumber - 3)]; }

  uint8_t FLevel = 0;
  QString FDiseaseName;
  std::array<QImage, 8> FPictures;
};
