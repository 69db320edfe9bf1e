/*
 * Keeps each page mirror the size of its page window and maps page indexes to mirror classes.
 * FollowPage sizes the mirror once and installs the mirror as an event filter on its page; later
 * resizes of the page then resize the mirror. With a skin manager present, that happens inside one
 * skin update together with the host's OnResized callback.
 */
#include "pages/office_mirrors.h"

#include <QEvent>

#include "pages/adjust_plan_page.h"
#include "pages/init_page.h"
#include "pages/main_page.h"
#include "pages/report_page.h"
#include "pages/test_pages.h"
#include "pages/test_result_page.h"
#include "skin/skin_update.h"

void TYBCOfficeLayeredMirror::FollowPage(QWidget* page) {
  resize(page->size());
  // From here on the mirror sees every event of the page, and eventFilter reacts only to resizes.
  page->installEventFilter(this);
}

bool TYBCOfficeLayeredMirror::eventFilter(QObject* watched, QEvent* event) {
  // Only the mirror's own page counts, and only when its size really differs, so a resize that
  // already matches does nothing.
  if (event->type() == QEvent::Resize && watched == MirrorForm() && MirrorForm()->size() != size()) {
    // With a manager, the resize and the host's relayout share one skin update; without one, only
    // the size is taken.
    if (Manager() != nullptr) {
      TYBCSkinUpdate update(Manager());
      resize(MirrorForm()->size());
      if (OnResized) OnResized();
    } else {
      resize(MirrorForm()->size());
    }
  }
  // The event always goes on to the base filter, so the page still receives it.
  return TYBCSkinLayeredMirror::eventFilter(watched, event);
}

namespace office {

namespace {

template <class TPage>
TYBCOfficeLayeredMirror* Make(TYBCSkinManager* manager, uint8_t alpha, const TPageContext& context) {
  // Every mirror is named "Mirror", whatever its page.
  return TYBCSkinLayeredMirror::Create<TYBCOfficePageMirror<TPage>>(manager, alpha, QStringLiteral("Mirror"), context);
}

}  // namespace

TYBCOfficeLayeredMirror* CreatePageMirror(int index, TYBCSkinManager* manager, uint8_t alpha,
                                          const TPageContext& context) {
  switch (index) {
    case kInitPage:
      return Make<TYBCOfficeMirrorInitForm>(manager, alpha, context);
    case kMainPage:
      return Make<TYBCOfficeMirrorMainForm>(manager, alpha, context);
    case kTestResultPage:
      return Make<TYBCOfficeMirrorTestResultForm>(manager, alpha, context);
    case kReportPage:
      return Make<TYBCOfficeMirrorReportForm>(manager, alpha, context);
    case kTest1Page:
      return Make<TYBCOfficeMirrorTest1Form>(manager, alpha, context);
    case kTest2Page:
      return Make<TYBCOfficeMirrorTest2Form>(manager, alpha, context);
    case kTest3Page:
      return Make<TYBCOfficeMirrorTest3Form>(manager, alpha, context);
    case kTest4Page:
      return Make<TYBCOfficeMirrorTest4Form>(manager, alpha, context);
    case kAdjustPlanPage:
      return Make<TYBCOfficeMirrorAdjustPlanForm>(manager, alpha, context);
    // An index outside 0 to 8 makes no mirror.
    default:
      return nullptr;
  }
}

}  // namespace office
