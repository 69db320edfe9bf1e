// A font file loaded for this process only while the object lives.
#pragma once

#include <QString>

class TYBCPrivateFont {
 public:
  // Loads the file; a missing or unreadable file loads nothing.
  explicit TYBCPrivateFont(const QString& file);
  ~TYBCPrivateFont();
  TYBCPrivateFont(const TYBCPrivateFont&) = delete;
  TYBCPrivateFont& operator=(const TYBCPrivateFont&) = delete;

  bool Loaded() const { return FId >= 0; }
  // The family name the font database reports for the file; fallback when nothing loaded.
  QString Family(const QString& fallback) const;

 private:
  int FId = -1;
};
