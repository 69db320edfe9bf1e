/*
 * These tests check how TYBCSkinConfig reads a skin package: a Qt resource file named after the
 * program, holding an INI-style configuration and pictures. SkinConfigTest builds a package for
 * each test into a TestProgramFolder. Each test then opens it through a config that shares the
 * fixture's TYBCSkinHolder, whose Count shows how many decoded pictures are cached. A picture is
 * found by its base name, ignoring case, and decoded by the extension it is asked for. A failed
 * lookup leaves the caller's image untouched. Further tests cover the fallback to registered
 * built-in resources, section naming and restarting the global skin unit.
 */
#include "skin/skin_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QResource>

#include "skin/skin_holder.h"
#include "skin/skin_unit.h"
#include "skin_package_builder.h"

namespace {

// An 8 x 4 image whose left four columns are opaque green 128 and whose right half is transparent;
// the tests probe (1, 1) and (6, 1).
QImage HalfTransparent() {
  QImage image(8, 4, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(0, 0, 4, 4, QColor(0, 128, 0));
  return image;
}

class SkinConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Main.Photo names bg.jpg, so the PNG resource bg is also asked for under the wrong extension.
    // Empty and Broken are raw entries that hold no picture data.
    ASSERT_TRUE(SkinPackageBuilder()
                    .Config("[Main.Background]\nImage=bg.PNG\nLeft=-20\n[Main.Photo]\nImage=bg.jpg\n")
                    .Picture("bg", HalfTransparent())
                    .Picture("Bitmap", SolidImage(3, 2, Qt::red), "BMP")
                    .Picture("Icon", SolidImage(16, 16, Qt::blue), "ICO")
                    .Raw("Empty", QByteArray())
                    .Raw("Broken", "not a picture")
                    .Build(FFolder.PackagePath()));
  }

  TestProgramFolder FFolder;
  TYBCSkinHolder FCache;
};

TEST_F(SkinConfigTest, PackageIsNamedAfterTheProgramFile) {
  // Any extension of the program file is dropped and "Skin.rcc" appended; the dot in "v1.2"
  // belongs to the folder, so it is not taken as an extension.
  EXPECT_EQ(TYBCSkinPackage::PathForProgram("/opt/fab/YBOffice"), "/opt/fab/YBOfficeSkin.rcc");
  EXPECT_EQ(TYBCSkinPackage::PathForProgram("/opt/fab/YBOffice.exe"), "/opt/fab/YBOfficeSkin.rcc");
  EXPECT_EQ(TYBCSkinPackage::PathForProgram("/opt/v1.2/test_skin"), "/opt/v1.2/test_skinSkin.rcc");
}

TEST_F(SkinConfigTest, ReadsTheConfigurationAndPicturesOfThePackageBesideTheProgram) {
  TYBCSkinConfig config(FCache, TYBCSkinPackage::PathForProgram(FFolder.ProgramPath()));
  EXPECT_TRUE(config.Package().IsFile());
  // A section and key written in other case are still found.
  EXPECT_EQ(config.ReadString("main.background", "image", ""), "bg.PNG");
  EXPECT_EQ(config.ReadInteger("Main.Background", "Left", 0), -20);

  QImage picture;
  ASSERT_TRUE(config.LoadPicture("bg.PNG", &picture)) << "decoded as PNG, found as the resource bg";
  EXPECT_EQ(picture.size(), QSize(8, 4));
  EXPECT_TRUE(picture.hasAlphaChannel());
  EXPECT_EQ(qAlpha(picture.pixel(6, 1)), 0);
  EXPECT_EQ(qGreen(picture.pixel(1, 1)), 128);

  QImage bitmap;
  ASSERT_TRUE(config.LoadPicture("BITMAP.bmp", &bitmap)) << "resource names ignore case";
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0));
  QImage icon;
  ASSERT_TRUE(config.LoadPicture("icon.Ico", &icon));
  EXPECT_EQ(icon.size(), QSize(16, 16));
}

TEST_F(SkinConfigTest, RefusesUnknownExtensionsEmptyAndUndecodablePicturesAndLeavesThePictureAlone) {
  TYBCSkinConfig config(FCache, FFolder.PackagePath());
  const QImage before = SolidImage(2, 2, Qt::yellow);
  // bg.jpg has the wrong format for its data, bg and "bg." have no extension, Empty and Broken do
  // not decode, Missing does not exist, and .bak is no picture extension.
  const char* names[] = {"bg.jpg", "bg", "bg.", "Empty.png", "Broken.png", "Missing.png", "Bitmap.png.bak"};
  for (const char* name : names) {
    QImage picture = before;
    EXPECT_FALSE(config.LoadPicture(name, &picture)) << name;
    EXPECT_EQ(picture, before) << name;
  }
  // With no image to fill, the call returns false.
  EXPECT_FALSE(config.LoadPicture("bg.png", nullptr));
  EXPECT_EQ(FCache.Count(), 0) << "failures are not cached";
}

TEST_F(SkinConfigTest, DecodesEachValueOnceAndServesLaterRequestsFromTheCache) {
  TYBCSkinConfig config(FCache, FFolder.PackagePath());
  QImage first;
  QImage second;
  QImage third;
  ASSERT_TRUE(config.LoadPicture("bg.png", &first));
  ASSERT_TRUE(config.LoadPicture("bg.png", &second));
  // BG.png reaches the same cache entry as bg.png.
  ASSERT_TRUE(config.LoadPicture("BG.png", &third)) << "values are hashed lower-cased";
  EXPECT_EQ(FCache.Count(), 1);
  // Copies of the one decoded image share its data; a second decode would not.
  EXPECT_EQ(second.cacheKey(), first.cacheKey());
  EXPECT_EQ(third.cacheKey(), first.cacheKey());
}

TEST_F(SkinConfigTest, WithoutAPackageFileTheBuiltInResourcesServe) {
  const QString builtIn = FFolder.FilePath("builtin.rcc");
  ASSERT_TRUE(SkinPackageBuilder()
                  .Config("[Main.Background]\nImage=inside.png\n")
                  .Picture("Inside", SolidImage(5, 5, Qt::green))
                  .Build(builtIn));
  // Registered at the root, the file stands for resources compiled into the program.
  ASSERT_TRUE(QResource::registerResource(builtIn));
  {
    // No otherSkin.rcc exists, so the config falls back to the registered built-in resources.
    TYBCSkinConfig config(FCache, FFolder.FilePath("otherSkin.rcc"));
    EXPECT_FALSE(config.Package().IsFile());
    EXPECT_EQ(config.ReadString("Main.Background", "Image", ""), "inside.png");
    QImage picture;
    EXPECT_TRUE(config.LoadPicture("inside.png", &picture));
  }
  {
    // A package file that is not a resource file falls back the same way.
    QFile broken(FFolder.FilePath("brokenSkin.rcc"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    TYBCSkinConfig config(FCache, broken.fileName());
    EXPECT_FALSE(config.Package().IsFile());
    EXPECT_EQ(config.ReadString("Main.Background", "Image", ""), "inside.png");
  }
  // Unregistering keeps the built-in resources from reaching later tests.
  ASSERT_TRUE(QResource::unregisterResource(builtIn));
}

TEST_F(SkinConfigTest, WithNeitherEveryLookupFailsQuietly) {
  // With no package file and nothing registered, defaults come back and the picture stays null.
  TYBCSkinConfig config(FCache, FFolder.FilePath("noneSkin.rcc"));
  EXPECT_TRUE(config.Settings().IsEmpty());
  EXPECT_EQ(config.ReadInteger("Main.Background", "Left", 5), 5);
  QImage picture;
  EXPECT_FALSE(config.LoadPicture("bg.png", &picture));
  EXPECT_TRUE(picture.isNull());
}

TEST_F(SkinConfigTest, APackageFileIsReadAloneEvenWhenTheProgramCarriesResources) {
  const QString builtIn = FFolder.FilePath("builtin.rcc");
  ASSERT_TRUE(SkinPackageBuilder()
                  .Config("[Main.Background]\nImage=inside.png\n")
                  .Picture("Inside", SolidImage(5, 5, Qt::green))
                  .Build(builtIn));
  ASSERT_TRUE(QResource::registerResource(builtIn));
  {
    // A package file that loads is used alone: its own image name is read, and the built-in
    // picture is not found.
    TYBCSkinConfig config(FCache, FFolder.PackagePath());
    EXPECT_TRUE(config.Package().IsFile());
    EXPECT_EQ(config.ReadString("Main.Background", "Image", ""), "bg.PNG");
    QImage picture;
    EXPECT_FALSE(config.LoadPicture("inside.png", &picture)) << "a built-in picture must not show through";
    EXPECT_TRUE(config.LoadPicture("bg.png", &picture));
  }
  ASSERT_TRUE(QResource::unregisterResource(builtIn));
}

TEST(SkinSectionTest, ClassNamePrefixOrSharedSection) {
  EXPECT_EQ(ybc::SkinSectionName("TYBCOfficeMirrorMainForm", "RestNow"), "TYBCOfficeMirrorMainForm.RestNow");
  // An element that starts with "<" names a shared section whatever the window class.
  EXPECT_EQ(ybc::SkinSectionName("TYBCOfficeMainForm", "<Shared.Close"), "Shared.Close");
  EXPECT_EQ(ybc::SkinSectionName("AnyForm", "<Shared.Close"), "Shared.Close");
}

TEST(SkinUnitTest, StartsOnThePackageOfTheProgramFileAndCanBeStartedAfresh) {
  TestProgramFolder folder;
  ASSERT_TRUE(SkinPackageBuilder()
                  .Config("[A.B]\nImage=x.png\n")
                  .Picture("x", SolidImage(1, 1, Qt::red))
                  .Build(folder.PackagePath()));
  // The unit finds the package beside the given program path, and loading one picture puts one
  // entry in its cache.
  ybc::StartSkinUnit(folder.ProgramPath());
  EXPECT_EQ(ybc::SkinConfig().ReadString("A.B", "Image", ""), "x.png");
  QImage picture;
  EXPECT_TRUE(ybc::SkinConfig().LoadPicture("x.png", &picture));
  EXPECT_EQ(ybc::SkinCache().Count(), 1);
  // No layered form has been enabled, so no application event hook is installed.
  EXPECT_FALSE(ybc::SkinUnit().HasAppEvents());

  // Starting again on a path with no package replaces the configuration and empties the cache.
  ybc::StartSkinUnit(folder.FilePath("elsewhere"));
  EXPECT_EQ(ybc::SkinConfig().ReadString("A.B", "Image", "none"), "none");
  EXPECT_EQ(ybc::SkinCache().Count(), 0);
  // Starting the unit also registers a font substitute for this family name.
  EXPECT_TRUE(
      QFont::substitutes(QStringLiteral("宋体")).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
  ybc::EndSkinUnit();
}

}  // namespace
