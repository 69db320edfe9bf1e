#include "pages/init_page.h"

#include "core/office_controller.h"
#include "pages/office_mirrors.h"
#include "skin/skin_button.h"
#include "skin/skin_update.h"

TYBCOfficeMirrorInitForm::TYBCOfficeMirrorInitForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorInitForm")) {
  setWindowTitle(QStringLiteral("伏案宝"));
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  auto* run = new TYBCSkinButton(manager, QStringLiteral("Run"));
  run->OnClick = [](TYBCSkinImage*) { office::OfficeController().ReturnToMainPage(); };
  auto* test = new TYBCSkinButton(manager, QStringLiteral("Test"));
  test->OnClick = [](TYBCSkinImage*) { office::OfficeController().ShowPage(office::kTest1Page); };
}
