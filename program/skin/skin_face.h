// The skin's text face: a font with exactly the glyphs of the program's texts, made by the
// build and compiled into the program (":/YBOffice/TextFace.ttf"), registered for this
// process while the object lives. The font database reads the glyphs where the program's
// file is mapped.
#pragma once

#include <QString>

class TYBCSkinFace {
 public:
  // Registers the face; a program built without it, or a process without a GUI application
  // (no font database), registers nothing.
  TYBCSkinFace();
  ~TYBCSkinFace();
  TYBCSkinFace(const TYBCSkinFace&) = delete;
  TYBCSkinFace& operator=(const TYBCSkinFace&) = delete;

  // The family the font database reports for the face, empty when nothing is registered.
  const QString& Family() const { return FFamily; }

 private:
  int FId = -1;
  QString FFamily;
};
