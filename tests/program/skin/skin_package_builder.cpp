/*
 * Packs named byte entries into a Qt binary resource file with rcc, all under the /SKIN prefix.
 * Config, Picture and Raw only append to FEntries. Build writes each entry into a temporary
 * folder, writes a qrc list that maps each resource name to its file, then runs rcc on that list.
 */
#include "skin_package_builder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>

// The configuration is the entry named SKIN, so the package holds it at /SKIN/SKIN.
SkinPackageBuilder& SkinPackageBuilder::Config(const QByteArray& bytes) { return Raw(QStringLiteral("SKIN"), bytes); }

SkinPackageBuilder& SkinPackageBuilder::Picture(const QString& resourceName, const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed encode records a test failure but still appends the entry, so Build goes on with
  // whatever bytes were written.
  EXPECT_TRUE(image.save(&buffer, format)) << "cannot encode " << format;
  return Raw(resourceName, bytes);
}

SkinPackageBuilder& SkinPackageBuilder::Raw(const QString& resourceName, const QByteArray& bytes) {
  FEntries.append({resourceName, bytes});
  return *this;
}

bool SkinPackageBuilder::Build(const QString& packagePath) const {
  QTemporaryDir work;
  QString qrc = QStringLiteral("<RCC><qresource prefix=\"/SKIN\">\n");
  for (qsizetype i = 0; i < FEntries.size(); ++i) {
    // Files on disk are named by index (entry0, entry1, …) and the alias carries the resource
    // name, so a name need not be a valid file name and two equal names never share one file.
    const QString file = QStringLiteral("entry%1").arg(i);
    QFile out(work.filePath(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(FEntries[i].second) != FEntries[i].second.size()) return false;
    qrc += QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(FEntries[i].first, file);
  }
  qrc += QStringLiteral("</qresource></RCC>\n");
  QFile qrcFile(work.filePath(QStringLiteral("package.qrc")));
  if (!qrcFile.open(QIODevice::WriteOnly)) return false;
  qrcFile.write(qrc.toUtf8());
  qrcFile.close();

  QProcess rcc;
  rcc.start(QStringLiteral(YBC_RCC),
            {QStringLiteral("--binary"), QStringLiteral("-o"), packagePath, qrcFile.fileName()});
  // A run longer than 30 s or a non-zero exit fails the build, and rcc's standard error goes into
  // the test log.
  if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0) {
    ADD_FAILURE() << "rcc failed: " << rcc.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

QImage SolidImage(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}
