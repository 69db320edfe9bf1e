// The skin package: a Qt binary resource file beside the program, or the resources built into
// the program when there is none. Entries live under "SKIN/" and are found without regard to
// case.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class TYBCSkinPackage {
 public:
  // The package of a program file: its extension replaced by "Skin.rcc"
  // (/opt/fab/YBOffice -> /opt/fab/YBOfficeSkin.rcc).
  static QString PathForProgram(const QString& programPath);

  // Registers the package file when it exists and is readable; otherwise the resources built
  // into the program serve, and with neither every lookup fails.
  explicit TYBCSkinPackage(const QString& packagePath);
  TYBCSkinPackage(const TYBCSkinPackage&) = delete;
  TYBCSkinPackage& operator=(const TYBCSkinPackage&) = delete;
  ~TYBCSkinPackage();

  // True when a package file serves, false when the built-in resources do.
  bool IsFile() const { return !FFile.isEmpty(); }
  // The bytes of the entry (a name such as "SKIN" or "Background"), empty when it is missing.
  QByteArray Read(const QString& name) const;
  bool Contains(const QString& name) const;

 private:
  QString FFile;                   // the registered resource file, empty for the built-in resources
  QString FMapRoot;                // where the file is registered
  QString FRoot;                   // resource root of the package's "SKIN" folder
  QHash<QString, QString> FIndex;  // lower-cased entry name -> resource path
};
