/*
 * Maps a skin package onto Qt's resource system and indexes its entries. The constructor registers
 * a resource file under a fresh root when it can, and otherwise falls back to the built-in
 * ":/SKIN" tree. It then walks the chosen tree once to build an index keyed by lower-cased name.
 * Read and Contains look only at that index, and the destructor unregisters what the constructor
 * registered.
 */
#include "skin/skin_package.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <atomic>

namespace {

// Each registration gets a root of its own, so a package file never mixes with the built-in
// ":/SKIN" resources or with another package.
QString NewPrivateRoot() {
  static std::atomic<int> counter{0};
  return QStringLiteral("/ybc-skin-package-%1").arg(++counter);
}

}  // namespace

QString TYBCSkinPackage::PathForProgram(const QString& programPath) {
  const QFileInfo program(programPath);
  const QString name = program.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // dot > 0 keeps a name that begins with a dot whole, so ".profile" gives ".profileSkin.rcc",
  // while "YBOffice.exe" gives "YBOfficeSkin.rcc".
  const QString stem = dot > 0 ? name.left(dot) : name;
  return program.dir().filePath(stem + QStringLiteral("Skin.rcc"));
}

TYBCSkinPackage::TYBCSkinPackage(const QString& packagePath) {
  FRoot = QStringLiteral(":/SKIN");
  if (!packagePath.isEmpty() && QFileInfo(packagePath).isFile()) {
    const QString mapRoot = NewPrivateRoot();
    if (QResource::registerResource(packagePath, mapRoot)) {
      FFile = packagePath;
      FMapRoot = mapRoot;
      FRoot = QLatin1Char(':') + mapRoot + QStringLiteral("/SKIN");
    }
  }
  QDirIterator entries(FRoot, QDir::Files, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString path = entries.next();
    // Keys drop the root and its slash: ":/SKIN/Img/A.png" is stored as "img/a.png".
    FIndex.insert(path.mid(FRoot.size() + 1).toLower(), path);
  }
}

TYBCSkinPackage::~TYBCSkinPackage() {
  if (IsFile()) QResource::unregisterResource(FFile, FMapRoot);
}

bool TYBCSkinPackage::Contains(const QString& name) const { return FIndex.contains(name.toLower()); }

QByteArray TYBCSkinPackage::Read(const QString& name) const {
  const auto it = FIndex.constFind(name.toLower());
  if (it == FIndex.cend()) return {};
  QFile file(*it);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
