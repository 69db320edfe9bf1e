// A skinned window shown modally: ShowModal runs a local event loop (every timer keeps
// running) until the window closes, and gives the result it closed with.
#pragma once

#include <QEventLoop>
#include <QPointer>

#include "skin/skin_form.h"

class TYBCModalSkinForm : public TYBCSkinForm {
 public:
  // The results a modal window closes with.
  static constexpr int kResultNone = 0;
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  using TYBCSkinForm::TYBCSkinForm;
  ~TYBCModalSkinForm() override;

  // Shows the window application-modal and returns once it has closed: its modal result, the
  // cancel result when it was closed without one, kResultNone when the application is ending.
  int ShowModal();
  bool Modal() const { return FLoop != nullptr; }
  int ModalResult() const { return FModalResult; }
  // Closes the window with this result (unless its close is refused; the result is then 0
  // again).
  void SetModalResult(int result);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QEventLoop> FLoop;
  int FModalResult = kResultNone;
};
