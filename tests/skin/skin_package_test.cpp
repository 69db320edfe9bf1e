// The shipped skin: YBOfficeSkin.rcc and the built-in copy hold the configuration text and a
// decodable picture for every image value; the catalogue's sections and keys are there; pages
// fit the main window's page area and elements lie on their backdrops.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QResource>
#include <QSet>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

// The package is mounted under this root, so its files appear as ":/package/SKIN/..." while the
// built-in copy stays at ":/SKIN/...".
const QString kPackageRoot = QStringLiteral("/package");

// Sections by lower-case name; keys by lower-case name; values as written.
using Section = QMap<QString, QString>;
using Sections = QMap<QString, Section>;

// Lines are trimmed; blank lines and lines starting with ';' are skipped, and key lines before the
// first section header are dropped. A repeated key keeps its last value.
Sections ParseIni(const QByteArray& utf8) {
  Sections sections;
  QString current;
  for (QString line : QString::fromUtf8(utf8).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // "[TYBCOfficeMainForm.Background]" becomes the section "tybcofficemainform.background".
      current = line.mid(1, line.size() - 2).toLower();
      // Creates the section even if no keys follow, so contains() finds an empty section.
      sections[current];
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // The key is the text before the first '=', and a line starting with '=' is dropped.
    // "Image=Back.png" stores key "image" with value "Back.png", its case kept.
    if (eq > 0 && !current.isEmpty()) sections[current][line.left(eq).toLower()] = line.mid(eq + 1);
  }
  return sections;
}

// The extension is matched without regard to case, so "Back.PNG" counts as an image value.
bool IsImageValue(const QString& value) {
  const QString lower = value.toLower();
  return lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".bmp")) ||
         lower.endsWith(QLatin1String(".ico"));
}

// Drops the last extension: "Back.png" becomes "Back"; a value without a dot is returned whole,
// because left(-1) keeps everything.
QString ResourceName(const QString& value) { return value.left(value.lastIndexOf(QLatin1Char('.'))); }

// A file that cannot be opened reads as empty, so a missing resource and an empty one look the
// same to callers.
QByteArray ReadResource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SkinPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(QFile::exists(QStringLiteral(YBC_SKIN_PACKAGE)));
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(YBC_SKIN_PACKAGE), kPackageRoot));
  }
  static void TearDownTestSuite() { QResource::unregisterResource(QStringLiteral(YBC_SKIN_PACKAGE), kPackageRoot); }

  // The configuration is read and parsed afresh for each test.
  void SetUp() override {
    config_ = ReadResource(Path(QStringLiteral("SKIN")));
    sections_ = ParseIni(config_);
  }

  // "Back" becomes ":/package/SKIN/Back".
  static QString Path(const QString& name) { return QLatin1Char(':') + kPackageRoot + QStringLiteral("/SKIN/") + name; }

  // A missing section or key gives an empty string, so the conversion fails, a non-fatal failure
  // names the section and key, and 0 is returned.
  int Int(const QString& section, const char* key) const {
    bool ok = false;
    const int value = sections_.value(section.toLower()).value(QLatin1String(key)).toInt(&ok);
    EXPECT_TRUE(ok) << section.toStdString() << " " << key;
    return value;
  }

  // Decodes without a format hint; the image is null when the key is missing or the bytes do not
  // decode.
  QImage Picture(const QString& section, const char* key = "image") const {
    const QString value = sections_.value(section.toLower()).value(QLatin1String(key));
    return QImage::fromData(ReadResource(Path(ResourceName(value))));
  }

  QByteArray config_;
  Sections sections_;
};

TEST_F(SkinPackage, ConfigurationIsUtf8WithByteOrderMark) {
  ASSERT_FALSE(config_.isEmpty());
  // EF BB BF is the UTF-8 byte order mark.
  EXPECT_TRUE(config_.startsWith("\xEF\xBB\xBF"));
  // Finding this section shows the parse produced the main window's backdrop section.
  EXPECT_TRUE(sections_.contains(QStringLiteral("tybcofficemainform.background")));
}

TEST_F(SkinPackage, EveryImageValueDecodesWithTheDecoderOfItsExtension) {
  int checked = 0;
  for (auto section = sections_.cbegin(); section != sections_.cend(); ++section) {
    for (auto key = section->cbegin(); key != section->cend(); ++key) {
      if (!IsImageValue(key.value())) continue;
      const QString value = key.value();
      const QString where = section.key() + QLatin1Char('.') + key.key() + QLatin1Char('=') + value;
      const QByteArray bytes = ReadResource(Path(ResourceName(value)));
      ASSERT_FALSE(bytes.isEmpty()) << where.toStdString();
      // The extension picks the decoder, so "Back.PNG" must decode as "png" and not as whatever
      // format the bytes suggest.
      const QByteArray format = value.mid(value.lastIndexOf(QLatin1Char('.')) + 1).toLower().toLatin1();
      const QImage image = QImage::fromData(bytes, format.constData());
      ASSERT_FALSE(image.isNull()) << where.toStdString();
      if (format == "png") {
        // Every PNG picture must carry an alpha channel.
        EXPECT_TRUE(image.hasAlphaChannel()) << where.toStdString();
      }
      ++checked;
    }
  }
  // More than 200 checked values guards against a near-empty parse passing trivially.
  EXPECT_GT(checked, 200);
}

TEST_F(SkinPackage, ResourcesAreExactlyTheImageValuesAndNoTwoDifferOnlyInCase) {
  QMap<QString, QString> byFolded;  // lower-case value -> value as first written
  for (const Section& section : std::as_const(sections_)) {
    for (const QString& value : section) {
      if (!IsImageValue(value)) continue;
      // A value seen for the first time is its own default and always passes; "back.PNG" after
      // "Back.png" fails.
      const QString known = byFolded.value(value.toLower(), value);
      EXPECT_EQ(known, value) << "values differ only in case: " << known.toStdString() << " " << value.toStdString();
      byFolded.insert(value.toLower(), value);
    }
  }
  // "SKIN" itself plus every image value without its extension must be exactly the package's
  // files, so extra files and missing ones both fail.
  QSet<QString> expected{QStringLiteral("SKIN")};
  for (const QString& value : std::as_const(byFolded)) expected.insert(ResourceName(value));
  QSet<QString> present;
  for (QDirIterator it(QLatin1Char(':') + kPackageRoot + QStringLiteral("/SKIN")); it.hasNext();) {
    // Keeps only the last path component, the file name.
    present.insert(it.next().section(QLatin1Char('/'), -1));
  }
  EXPECT_EQ(present, expected) << "pictures in the package that no section names, or named ones missing";
}

// Every package file must also be built in with identical bytes; extra built-in files are not
// looked for.
TEST_F(SkinPackage, BuiltInResourcesMatchThePackage) {
  QStringList names;
  for (QDirIterator it(QLatin1Char(':') + kPackageRoot + QStringLiteral("/SKIN")); it.hasNext();) {
    names.append(it.next().section(QLatin1Char('/'), -1));
  }
  // Guards against an unmounted package making the loop vacuous.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    const QByteArray builtIn = ReadResource(QStringLiteral(":/SKIN/") + name);
    EXPECT_FALSE(builtIn.isEmpty()) << name.toStdString();
    EXPECT_EQ(builtIn, ReadResource(Path(name))) << name.toStdString();
  }
}

// Keys beyond Left and Top that each kind of element reads.
QStringList Keys(const char* kind) {
  const QStringList images{"Image",  "Image2", "Image3", "Image4", "Image5",
                           "Image6", "Image7", "Image8", "Image9", "Image10"};
  const QStringList bar{"PosLeft", "PosTop", "PosRight", "PosBottom"};
  const QString k = QLatin1String(kind);
  if (k == QLatin1String("picture")) return images.mid(0, 1);
  if (k == QLatin1String("button") || k == QLatin1String("tab")) return images.mid(0, 4);
  if (k == QLatin1String("check")) return images.mid(0, 6);
  if (k == QLatin1String("countdown"))
    return images.mid(0, 8) + bar + QStringList{"TextX", "TextY", "TextX2", "TextY2"};
  if (k == QLatin1String("testbar")) return images + bar;
  if (k == QLatin1String("chart"))
    return images.mid(0, 1) + bar + QStringList{"BarColor", "RestColor", "GridColor", "TextColor", "TodayColor"};
  return {"Width", "Height"};  // placed by geometry alone
}

TEST_F(SkinPackage, EveryCatalogueSectionHasItsKeys) {
  // Each window class lists its elements with the kind that decides the keys they need.
  const std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>> catalogue = {
      {"TYBCOfficeMainForm",
       {{"Background", "picture"},
        {"StatusBar", "picture"},
        {"CloseButton", "button"},
        {"Caption", "geometry"},
        {"Link", "geometry"},
        {"Mirror", "geometry"}}},
      {"TYBCOfficeRemindForm",
       {{"Background", "picture"}, {"CloseButton", "button"}, {"Execute", "button"}, {"NeverRemind", "check"}}},
      {"TYBCOfficeRestRemindForm",
       {{"Background", "picture"},
        {"CloseButton", "button"},
        {"ProgressBar", "countdown"},
        {"Rest", "button"},
        {"Wait", "geometry"},
        {"Hint", "geometry"}}},
      {"TYBCOfficeRestForm",
       {{"StopRest", "button"},
        {"ExEye", "button"},
        {"ExNeck", "button"},
        {"ExHand", "button"},
        {"StopPlay", "button"},
        {"StopFlash", "button"},
        {"Countdown", "picture"},
        {"RestStop", "picture"},
        {"RestTime", "picture"}}},
      {"TYBCOfficeMirrorReportForm",
       {{"Background", "picture"},
        {"Range", "geometry"},
        {"Know", "button"},
        {"Advise1", "geometry"},
        {"Advise2", "geometry"},
        {"Advise3", "geometry"},
        {"Advise4", "geometry"},
        {"ComputerTime", "geometry"},
        {"OperationTime", "geometry"},
        {"KeyStroke", "geometry"},
        {"Mouse", "geometry"},
        {"MouseMove", "geometry"},
        {"Rest", "geometry"},
        {"RestTime", "geometry"},
        {"Exercise", "geometry"},
        {"Chart", "chart"},
        {"Export", "geometry"}}},
      {"TYBCOfficeMirrorInitForm", {{"Background", "picture"}, {"Run", "button"}, {"Test", "button"}}},
      {"TYBCOfficeMirrorMainForm",
       {{"Background", "picture"}, {"RestNow", "button"}, {"RestNowInverted", "button"}, {"Time", "geometry"}}},
      {"TYBCOfficeMirrorAdjustPlanForm",
       {{"Background", "picture"}, {"Execute", "button"}, {"Default", "button"}, {"FNaturalEnabled", "check"}}},
      {"TYBCOfficeMirrorTest1Form",
       {{"Background", "picture"},
        {"Title", "geometry"},
        {"Answer1", "tab"},
        {"Answer2", "tab"},
        {"Answer3", "tab"},
        {"Answer4", "tab"},
        {"Answer5", "tab"},
        {"Next", "button"}}},
      {"TYBCOfficeMirrorTest2Form",
       {{"Background", "picture"},
        {"Title", "geometry"},
        {"Answer1", "check"},
        {"Answer2", "check"},
        {"Answer3", "check"},
        {"Answer4", "check"},
        {"Next", "button"}}},
      {"TYBCOfficeMirrorTest3Form",
       {{"Background", "picture"},
        {"Title", "geometry"},
        {"Answer1", "check"},
        {"Answer2", "check"},
        {"Answer3", "check"},
        {"Answer4", "check"},
        {"Next", "button"}}},
      {"TYBCOfficeMirrorTest4Form",
       {{"Background", "picture"},
        {"Title", "geometry"},
        {"Answer1", "check"},
        {"Answer2", "check"},
        {"Answer3", "check"},
        {"Answer4", "check"},
        {"Next", "button"}}},
      {"TYBCOfficeMirrorTestResultForm",
       {{"Background", "picture"},
        {"DERate", "testbar"},
        {"CSRate", "testbar"},
        {"MHRate", "testbar"},
        {"Advise1", "geometry"},
        {"Advise2", "geometry"},
        {"Advise3", "geometry"},
        {"Advise4", "geometry"},
        {"Execute", "button"},
        {"Adjust", "button"}}},
      {"TYBCOfficeMonitorCalibrateForm", {{"CloseButton", "button"}, {"Next", "button"}, {"Done", "button"}}},
  };
  for (const auto& [cls, elements] : catalogue) {
    for (const auto& [element, kind] : elements) {
      // Sections and keys are compared in lower case because ParseIni lowers both; a missing
      // section stops the test, while missing keys are each reported and the test goes on.
      const QString name = QLatin1String(cls) + QLatin1Char('.') + QLatin1String(element);
      ASSERT_TRUE(sections_.contains(name.toLower())) << name.toStdString();
      const Section& section = sections_[name.toLower()];
      for (const QString& key : Keys(kind) + QStringList{"Left", "Top"}) {
        EXPECT_TRUE(section.contains(key.toLower())) << name.toStdString() << " lacks " << key.toStdString();
      }
    }
  }
}

const QStringList kPages{
    "TYBCOfficeMirrorMainForm",       "TYBCOfficeMirrorInitForm",  "TYBCOfficeMirrorReportForm",
    "TYBCOfficeMirrorAdjustPlanForm", "TYBCOfficeMirrorTest1Form", "TYBCOfficeMirrorTest2Form",
    "TYBCOfficeMirrorTest3Form",      "TYBCOfficeMirrorTest4Form", "TYBCOfficeMirrorTestResultForm"};

// A page is captured as an opaque rectangle into the main window's page area: its backdrop must
// be exactly that wide and fully opaque, and the main backdrop tall enough for the tallest page.
TEST_F(SkinPackage, PagesFitTheMainWindowPageArea) {
  const int mirrorWidth = Int(QStringLiteral("TYBCOfficeMainForm.Mirror"), "width");
  const int pageTop = Int(QStringLiteral("TYBCOfficeMainForm.Mirror"), "top");
  const QImage main = Picture(QStringLiteral("TYBCOfficeMainForm.Background"));
  const QImage status = Picture(QStringLiteral("TYBCOfficeMainForm.StatusBar"));
  EXPECT_EQ(status.width(), main.width());
  // The page area must lie within the main backdrop's width.
  EXPECT_LE(Int(QStringLiteral("TYBCOfficeMainForm.Mirror"), "left") + mirrorWidth, main.width());
  for (const QString& page : kPages) {
    const QImage backdrop = Picture(page + QStringLiteral(".Background"));
    ASSERT_FALSE(backdrop.isNull()) << page.toStdString();
    EXPECT_EQ(backdrop.width(), mirrorWidth) << page.toStdString();
    // Main top of 60, page 400 and status bar 30 need a main backdrop at least 490 tall.
    EXPECT_LE(pageTop + backdrop.height() + status.height(), main.height()) << page.toStdString();
    // Converting to ARGB32 lets qAlpha read every pixel whatever the source format; any alpha
    // below 255 counts.
    const QImage argb = backdrop.convertToFormat(QImage::Format_ARGB32);
    int transparent = 0;
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) transparent += qAlpha(argb.pixel(x, y)) != 255;
    }
    EXPECT_EQ(transparent, 0) << page.toStdString();
  }
}

// The report grows by its chart's height at the chart's top, repeating the backdrop's row above
// it: that row must be one colour, the plot area must lie inside the chart, and the main window's
// backdrop must still be tall enough.
TEST_F(SkinPackage, ReportWithItsChartFitsTheMainWindow) {
  const QString chart = QStringLiteral("TYBCOfficeMirrorReportForm.Chart");
  const QImage picture = Picture(chart);
  const QImage report = Picture(QStringLiteral("TYBCOfficeMirrorReportForm.Background"));
  ASSERT_FALSE(picture.isNull());
  const int top = Int(chart, "top");
  ASSERT_GT(top, 0);
  ASSERT_LE(top, report.height());
  // The assertions above keep top - 1 a valid row; every pixel of it must equal the row's first
  // pixel.
  for (int x = 1; x < report.width(); ++x) EXPECT_EQ(report.pixel(x, top - 1), report.pixel(0, top - 1)) << x;
  const int left = Int(chart, "posleft"), right = Int(chart, "posright");
  const int plotTop = Int(chart, "postop"), bottom = Int(chart, "posbottom");
  EXPECT_TRUE(0 < left && left < right && right <= picture.width());
  // Bottom must stay strictly above the picture's last row, leaving at least one row below the
  // plot.
  EXPECT_TRUE(0 < plotTop && plotTop < bottom && bottom < picture.height()) << "room for the labels below";
  const int pageTop = Int(QStringLiteral("TYBCOfficeMainForm.Mirror"), "top");
  const int status = Picture(QStringLiteral("TYBCOfficeMainForm.StatusBar")).height();
  // The report's backdrop plus the chart's full picture height must fit between the page top and
  // the status bar.
  EXPECT_LE(pageTop + report.height() + picture.height() + status,
            Picture(QStringLiteral("TYBCOfficeMainForm.Background")).height());
}

// On a window with a backdrop, every element placed by the skin lies inside the backdrop, and
// its pictures of all states have one size.
TEST_F(SkinPackage, ElementsLieOnTheirBackdrops) {
  for (auto section = sections_.cbegin(); section != sections_.cend(); ++section) {
    // The class is the section name before its first dot; only classes that have a ".background"
    // section are checked, and the backdrop section itself is skipped.
    const QString cls = section.key().section(QLatin1Char('.'), 0, 0);
    const QString backdropSection = cls + QStringLiteral(".background");
    if (!sections_.contains(backdropSection) || section.key() == backdropSection) continue;
    const QImage backdrop = Picture(backdropSection);
    const QImage picture = Picture(section.key());
    int width = picture.width(), height = picture.height();
    // Without a picture the element's Width and Height keys give its size; main-window elements
    // without a picture are skipped.
    if (picture.isNull()) {
      if (cls == QLatin1String("tybcofficemainform")) continue;  // its labels sit on the status bar and the page area
      width = Int(section.key(), "width");
      height = Int(section.key(), "height");
    }
    int left = Int(section.key(), "left"), top = Int(section.key(), "top");
    // A negative position counts from the far edge: left -40 on a 300-wide backdrop gives 260.
    if (left < 0) left += backdrop.width();
    if (top < 0) top += backdrop.height();
    const std::string name = section.key().toStdString();
    EXPECT_GE(left, 0) << name;
    EXPECT_GE(top, 0) << name;
    EXPECT_LE(left + width, backdrop.width()) << name;
    EXPECT_LE(top + height, backdrop.height()) << name;
    // Image2 to Image6 must match Image's size, except on bars, whose extra pictures are tiles and
    // badges of other sizes; elements without a picture skip this.
    for (int i = 2; i <= 6 && !picture.isNull(); ++i) {
      const QByteArray key = "image" + QByteArray::number(i);
      if (!section->contains(QLatin1String(key)) || section.key().endsWith(QLatin1String("progressbar")) ||
          section.key().endsWith(QLatin1String("rate"))) {
        continue;
      }
      EXPECT_EQ(Picture(section.key(), key.constData()).size(), picture.size()) << name << " " << key.constData();
    }
  }
}

// The rest screen places the one-minute count and its icon left of "StopRest" by the button's
// picture width, counted from the window's right edge: every state of the picture must end there.
TEST_F(SkinPackage, RestScreenStopButtonEndsAtTheRightEdge) {
  const QString stop = QStringLiteral("TYBCOfficeRestForm.StopRest");
  const int left = Int(stop, "left");
  // A negative left means the button is placed from the window's right edge.
  ASSERT_LT(left, 0);
  for (const char* key : {"image", "image2", "image3", "image4"}) {
    const QImage picture = Picture(stop, key);
    ASSERT_FALSE(picture.isNull()) << key;
    // Left -80 requires every state 80 wide, so the button ends exactly at the edge.
    EXPECT_EQ(picture.width(), -left) << key;
  }
}

// Bars draw their tiles from (PosLeft, PosTop): the tiles must be as tall as the fill area and the
// fill area must lie inside the bar picture.
TEST_F(SkinPackage, BarFillAreasFitTheirPictures) {
  const QStringList bars{"TYBCOfficeRestRemindForm.ProgressBar", "TYBCOfficeMirrorTestResultForm.DERate",
                         "TYBCOfficeMirrorTestResultForm.CSRate", "TYBCOfficeMirrorTestResultForm.MHRate"};
  for (const QString& bar : bars) {
    const std::string name = bar.toStdString();
    const QImage base = Picture(bar);
    const int left = Int(bar, "posleft"), top = Int(bar, "postop");
    const int right = Int(bar, "posright"), bottom = Int(bar, "posbottom");
    // Both bounds are checked against the base picture Image.
    EXPECT_TRUE(0 <= left && left < right && right <= base.width()) << name;
    EXPECT_TRUE(0 <= top && top < bottom && bottom <= base.height()) << name;
    const bool countdown = bar.endsWith(QLatin1String("ProgressBar"));
    // The countdown's tiles are Image2 and Image3; the test bars also have Image4; each tile must
    // be exactly bottom - top tall.
    for (const char* key : countdown ? std::vector<const char*>{"image2", "image3"}
                                     : std::vector<const char*>{"image2", "image3", "image4"}) {
      const QImage tile = Picture(bar, key);
      EXPECT_EQ(tile.height(), bottom - top) << name << " " << key;
      EXPECT_GT(tile.width(), 0) << name << " " << key;
    }
    if (countdown) {
      // the right cap closes a full bar exactly where the last whole tile ends
      const int tile = Picture(bar, "image2").width();
      // Left 10, right 190 and 20-wide tiles give nine whole tiles and no remainder.
      EXPECT_EQ((right - left) % tile, 0) << name;
      // A 200-wide base with a 10-wide right cap (Image6) needs right at 190.
      EXPECT_EQ(base.width() - Picture(bar, "image6").width(), right) << name;
      const QImage badge = Picture(bar, "image7");
      // The time badge Image7, drawn at (TextX, TextY), must stay within the base picture.
      EXPECT_LE(Int(bar, "textx") + badge.width(), base.width()) << name;
      EXPECT_LE(Int(bar, "texty") + badge.height(), base.height()) << name;
    } else {
      // the level badge is drawn at PosRight - its width - 8 and must not start left of the fill
      EXPECT_GE(right - Picture(bar, "image8").width() - 8, left) << name;
    }
  }
}

}  // namespace
