// The welcome page: go on with the default plan, or take the health test.
#pragma once

#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class TYBCOfficeMirrorInitForm final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorInitForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

 private:
  office::TPageContext FContext;
};
