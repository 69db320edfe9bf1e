// The risk bar on a skin whose pictures show where each one went: a 200-pixel fill area with
// 20-pixel tiles of one colour per level, overlays and badges of their own colours (the badges
// three rows high, so the tiles under them can be read).
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "pages/test_bar.h"
#include "skin/skin_unit.h"
#include "skin_package_builder.h"

namespace {

// The fill area runs from PosLeft 20 to PosRight 220, which is 200 pixels, and from PosTop 4 to
// PosBottom 32, which is 28 rows, the size of one fill tile. Image2 to Image10 list each kind of
// picture from high to low, while the colour arrays below are indexed from low to high.
const char kConfig[] = R"([BarHost.Bar]
Image=base.png
Image2=fill-high.png
Image3=fill-medium.png
Image4=fill-low.png
Image5=over-high.png
Image6=over-medium.png
Image7=over-low.png
Image8=badge-high.png
Image9=badge-medium.png
Image10=badge-low.png
PosLeft=20
PosTop=4
PosRight=220
PosBottom=32
Left=0
Top=0
)";

const QColor kBase(250, 250, 250);
// Each array is indexed by level, 0 to 2. SetUpTestSuite names each picture after levels[level],
// so kFill[2] becomes fill-high.
const QColor kFill[] = {QColor(0, 200, 0), QColor(200, 200, 0), QColor(200, 0, 0)};  // low, medium, high
const QColor kBadge[] = {QColor(0, 0, 90), QColor(0, 0, 150), QColor(0, 0, 210)};
const QColor kOverlay[] = {QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90)};

// An overlay: transparent but for its top left pixel.
QImage Overlay(const QColor& colour) {
  // The overlay is the base's 240x36 size, so it covers the whole bar. Its one opaque pixel lets
  // At(0, 0) tell which level's overlay was drawn, and the rest of the picture stays readable.
  QImage image(240, 36, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixelColor(0, 0, colour);
  return image;
}

class TestBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder holds the package for the whole suite. TearDownTestSuite deletes it only after
    // EndSkinUnit.
    Folder = new QTemporaryDir;
    const QString package = Folder->filePath(QStringLiteral("bar.rcc"));
    SkinPackageBuilder builder;
    // The 240x36 base sets the size of the bar's picture.
    builder.Config(kConfig).Picture("base", SolidImage(240, 36, kBase));
    const char* levels[] = {"low", "medium", "high"};
    for (int level = 0; level < 3; ++level) {
      // A tile is 20x28, exactly the fill area's height. A badge is 30x3, so it is read at rows 1
      // and 2 while the tiles are read at row 5.
      builder.Picture(QStringLiteral("fill-%1").arg(levels[level]), SolidImage(20, 28, kFill[level]))
          .Picture(QStringLiteral("over-%1").arg(levels[level]), Overlay(kOverlay[level]))
          .Picture(QStringLiteral("badge-%1").arg(levels[level]), SolidImage(30, 3, kBadge[level]));
    }
    ASSERT_TRUE(builder.Build(package));
    ybc::StartSkinUnitWithPackage(package);
  }
  static void TearDownTestSuite() {
    ybc::EndSkinUnit();
    delete Folder;
  }

  // Every test starts on a new host, manager and bar at their initial values.
  void SetUp() override {
    Host = std::make_unique<QWidget>();
    Manager = std::make_unique<TYBCSkinManager>(Host.get(), QStringLiteral("BarHost"));
    Bar = new TYBCOfficeTestBar(Manager.get(), QStringLiteral("Bar"));
  }

  QColor At(int x, int y) const { return Bar->Picture().pixelColor(x, y); }
  // Whole tiles drawn from PosLeft, read in the row under the fill area's top.
  int Tiles(const QColor& fill) const {
    int tiles = 0;
    // This samples the middle of each 20-pixel tile, at x = 30, 50, … 210, in row 5. At 95 per
    // cent the fill covers 190 pixels, so the samples 30 to 190 hit the fill and 210 sees the
    // base.
    for (int x = 20 + 10; x < 220; x += 20) tiles += At(x, 5) == fill;
    return tiles;
  }
  int Pixels(const QColor& colour) const {
    // The comparison is against colour.rgb(), which has alpha 255, so only opaque pixels of
    // exactly that colour count.
    const QImage picture = Bar->Picture().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == colour.rgb();
    }
    return count;
  }

  static inline QTemporaryDir* Folder = nullptr;
  std::unique_ptr<QWidget> Host;
  std::unique_ptr<TYBCSkinManager> Manager;
  TYBCOfficeTestBar* Bar = nullptr;
};

TEST_F(TestBarTest, StartsLowAndEmptyOnItsLevelsPictures) {
  EXPECT_EQ(Bar->Level(), 0);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->Max(), 100);
  EXPECT_TRUE(Bar->DiseaseName().isEmpty());
  EXPECT_EQ(At(0, 0), kOverlay[0]);
  EXPECT_EQ(Tiles(kFill[0]), 0);
  // A 30-pixel badge that ends 8 pixels before 220 covers x 182 to 211, so column 183 lies inside
  // it.
  EXPECT_EQ(At(220 - 30 - 8 + 1, 1), kBadge[0]) << "the badge ends 8 pixels short of PosRight";
}

TEST_F(TestBarTest, NinetyFivePerCentOfTwoHundredPixelsIsNineWholeTiles) {
  Bar->SetLevel(2);
  // 95 per cent of 200 pixels is 190 pixels. 190 / 20 gives 9 whole tiles, spanning x 20 to 199.
  Bar->SetPosition(95);
  EXPECT_EQ(Tiles(kFill[2]), 9);
  // x 200 is where a tenth tile would start.
  EXPECT_EQ(At(20 + 9 * 20, 5), kBase) << "the tenth tile would overrun the position";
  EXPECT_EQ(At(0, 0), kOverlay[2]);
  EXPECT_EQ(At(220 - 30 - 8, 1), kBadge[2]);
  // x 181 is one pixel left of the badge's first column, 182.
  EXPECT_EQ(At(220 - 30 - 8 - 1, 1), kBase);
  Bar->SetPosition(9);
  EXPECT_EQ(Tiles(kFill[2]), 0) << "9 per cent is 18 pixels: not one whole tile";
}

TEST_F(TestBarTest, EachLevelHasItsTileOverlayBadgeAndTextColour) {
  // 50 per cent gives 100 pixels, which is 5 tiles at every level.
  Bar->SetPosition(50);
  Bar->SetDiseaseName(QStringLiteral("颈椎病"));
  // The order changes the level both up and down, and every step goes to a different level.
  for (uint8_t level : {uint8_t(1), uint8_t(0), uint8_t(2)}) {
    Bar->SetLevel(level);
    EXPECT_EQ(Tiles(kFill[level]), 5) << int(level);
    EXPECT_EQ(At(0, 0), kOverlay[level]) << int(level);
    EXPECT_EQ(At(220 - 30 - 8, 2), kBadge[level]) << int(level);
    EXPECT_GT(Pixels(TYBCOfficeTestBar::TextColor(level)), 20) << int(level) << ": the sentence in its colour";
  }
  EXPECT_EQ(TYBCOfficeTestBar::TextColor(2), QColor(161, 7, 0));
  EXPECT_EQ(TYBCOfficeTestBar::TextColor(1), QColor(86, 53, 0));
  EXPECT_EQ(TYBCOfficeTestBar::TextColor(0), QColor(84, 117, 0));
  EXPECT_EQ(Bar->Sentence(), QStringLiteral("您患有颈椎病的几率"));
}

// A full bar runs under the whole sentence: the sentence sits on a light chip of its own, so no
// letter stands on the fill's colour and the fill shows around the chip.
TEST_F(TestBarTest, TheSentenceSitsOnALightChipOverTheFill) {
  Bar->SetLevel(0);
  Bar->SetPosition(100);
  Bar->SetDiseaseName(QStringLiteral("鼠标手"));
  const QImage picture = Bar->Picture().convertToFormat(QImage::Format_ARGB32);
  const QRgb ink = TYBCOfficeTestBar::TextColor(0).rgb();
  // The box starts inverted, so the first ink pixel sets it. right stays -1 if no ink is found.
  int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != ink) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0);
  // Between the letters, and a few pixels around them: light, never the fill.
  int light = 0;
  int fill = 0;
  for (int y = top; y <= bottom; ++y) {
    // The box is widened by 3 pixels on each side to take in the chip's margin around the letters.
    for (int x = left - 3; x <= right + 3; ++x) {
      const QColor c = picture.pixelColor(x, y);
      fill += c == kFill[0];
      light += c.lightness() > 200;
    }
  }
  EXPECT_EQ(fill, 0);
  // The chip must be light, with lightness above 200, over more than a third of the box's area.
  EXPECT_GT(light, (right - left) * (bottom - top) / 3);
  // At 100 per cent the fill covers the whole 200 pixels, so the pixel 30 past the last letter is
  // still fill.
  EXPECT_EQ(At(right + 30, 5), kFill[0]) << "the fill beyond the chip";
}

TEST_F(TestBarTest, TheSentenceStartsEightPixelsIntoTheFillAreaAndIsCentredVertically) {
  Bar->SetLevel(2);
  Bar->SetDiseaseName(QStringLiteral("干眼症"));
  const QImage picture = Bar->Picture().convertToFormat(QImage::Format_ARGB32);
  const QRgb ink = TYBCOfficeTestBar::TextColor(2).rgb();
  int left = picture.width(), top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != ink) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(bottom, 0);
  EXPECT_GE(left, 20 + 8);
  // The 3 pixels beyond the 8-pixel indent allow for the side bearing of the first glyph.
  EXPECT_LE(left, 20 + 8 + 3);
  // top + bottom is twice the text's centre row. 36 is twice 18, the middle of both the picture
  // and the fill area, so the text is centred within 3 pixels.
  EXPECT_LE(std::abs((top + bottom) - 36), 6) << top << ".." << bottom;
}

TEST_F(TestBarTest, ValuesRedrawOnlyWhenTheyChange) {
  Bar->SetLevel(1);
  Bar->SetDiseaseName(QStringLiteral("鼠标手"));
  // cacheKey stays the same only while the picture is not repainted. Setting the values it already
  // has must therefore keep the key.
  const qint64 key = Bar->Picture().cacheKey();
  Bar->SetLevel(1);
  Bar->SetDiseaseName(QStringLiteral("鼠标手"));
  // 0 is the position the bar starts with.
  Bar->SetPosition(0);
  EXPECT_EQ(Bar->Picture().cacheKey(), key);
  Bar->SetDiseaseName(QStringLiteral("干眼症"));
  EXPECT_NE(Bar->Picture().cacheKey(), key);
}

TEST_F(TestBarTest, AnEnabledChangeKeepsTheLevelsLook) {
  Bar->SetLevel(2);
  Bar->SetPosition(95);
  Bar->setEnabled(false);
  EXPECT_EQ(Tiles(kFill[2]), 9);
  EXPECT_EQ(At(0, 0), kOverlay[2]);
}

}  // namespace
