// The page mirrors of the tray window (unitYBCOfficeMirrors): one mirror class per page,
// each making its page window and taking its size, and the page table by index.
#pragma once

#include <functional>

#include "pages/page_context.h"
#include "skin/layered_mirror.h"

// The base of every page mirror. It keeps the size of its page window, also when the page
// grows or shrinks later (the report does with its chart).
class TYBCOfficeLayeredMirror : public TYBCSkinLayeredMirror {
 public:
  // Runs once the mirror took a new size from its page, before the host renders again (its
  // skin manager is locked meanwhile): the host lays itself out for the new size here.
  std::function<void()> OnResized;

 protected:
  using TYBCSkinLayeredMirror::TYBCSkinLayeredMirror;
  // Takes the page's size now and whenever it changes.
  void FollowPage(QWidget* page);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The mirror of one page window class; the page is made with the context.
template <class TPage>
class TYBCOfficePageMirror final : public TYBCOfficeLayeredMirror {
 public:
  TYBCOfficePageMirror(TYBCSkinManager* manager, uint8_t alpha, const QString& elementName,
                       const office::TPageContext& context)
      : TYBCOfficeLayeredMirror(manager, alpha, elementName), FContext(context) {}

 protected:
  TYBCLayeredMirrorForm* CreateMirrorForm(uint8_t alpha) override {
    auto* page = new TPage(this, alpha, FContext);
    // The page's backdrop has given it its size.
    FollowPage(page);
    return page;
  }

 private:
  office::TPageContext FContext;
};

namespace office {

// The pages by the index the tray controller asks for them.
enum TPageIndex : int {
  kInitPage = 0,
  kMainPage = 1,
  kTestResultPage = 2,
  kReportPage = 3,
  kTest1Page = 4,
  kTest2Page = 5,
  kTest3Page = 6,
  kTest4Page = 7,
  kAdjustPlanPage = 8,
};

// Makes the mirror of page Index on the manager's window, with element name "Mirror" and the
// given alpha, its page made with the context; nullptr for an index without a page.
TYBCOfficeLayeredMirror* CreatePageMirror(int index, TYBCSkinManager* manager, uint8_t alpha,
                                          const TPageContext& context);

}  // namespace office
