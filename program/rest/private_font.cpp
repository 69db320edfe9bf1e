/*
 * Adds a font file to the application's font database on construction and removes it on
 * destruction. A negative id marks a failed load, for which Family returns the fallback.
 */
#include "rest/private_font.h"

#include <QFontDatabase>
#include <QStringList>

TYBCPrivateFont::TYBCPrivateFont(const QString& file) : FId(QFontDatabase::addApplicationFont(file)) {}

TYBCPrivateFont::~TYBCPrivateFont() {
  if (FId >= 0) QFontDatabase::removeApplicationFont(FId);
}

QString TYBCPrivateFont::Family(const QString& fallback) const {
  if (FId < 0) return fallback;
  const QStringList families = QFontDatabase::applicationFontFamilies(FId);
  // A loaded file that reports no family also yields the fallback.
  return families.isEmpty() ? fallback : families.first();
}
