#include "office_mirrors.h"

#include "init_page.h"
#include "main_page.h"

namespace office {

TYBCOfficeLayeredMirror* CreatePageMirror(int index, TYBCSkinManager* manager, uint8_t alpha) {
  const QString element = QStringLiteral("Mirror");
  switch (index) {
    case kInitPage:
      return TYBCSkinLayeredMirror::Create<TYBCOfficePageMirror<TYBCOfficeMirrorInitForm>>(manager, alpha, element);
    case kMainPage:
      return TYBCSkinLayeredMirror::Create<TYBCOfficePageMirror<TYBCOfficeMirrorMainForm>>(manager, alpha, element);
    default:
      return nullptr;
  }
}

}  // namespace office
