// Builds small skin packages for tests: a configuration text and pictures packed by rcc into
// a Qt binary resource file.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

class SkinPackageBuilder {
 public:
  SkinPackageBuilder& Config(const QByteArray& bytes);
  // The picture encoded in the format ("PNG", "BMP", "ICO") under the resource name.
  SkinPackageBuilder& Picture(const QString& resourceName, const QImage& image, const char* format = "PNG");
  SkinPackageBuilder& Raw(const QString& resourceName, const QByteArray& bytes);
  // Writes the package file; false (with the reason in the test log) when rcc failed.
  bool Build(const QString& packagePath) const;

 private:
  QList<QPair<QString, QByteArray>> FEntries;
};

// A picture of one colour.
QImage SolidImage(int width, int height, QColor color);

// A folder for the test's program file and package, removed at the end.
class TestProgramFolder {
 public:
  // The program path whose package is "<folder>/progSkin.rcc".
  QString ProgramPath() const { return FDir.filePath(QStringLiteral("prog")); }
  QString PackagePath() const { return FDir.filePath(QStringLiteral("progSkin.rcc")); }
  QString FilePath(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
};
