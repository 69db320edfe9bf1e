/*
 * Checks the installed desktop integration files: the launcher entry, the hicolor icon theme and
 * the metainfo. EntryValue reads one key from the entry. The icon test takes the icon name from
 * that key and checks the application icon and its "-tray" status variant at each PNG size, plus a
 * scalable SVG. The entry test checks the launch command and name against the metainfo's ids.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QSvgRenderer>

namespace {

const QString Hicolor = QStringLiteral(YBC_HICOLOR_DIR);

// The launcher entry's key in [Desktop Entry].
QString EntryValue(const QString& key) {
  QFile file(QStringLiteral(YBC_DESKTOP_ENTRY));
  // An unreadable entry yields an empty string, which then fails every caller's comparison.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // MultilineOption makes ^ and $ match at each line, so the first "key=" line anywhere in the
  // file wins; "Icon=x" yields "x".
  const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

TEST(DesktopIcons, EveryThemeSizeIsRenderedSharpAndTransparentAroundTheTile) {
  const QString app = EntryValue(QStringLiteral("Icon"));
  ASSERT_EQ(app, QStringLiteral("example.chengshi.YBOffice")) << "the entry names the application icon";
  const struct {
    QString Context;
    QString Name;
  } icons[] = {{QStringLiteral("apps"), app}, {QStringLiteral("status"), app + QStringLiteral("-tray")}};
  for (const auto& icon : icons) {
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
      // arg(side) fills both %2 markers; side 48 for the tray icon gives
      // <Hicolor>/48x48/status/<name>-tray.png.
      const QString path = QStringLiteral("%1/%2x%2/%3/%4.png").arg(Hicolor).arg(side).arg(icon.Context, icon.Name);
      const QImage image(path);
      ASSERT_FALSE(image.isNull()) << path.toStdString();
      EXPECT_EQ(image.size(), QSize(side, side)) << path.toStdString();
      EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
      // Rounded corners are clear, the middle of the tile is solid.
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << path.toStdString();
      EXPECT_EQ(qAlpha(image.pixel(side - 1, side - 1)), 0) << path.toStdString();
      // Integer halving picks pixel (8,8) for side 16 and (128,128) for side 256.
      EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << path.toStdString();
    }
    const QString scalable = QStringLiteral("%1/scalable/%2/%3.svg").arg(Hicolor, icon.Context, icon.Name);
    QSvgRenderer renderer(scalable);
    EXPECT_TRUE(renderer.isValid()) << scalable.toStdString();
    EXPECT_EQ(renderer.defaultSize(), QSize(256, 256)) << scalable.toStdString();
  }
}

TEST(DesktopEntry, StartsTheLauncherAndMatchesTheMetainfo) {
  EXPECT_EQ(EntryValue(QStringLiteral("Exec")), QStringLiteral("yboffice"));
  // The pattern needs "Name=" directly, so localized "Name[...]=" lines never match here.
  EXPECT_EQ(EntryValue(QStringLiteral("Name")), QStringLiteral("伏案宝"));
  QFile metainfo(QStringLiteral(YBC_METAINFO));
  ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(metainfo.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("<id>example.chengshi.YBOffice</id>")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("<launchable type=\"desktop-id\">example.chengshi.YBOffice.desktop</launchable>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<binary>yboffice</binary>")));
}

}  // namespace
