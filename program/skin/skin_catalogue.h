// The catalogue of skinned elements: which sections the program's windows ask for, of which
// kind, and so which keys each section must hold. One table, read by the preview tool and by
// the test of the product's skin.
#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <span>

enum class TYBCSkinElementKind {
  Backdrop,
  Image,        // plain picture element
  HiddenImage,  // picture element the window keeps hidden and draws itself
  LinkedImage,  // picture element following a button's state
  Button,
  CloseButton,
  CloseToHideButton,
  Tab,
  CheckBox,
  Countdown,  // the rest reminder's countdown bar
  TestBar,    // the health test's risk bar
  Chart,      // the usage report's chart: its empty picture, plot area and colours
  Label,
  HyperlinkLabel,
  Mirror,  // the area a page window is shown in
};

struct TYBCSkinCatalogueEntry {
  const char* WindowClass;
  const char* Element;
  TYBCSkinElementKind Kind;
  // Labels: a caption of the kind the window shows, in the colour and font the window gives
  // them (pixel size 0: the skinned label's 9 points).
  const char* SampleText;
  QRgb TextColor;
  int FontPixels = 0;
  bool Bold = false;
};

namespace ybc {

std::span<const TYBCSkinCatalogueEntry> SkinCatalogue();
// The window classes in catalogue order, each once.
QStringList SkinCatalogueWindowClasses();
// The picture keys of a kind ("Image", "Image2", ...), in order.
QStringList SkinPictureKeys(TYBCSkinElementKind kind);
// The number keys a kind needs beyond "Left" and "Top".
QStringList SkinNumberKeys(TYBCSkinElementKind kind);
// The colour keys (#RRGGBB) a kind needs.
QStringList SkinColorKeys(TYBCSkinElementKind kind);
// Elements with state pictures get a sheet of every state in the preview.
bool HasStateSheet(TYBCSkinElementKind kind);

}  // namespace ybc
