#include "skin/skin_face.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>

namespace {

bool HasFontDatabase() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Resources compiled into the program stay mapped for the whole process, so the bytes need no copy.
QByteArray FaceBytes() {
  const QResource face(QStringLiteral(":/YBOffice/TextFace.ttf"));
  if (!face.isValid()) return {};
  if (face.compressionAlgorithm() != QResource::NoCompression) return face.uncompressedData();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()), face.size());
}

}  // namespace

TYBCSkinFace::TYBCSkinFace() {
  if (!HasFontDatabase()) return;
  const QByteArray bytes = FaceBytes();
  if (bytes.isEmpty()) return;
  FId = QFontDatabase::addApplicationFontFromData(bytes);
  const QStringList families = FId >= 0 ? QFontDatabase::applicationFontFamilies(FId) : QStringList{};
  if (!families.isEmpty()) FFamily = families.first();
}

TYBCSkinFace::~TYBCSkinFace() {
  // Once the GUI application is gone (the skin unit may end after it), so is its font database.
  if (FId >= 0 && HasFontDatabase()) QFontDatabase::removeApplicationFont(FId);
}
