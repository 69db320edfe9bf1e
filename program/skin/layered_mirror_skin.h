// The base of every page: a page window whose skin elements re-render it into its mirror
// whenever they change.
#pragma once

#include "skin/layered_mirror.h"

class TYBCLayeredMirrorSkinForm : public TYBCLayeredMirrorForm {
 public:
  // className names the page's skin sections and is its own window class.
  TYBCLayeredMirrorSkinForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const QString& className);

  // Qt renders a page synchronously, so there is nothing pending to wait for first.
  void RefreshMirror() { RenderToMirror(); }
};
