// The skin configuration (unitYBCSkin): the opened skin package and its configuration text.
// One instance per process, kept by the skin unit (skin_unit.h).
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "skin/skin_package.h"
#include "skin/skin_settings.h"

class TYBCSkinHolder;

class TYBCSkinConfig {
 public:
  // Opens the package at the path (a missing file falls back to the built-in resources);
  // decoded pictures are kept in the cache.
  TYBCSkinConfig(TYBCSkinHolder& cache, const QString& packagePath);
  TYBCSkinConfig(const TYBCSkinConfig&) = delete;
  TYBCSkinConfig& operator=(const TYBCSkinConfig&) = delete;

  // Takes the package and loads its configuration text "SKIN"; a missing or unreadable text
  // leaves the settings empty.
  void OpenPackage(const QString& packagePath);

  int ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return FSettings.ReadInteger(section, key, defaultValue);
  }
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    return FSettings.ReadString(section, key, defaultValue);
  }
  // Fills the picture with the image whose configuration value is the name ("Background.png"):
  // ".png", ".bmp" and ".ico" decode, any other extension is refused. The picture is left as
  // it was on failure. Each value is decoded once; later requests copy the cached picture.
  bool LoadPicture(const QString& name, QImage* picture);

  const TYBCSkinSettings& Settings() const { return FSettings; }
  const TYBCSkinPackage& Package() const { return *FPackage; }

 private:
  TYBCSkinHolder& FCache;
  std::unique_ptr<TYBCSkinPackage> FPackage;
  TYBCSkinSettings FSettings;
};

namespace ybc {

// The configuration section of an element: "<Name" names the section "Name" directly, any
// other name is prefixed with the window class name and a full stop.
QString SkinSectionName(const QString& className, const QString& elementName);

// The text with its ASCII letters lower-cased.
QString AsciiLower(QString text);

}  // namespace ybc
