// LcdD.ttf beside the program is the regular seven-segment face and draws the countdown.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

#include "media_files.h"

namespace {

TEST(DisplayFont, LoadsAsDseg7ClassicRegular) {
  const QString path = ybc::test::BesideProgram(QStringLiteral("LcdD.ttf"));
  ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
  // A negative id means the file did not load as a font.
  const int id = QFontDatabase::addApplicationFont(path);
  ASSERT_GE(id, 0);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("DSEG7 Classic")});

  // Loaded at 64 pixels to read its weight and style and to check glyphs for every character the
  // countdown draws.
  const QRawFont raw(path, 64);
  ASSERT_TRUE(raw.isValid());
  EXPECT_EQ(raw.weight(), QFont::Normal);
  EXPECT_EQ(raw.style(), QFont::StyleNormal);
  for (QChar c : QStringLiteral("0123456789:")) EXPECT_TRUE(raw.supportsCharacter(c)) << c.toLatin1();
  // The font is unregistered so it does not stay in the application's font database.
  EXPECT_TRUE(QFontDatabase::removeApplicationFont(id));
}

}  // namespace
