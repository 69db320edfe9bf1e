/*
 * Wires the page's skin manager so that any change of its elements renders the page into its
 * mirror at once.
 */
#include "skin/layered_mirror_skin.h"

TYBCLayeredMirrorSkinForm::TYBCLayeredMirrorSkinForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                     const QString& className)
    : TYBCLayeredMirrorForm(mirror, alpha, className) {
  SkinManager()->OnChanged = [this](TYBCSkinImage*) { RefreshMirror(); };
}
