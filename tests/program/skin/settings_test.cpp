/*
 * Tests the skin settings reader. Load takes raw bytes and picks the encoding from a byte order
 * mark, using UTF-8 when there is none. Section and key names match case-insensitively. Blank
 * lines, lines starting with ";" and lines without "=" are skipped, and keys before the first
 * section are dropped. For a repeated key the first value wins. ReadInteger accepts decimal or
 * hexadecimal values that fit 32 bits and returns the default otherwise.
 */
#include "skin/skin_settings.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

TEST(SkinSettingsTest, SectionsAndKeysIgnoreCaseCommentsAndBlankLines) {
  TYBCSkinSettings settings;
  settings.Load(
      "; the main window\r\n"
      "[TYBCOfficeMainForm.Background]\r\n"
      "Image=Background.png\r\n"
      "\r\n"
      ";Left=99\r\n"
      "Left=0\r\n"
      "[shared.close]\n"
      "IMAGE=Close.png\n"
      "Image=Second.png\n"
      "no equals sign here\n");
  EXPECT_EQ(settings.ReadString("tybcofficemainform.BACKGROUND", "image", ""), "Background.png");
  // "Left=0" yields 0 rather than the default 7; the commented ";Left=99" is neither a value nor a
  // key.
  EXPECT_EQ(settings.ReadInteger("TYBCOfficeMainForm.Background", "LEFT", 7), 0);
  EXPECT_EQ(settings.ReadString("Shared.Close", "Image", ""), "Close.png") << "the first value of a key counts";
  EXPECT_TRUE(settings.SectionExists("SHARED.CLOSE"));
  EXPECT_FALSE(settings.ValueExists("TYBCOfficeMainForm.Background", ";Left"));
  EXPECT_EQ(settings.ReadString("Missing", "Image", "none"), "none");
  EXPECT_EQ(settings.ReadString("Shared.Close", "Missing", "none"), "none");
}

TEST(SkinSettingsTest, KeysBeforeAnySectionAreIgnored) {
  TYBCSkinSettings settings;
  settings.Load("Image=stray.png\n[A]\nImage=a.png\n");
  // Even an empty section name does not reach the stray key.
  EXPECT_EQ(settings.ReadString("", "Image", "none"), "none");
  EXPECT_EQ(settings.ReadString("A", "Image", ""), "a.png");
}

TEST(SkinSettingsTest, ByteOrderMarkSelectsTheEncoding) {
  const QString text = QStringLiteral("[伏案宝.Caption]\nImage=标题.png\n");
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QStringEncoder utf16le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  QStringEncoder utf16be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
  QStringEncoder utf8bom(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
  const Case cases[] = {
      {"UTF-8 with mark", utf8bom.encode(text)},
      {"UTF-16LE with mark", utf16le.encode(text)},
      {"UTF-16BE with mark", utf16be.encode(text)},
      {"no mark: the locale's UTF-8", text.toUtf8()},
  };
  for (const Case& c : cases) {
    TYBCSkinSettings settings;
    settings.Load(c.bytes);
    // Every encoding yields the same section and value, found through a differently cased section
    // and key.
    EXPECT_EQ(settings.ReadString(QStringLiteral("伏案宝.caption"), "image", ""), QStringLiteral("标题.png")) << c.name;
  }
}

TEST(SkinSettingsTest, IntegersAreDecimalOrHexadecimalOtherwiseTheDefault) {
  struct Case {
    const char* value;
    int expected;
  };
  // "$" and "0x" both mark hexadecimal, and a sign may precede the prefix. A hexadecimal value
  // takes the full 32-bit pattern, so "$FFFFFFFF" is -1, while decimal must fit int, so
  // "2147483648" gives the default. Trailing text, a bare prefix, a fraction, a doubled sign or a
  // non-ASCII digit also give the default.
  const Case cases[] = {
      {"42", 42},
      {"-30", -30},
      {"+7", 7},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", 99},
      {"$100000000", 99},
      {"", 99},
      {"12px", 99},
      {"0x", 99},
      {"$G1", 99},
      {"1.5", 99},
      {"--1", 99},
      {"٣", 99},
  };
  for (const Case& c : cases) {
    TYBCSkinSettings settings;
    settings.Load(QByteArray("[S]\nValue=") + c.value + "\n");
    EXPECT_EQ(settings.ReadInteger("S", "Value", 99), c.expected) << "value '" << c.value << "'";
  }
}

}  // namespace
