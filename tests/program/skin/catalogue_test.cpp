// The product's skin against the catalogue of the program's windows: every section and key
// asked for exists and every picture named decodes.
#include <gtest/gtest.h>

#include <QColor>

#include "skin/skin_catalogue.h"
#include "skin/skin_unit.h"

namespace {

// The skin unit is started once for the whole suite on the package named by YBC_SKIN_PACKAGE at
// build time, and ended after the last test.
class SkinCatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ybc::StartSkinUnitWithPackage(QStringLiteral(YBC_SKIN_PACKAGE)); }
  static void TearDownTestSuite() { ybc::EndSkinUnit(); }
};

TEST_F(SkinCatalogueTest, ThePackageFileServes) {
  EXPECT_TRUE(ybc::SkinConfig().Package().IsFile());
  EXPECT_FALSE(ybc::SkinConfig().Settings().IsEmpty());
}

TEST_F(SkinCatalogueTest, EverySectionHasItsKeysAndEveryPictureDecodes) {
  TYBCSkinConfig& config = ybc::SkinConfig();
  for (const TYBCSkinCatalogueEntry& entry : ybc::SkinCatalogue()) {
    // Elements whose name starts with "<Shared." map to a shared section instead of one prefixed
    // by the window class.
    const QString section = ybc::SkinSectionName(QString::fromLatin1(entry.WindowClass), entry.Element);
    // Each failure inside the loop is labelled with the section being checked.
    SCOPED_TRACE(section.toStdString());
    ASSERT_TRUE(config.Settings().SectionExists(section));
    for (const QString& key : ybc::SkinPictureKeys(entry.Kind)) {
      const QString value = config.ReadString(section, key, QString());
      EXPECT_FALSE(value.isEmpty()) << key.toStdString();
      QImage picture;
      EXPECT_TRUE(config.LoadPicture(value, &picture)) << key.toStdString() << "=" << value.toStdString();
      EXPECT_FALSE(picture.isNull());
    }
    // Left and Top are optional, so an empty value is skipped, but a value that is present must
    // still parse as an integer.
    for (const QString& key : ybc::SkinNumberKeys(entry.Kind) + QStringList{"Left", "Top"}) {
      const QString value = config.ReadString(section, key, QString());
      const bool required = key != "Left" && key != "Top";
      if (value.isEmpty() && !required) continue;
      EXPECT_TRUE(ybc::ParseSkinInteger(value).has_value()) << key.toStdString() << "='" << value.toStdString() << "'";
    }
    for (const QString& key : ybc::SkinColorKeys(entry.Kind)) {
      const QString value = config.ReadString(section, key, QString());
      // QColor::fromString also accepts colour names, so the leading '#' check keeps every colour
      // in hexadecimal form.
      EXPECT_TRUE(value.startsWith(u'#') && QColor::fromString(value).isValid())
          << key.toStdString() << "='" << value.toStdString() << "'";
    }
  }
}

TEST_F(SkinCatalogueTest, BackdropsOfLayeredWindowsCarryAlpha) {
  TYBCSkinConfig& config = ybc::SkinConfig();
  // A backdrop without alpha is colour-keyed in layered mode (see LayeredModeTest), so these three
  // windows' backdrops must carry an alpha channel.
  for (const char* windowClass : {"TYBCOfficeMainForm", "TYBCOfficeRemindForm", "TYBCOfficeRestRemindForm"}) {
    QImage picture;
    ASSERT_TRUE(
        config.LoadPicture(config.ReadString(QString::fromLatin1(windowClass) + ".Background", "Image", ""), &picture))
        << windowClass;
    EXPECT_TRUE(picture.hasAlphaChannel()) << windowClass;
  }
}

}  // namespace
