// What a page of the tray window is made with: the controller it reaches the model through,
// and the window that switches the pages.
#pragma once

#include "core/office_controller.h"

namespace office {

// The tray window as the pages switch it.
class IOfficePages {
 public:
  virtual ~IOfficePages() = default;

  // Pages 0 to 8 (TPageIndex); another index leaves no page shown.
  virtual void ShowPage(int index) = 0;
  // Hides the main window with the main page behind it for the next opening.
  virtual void ReturnToMainPage() = 0;
  // Opens the plan page on the plan in force, without the test: its "确定" then stores the
  // plan and keeps the risk rates.
  virtual void AdjustCurrentPlan() = 0;
};

struct TPageContext {
  IOfficeController& Controller;
  IOfficePages& Pages;
};

}  // namespace office
