/*
 * Opens a skin package, reads its configuration text, and decodes named pictures through a shared
 * cache keyed by the hash of the lower-cased name. LoadPicture asks the cache first, and a miss
 * gives the insertion index that Insert uses later, so no other insertion into the cache may run
 * between those two calls.
 */
#include "skin/skin_config.h"

#include <QBuffer>
#include <QImageReader>

#include "skin/skin_holder.h"

TYBCSkinConfig::TYBCSkinConfig(TYBCSkinHolder& cache, const QString& packagePath) : FCache(cache) {
  OpenPackage(packagePath);
}

void TYBCSkinConfig::OpenPackage(const QString& packagePath) {
  // Cleared before the new package is read, so an unreadable text leaves no sections from the
  // previous package.
  FSettings.Clear();
  FPackage = std::make_unique<TYBCSkinPackage>(packagePath);
  FSettings.Load(FPackage->Read(QStringLiteral("SKIN")));
}

bool TYBCSkinConfig::LoadPicture(const QString& name, QImage* picture) {
  if (picture == nullptr) return false;
  // Lower-cased first, so "Logo.PNG" and "logo.png" share one cache entry.
  const uint32_t key = TYBCSkinHolder::HashName(ybc::AsciiLower(name));
  int index = 0;
  if (FCache.Find(key, picture, &index)) return true;

  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return false;
  const QString extension = ybc::AsciiLower(name.mid(dot));
  const char* format = extension == u".png"   ? "png"
                       : extension == u".bmp" ? "bmp"
                       : extension == u".ico" ? "ico"
                                              : nullptr;
  if (format == nullptr) return false;
  // The package entry is the name without its extension: "Background.png" reads the entry
  // "Background".
  QByteArray bytes = FPackage->Read(name.left(dot));
  if (bytes.isEmpty()) return false;
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, format);
  // Otherwise Qt loads every image format plugin to ask whether it, too, reads PNG.
  reader.setAutoDetectImageFormat(false);
  QImage decoded;
  if (!reader.read(&decoded)) return false;
  // Composition draws onto premultiplied ARGB, which is fastest from these two formats.
  decoded =
      decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  *picture = decoded;
  FCache.Insert(index, key, decoded);
  return true;
}

namespace ybc {

QString SkinSectionName(const QString& className, const QString& elementName) {
  if (elementName.startsWith(u'<')) return elementName.mid(1);
  return className + u'.' + elementName;
}

QString AsciiLower(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return text;
}

}  // namespace ybc
