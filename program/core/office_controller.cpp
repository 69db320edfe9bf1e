#include "core/office_controller.h"

#include <stdexcept>

namespace office {

namespace {

IOfficeController* Current = nullptr;

}  // namespace

IOfficeController& OfficeController() {
  if (Current == nullptr) throw std::logic_error("the program has no tray controller");
  return *Current;
}

TOfficeControllerRegistration::TOfficeControllerRegistration(IOfficeController& controller) : FPrevious(Current) {
  Current = &controller;
}

TOfficeControllerRegistration::~TOfficeControllerRegistration() { Current = FPrevious; }

}  // namespace office
