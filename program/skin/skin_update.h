// One update of a skin manager around building a window's elements, so the finished window
// is composed or captured once, also when building fails half-way.
#pragma once

#include "skin/skin_manager.h"

class TYBCSkinUpdate {
 public:
  explicit TYBCSkinUpdate(TYBCSkinManager* manager) : FManager(manager) { FManager->BeginUpdate(); }
  ~TYBCSkinUpdate() { FManager->EndUpdate(); }
  TYBCSkinUpdate(const TYBCSkinUpdate&) = delete;
  TYBCSkinUpdate& operator=(const TYBCSkinUpdate&) = delete;

 private:
  TYBCSkinManager* FManager;
};
