// The welcome page: go on with the default plan, or take the health test.
#pragma once

#include "skin/layered_mirror_skin.h"

class TYBCOfficeMirrorInitForm final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorInitForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha);
};
