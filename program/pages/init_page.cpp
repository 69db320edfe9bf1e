/*
 * Builds the welcome page: a skin background and two buttons. Run returns to the main page with
 * the plan left as it is, and Test opens the first health test page. Both are made within one skin
 * update that lasts to the constructor's end.
 */
#include "pages/init_page.h"

#include "pages/office_mirrors.h"
#include "skin/skin_button.h"
#include "skin/skin_update.h"

TYBCOfficeMirrorInitForm::TYBCOfficeMirrorInitForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                   const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorInitForm")), FContext(context) {
  setWindowTitle(QStringLiteral("伏案宝"));
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  auto* run = new TYBCSkinButton(manager, QStringLiteral("Run"));
  run->OnClick = [this](TYBCSkinImage*) { FContext.Pages.ReturnToMainPage(); };
  auto* test = new TYBCSkinButton(manager, QStringLiteral("Test"));
  test->OnClick = [this](TYBCSkinImage*) { FContext.Pages.ShowPage(office::kTest1Page); };
}
