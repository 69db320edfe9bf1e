#include "skin/embedded_form.h"

#include <QCloseEvent>
#include <QCoreApplication>

TYBCEmbeddedForm::TYBCEmbeddedForm(QWidget* owner, const QString& className)
    : TYBCBaseForm(owner), FClassName(className) {
  if (owner != nullptr) FHostForm = owner->window();
}

TYBCEmbeddedForm::~TYBCEmbeddedForm() = default;

bool TYBCEmbeddedForm::QueryEndSession() {
  FEndingSession = true;
  // The close query alone: the answer, not the closing, is asked for.
  QCloseEvent query;
  QCoreApplication::sendEvent(this, &query);
  return query.isAccepted();
}

TYBCSkinManager* TYBCEmbeddedForm::SkinManager() {
  if (FSkinManager == nullptr) FSkinManager = std::make_unique<TYBCSkinManager>(this, FClassName);
  return FSkinManager.get();
}

void TYBCEmbeddedForm::closeEvent(QCloseEvent* event) {
  if (FEndingSession) {
    // The host decides; when it agrees it is closed as well.
    if (FHostForm != nullptr && FHostForm != this && !FHostForm->close()) {
      event->ignore();
      return;
    }
    event->accept();
    return;
  }
  event->ignore();
  if (FHostForm != nullptr && FHostForm != this) FHostForm->close();
}
