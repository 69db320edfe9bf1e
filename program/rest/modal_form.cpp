/*
 * Runs a skinned window modally through a local event loop. ShowModal resets the result and waits;
 * closeEvent and destruction end the wait.
 */
#include "rest/modal_form.h"

#include <QCloseEvent>

TYBCModalSkinForm::~TYBCModalSkinForm() {
  if (FLoop != nullptr) FLoop->exit();
}

int TYBCModalSkinForm::ShowModal() {
  FModalResult = kResultNone;
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  FLoop = &loop;
  show();
  loop.exec(QEventLoop::DialogExec);
  FLoop = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  return FModalResult;
}

void TYBCModalSkinForm::SetModalResult(int result) {
  FModalResult = result;
  // After a refused close the window stays open and the result goes back to none, so a later close
  // without a result gives cancel.
  if (!close()) FModalResult = kResultNone;
}

void TYBCModalSkinForm::closeEvent(QCloseEvent* event) {
  TYBCSkinForm::closeEvent(event);
  if (!event->isAccepted()) return;
  if (FModalResult == kResultNone) FModalResult = kResultCancel;
  if (FLoop != nullptr) FLoop->exit();
}
