// The text face built into the program: a glyph for every character of the texts the build
// collected from the program, for no other Chinese character, and the face that the skin's
// "宋体" and the general font draw Chinese with while a skin unit lives.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QSet>
#include <algorithm>

#include "skin/skin_unit.h"

namespace {

const QString kFamily = QStringLiteral(YBC_SKIN_FACE_FAMILY);

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The characters the face was cut for, one line.
QSet<char32_t> CollectedCharacters() {
  QString text = QString::fromUtf8(ReadAll(QStringLiteral(YBC_SKIN_FACE_TEXTS)));
  if (text.endsWith(u'\n')) text.chop(1);
  QSet<char32_t> characters;
  for (const char32_t c : text.toUcs4()) characters.insert(c);
  return characters;
}

QRawFont Face() { return QRawFont(ReadAll(QStringLiteral(":/YBOffice/TextFace.ttf")), 12); }

bool IsHan(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

TEST(TextFaceTest, HasAGlyphForEveryCharacterOfTheProgramsTexts) {
  const QSet<char32_t> collected = CollectedCharacters();
  const QRawFont face = Face();
  ASSERT_TRUE(face.isValid());
  EXPECT_EQ(face.familyName(), kFamily);
  // The collection found the program's texts: its name, a button, its one error.
  for (const QString& text : {QStringLiteral("伏案宝"), QStringLiteral("十分钟后提醒"),
                              QStringLiteral("系统异常，无法访问数据库！"), QStringLiteral("12:05 100%")}) {
    for (const char32_t c : text.toUcs4()) EXPECT_TRUE(collected.contains(c)) << text.toStdString();
  }
  QString missing;
  for (const char32_t c : collected) {
    if (!face.supportsCharacter(c)) missing += QString::fromUcs4(&c, 1);
  }
  EXPECT_TRUE(missing.isEmpty()) << "no glyph for: " << missing.toStdString();
}

TEST(TextFaceTest, CarriesNoOtherChineseCharacter) {
  const QSet<char32_t> collected = CollectedCharacters();
  const QRawFont face = Face();
  ASSERT_TRUE(face.isValid());
  QString extra;
  int han = 0;
  for (char32_t c = 0x4E00; c <= 0x9FFF; ++c) {
    if (!face.supportsCharacter(c)) continue;
    ++han;
    if (!collected.contains(c)) extra += QString::fromUcs4(&c, 1);
  }
  EXPECT_GT(han, 100);
  EXPECT_TRUE(extra.isEmpty()) << "carried but never drawn: " << extra.toStdString();
  EXPECT_EQ(han, std::count_if(collected.cbegin(), collected.cend(), IsHan));
}

TEST(TextFaceTest, IsTheFaceTheSkinDrawsChineseWithWhileTheUnitLives) {
  ybc::StartSkinUnitWithPackage(QString());
  EXPECT_EQ(ybc::SkinUnit().Face().Family(), kFamily);
  EXPECT_TRUE(QFontDatabase::families().contains(kFamily));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("宋体"))).family(), kFamily);
  const QStringList general = ybc::GeneralFont().families();
  ASSERT_GE(general.size(), 2);
  EXPECT_EQ(general.at(1), kFamily);

  // A fresh unit registers the face again; the ended one let its registration go.
  ybc::StartSkinUnitWithPackage(QString());
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("宋体"))).family(), kFamily);
  ybc::EndSkinUnit();
  EXPECT_FALSE(QFontDatabase::families().contains(kFamily));
}

}  // namespace
