// The countdown bar on a synthetic skin of solid pictures, so every part it draws can be told
// by its colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <memory>

#include "rest/countdown.h"
#include "skin/skin_unit.h"
#include "skin_package_builder.h"

namespace {

const char kConfig[] = R"(
[Test.Bar]
Image=base.png
Image2=early.png
Image3=late.png
Image4=capearly.png
Image5=caplate.png
Image6=capend.png
Image7=badgeearly.png
Image8=badgelate.png
PosLeft=80
PosTop=20
PosRight=280
PosBottom=30
TextX=0
TextY=0
TextX2=30
TextY2=30
)";

const QColor kBase(255, 255, 255);
const QColor kEarlyTile(0, 200, 0);
const QColor kLateTile(0, 0, 200);
const QColor kEarlyCap(200, 0, 0);
const QColor kLateCap(200, 200, 0);
const QColor kEndCap(0, 200, 200);
const QColor kEarlyBadge(250, 250, 230);
const QColor kLateBadge(230, 230, 250);

class CountdownTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Folder = std::make_unique<TestProgramFolder>();
    SkinPackageBuilder builder;
    builder.Config(kConfig)
        .Picture("base", SolidImage(300, 60, kBase))
        .Picture("early", SolidImage(8, 10, kEarlyTile))
        .Picture("late", SolidImage(8, 10, kLateTile))
        .Picture("capearly", SolidImage(70, 60, kEarlyCap))
        .Picture("caplate", SolidImage(70, 60, kLateCap))
        .Picture("capend", SolidImage(10, 60, kEndCap))
        .Picture("badgeearly", SolidImage(60, 60, kEarlyBadge))
        .Picture("badgelate", SolidImage(60, 60, kLateBadge));
    ASSERT_TRUE(builder.Build(Folder->PackagePath()));
    ybc::StartSkinUnit(Folder->ProgramPath());
  }
  static void TearDownTestSuite() {
    ybc::EndSkinUnit();
    Folder.reset();
  }

  void SetUp() override {
    Manager = std::make_unique<TYBCSkinManager>(&Form, QStringLiteral("Test"), 96);
    Bar = new TYBCOfficeCountdown(Manager.get(), QStringLiteral("Bar"));
  }
  void TearDown() override {
    delete Bar;
    Manager.reset();
  }

  QColor At(int x, int y) const { return Bar->Picture().pixelColor(x, y); }
  // The badge with the number, where nothing else is drawn.
  QImage Badge() const { return Bar->Picture().copy(0, 0, 60, 60); }
  // Every pixel of the badge in the given colour, as the text colours it.
  static int PixelsOf(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
  }

  static inline std::unique_ptr<TestProgramFolder> Folder;
  QWidget Form;
  std::unique_ptr<TYBCSkinManager> Manager;
  TYBCOfficeCountdown* Bar = nullptr;
};

TEST_F(CountdownTest, StartsFullWithEverySkinKeyRead) {
  EXPECT_EQ(Bar->Max(), 150);
  EXPECT_EQ(Bar->Position(), 150);
  EXPECT_EQ(Bar->PosLeft(), 80);
  EXPECT_EQ(Bar->PosRight(), 280);
  EXPECT_EQ(Bar->TextX2(), 30);
  EXPECT_EQ(Bar->TextY2(), 30);
  EXPECT_FALSE(Bar->Counting());
  EXPECT_EQ(Bar->Picture().size(), QSize(300, 60));
}

TEST_F(CountdownTest, FirstHalfDrawsTheEarlyCapTilesAndBadgeAndTheEndCapOnlyWhenFull) {
  // Full: 200 / 8 = 25 tiles reach the end, where the end cap closes the bar.
  EXPECT_EQ(At(65, 5), kEarlyCap);
  EXPECT_EQ(At(100, 25), kEarlyTile);
  EXPECT_EQ(At(275, 25), kEarlyTile);
  EXPECT_EQ(At(295, 5), kEndCap);
  EXPECT_EQ(At(10, 10), kEarlyBadge);

  // 100 of 150: 200 * 100 / 150 / 8 = 16 whole tiles, 80 to 208; no end cap.
  Bar->SetPosition(100);
  EXPECT_EQ(At(207, 25), kEarlyTile);
  EXPECT_EQ(At(208, 25), kBase);
  EXPECT_EQ(At(295, 5), kBase);
  EXPECT_EQ(At(65, 5), kEarlyCap);

  // 76 is the last step of the first half.
  Bar->SetPosition(76);
  EXPECT_EQ(At(65, 5), kEarlyCap);
  EXPECT_EQ(At(10, 10), kEarlyBadge);
}

TEST_F(CountdownTest, SecondHalfDrawsTheLateCapTilesAndBadgeAndNoCapAtZero) {
  Bar->SetPosition(75);
  // 200 * 75 / 150 / 8 = 12 tiles, 80 to 176.
  EXPECT_EQ(At(65, 5), kLateCap);
  EXPECT_EQ(At(175, 25), kLateTile);
  EXPECT_EQ(At(176, 25), kBase);
  EXPECT_EQ(At(10, 10), kLateBadge);

  // 5 of 150 make less than one tile.
  Bar->SetPosition(5);
  EXPECT_EQ(At(81, 25), kBase);
  EXPECT_EQ(At(65, 5), kLateCap);

  Bar->SetPosition(0);
  EXPECT_EQ(At(65, 5), kBase) << "no cap on an empty bar";
  EXPECT_EQ(At(10, 10), kLateBadge);
}

TEST_F(CountdownTest, TheNumberIsTheSecondsLeftRoundedUpInTheColourOfItsHalf) {
  const QColor earlyText(84, 117, 0);
  const QColor lateText(86, 53, 0);
  // Steps showing the same number in the same half look the same; another number does not.
  const auto badgeAt = [this](uint16_t position) {
    Bar->SetPosition(position);
    return Badge();
  };
  // 150 steps of 50 ms are 7.5 seconds: 8 shows until 7 seconds are left.
  const QImage eight = badgeAt(150);
  EXPECT_GT(PixelsOf(eight, earlyText), 50);
  EXPECT_EQ(PixelsOf(eight, lateText), 0);
  EXPECT_EQ(badgeAt(141), eight);
  EXPECT_NE(badgeAt(140), eight);
  EXPECT_EQ(badgeAt(121), badgeAt(140));
  EXPECT_NE(badgeAt(120), badgeAt(121));

  const QImage one = badgeAt(20);
  EXPECT_GT(PixelsOf(one, lateText), 20);
  EXPECT_EQ(PixelsOf(one, earlyText), 0);
  EXPECT_EQ(badgeAt(1), one);
  EXPECT_NE(badgeAt(21), one);
  const QImage zero = badgeAt(0);
  EXPECT_NE(zero, one);
  EXPECT_GT(PixelsOf(zero, lateText), PixelsOf(one, lateText)) << "a 0 has more ink than a 1";

  // The number is centred on (TextX2, TextY2): its ink lies on both sides of the centre.
  int left = 0;
  int right = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (zero.pixelColor(x, y) == lateText) (x < 30 ? left : right) += 1;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_LT(std::abs(left - right), (left + right) / 4);
}

TEST_F(CountdownTest, RunsOutAfterOneHundredFiftyStepsOfFiftyMilliseconds) {
  int finished = 0;
  Bar->OnFinished = [&] { ++finished; };
  Bar->SetPosition(3);
  Bar->StartCountdown();
  EXPECT_TRUE(Bar->Counting());
  EXPECT_EQ(Bar->Position(), 150) << "starting goes back to full";
  for (int step = 1; step < 150; ++step) Bar->CountdownTick();
  EXPECT_EQ(Bar->Position(), 1);
  EXPECT_EQ(finished, 0);
  Bar->CountdownTick();
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Bar->Counting());
  EXPECT_EQ(TYBCOfficeCountdown::kSteps * TYBCOfficeCountdown::kStepMs, 7500);

  // The timer drives it the same way.
  Bar->StartCountdown();
  Bar->StopCountdown();
  EXPECT_FALSE(Bar->Counting());
  EXPECT_EQ(Bar->Position(), 150);
}

TEST_F(CountdownTest, TheTimerCountsDownOnItsOwn) {
  int finished = 0;
  Bar->OnFinished = [&] { ++finished; };
  Bar->StartCountdown();
  const auto start = std::chrono::steady_clock::now();
  while (finished == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Bar->Position(), 0);
}

}  // namespace
