// The skin configuration text: INI sections of "Key=Value" lines, parsed once into memory
// and never written back. Section and key names compare without regard to case.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

class TYBCSkinSettings {
 public:
  // Replaces the contents with the text in the bytes: a byte-order mark selects UTF-8 or
  // UTF-16, otherwise the locale's character set is used.
  void Load(const QByteArray& bytes);
  void LoadText(QStringView text);
  void Clear() { FSections.clear(); }
  bool IsEmpty() const { return FSections.isEmpty(); }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // A missing value or one that is not a whole number gives the default.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

 private:
  const QString* Find(const QString& section, const QString& key) const;

  // Lower-cased section name -> lower-cased key -> value.
  QHash<QString, QHash<QString, QString>> FSections;
};

namespace ybc {

// A whole number in decimal or hexadecimal ("$1F", "0x1F"), with an optional sign; hexadecimal
// takes up to eight digits and keeps their 32 bits (so "$FFFFFFFF" is -1). Nothing else parses.
std::optional<int> ParseSkinInteger(QStringView text);

}  // namespace ybc
