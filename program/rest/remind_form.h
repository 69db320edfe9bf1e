// The rest-now confirmation (frmYBCOfficeRemind): asks before a rest the user started by hand,
// with the choice never to be asked again.
#pragma once

#include "rest/modal_form.h"

class TYBCSkinButton;
class TYBCSkinCheckBox;

class TYBCOfficeRemindForm final : public TYBCModalSkinForm {
 public:
  TYBCOfficeRemindForm();

  // Shows the dialog in the middle of the screen holding the pointer until it closes: the
  // OK result from "Execute", the cancel result from "Cancel" and "CloseButton".
  int Execute();

  TYBCSkinButton* ExecuteButton() const { return FExecute; }
  TYBCSkinButton* CancelButton() const { return FCancel; }
  TYBCSkinButton* CloseButton() const { return FCloseButton; }
  TYBCSkinCheckBox* NeverRemind() const { return FNeverRemind; }

 private:
  TYBCSkinButton* FCloseButton = nullptr;
  TYBCSkinButton* FExecute = nullptr;
  TYBCSkinButton* FCancel = nullptr;
  TYBCSkinCheckBox* FNeverRemind = nullptr;
};
