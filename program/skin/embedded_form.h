// A window that belongs to another: it never closes by itself (a close request closes its
// host), and at session end it answers with its host's close query.
#pragma once

#include <QPointer>
#include <memory>

#include "skin/base_form.h"
#include "skin/skin_manager.h"

class TYBCEmbeddedForm : public TYBCBaseForm {
 public:
  // A window with an owner becomes its child; the owner's window is the host. className names
  // the skin sections of the window's own elements (empty: its run-time class name).
  explicit TYBCEmbeddedForm(QWidget* owner, const QString& className = {});
  ~TYBCEmbeddedForm() override;

  QWidget* HostForm() const { return FHostForm; }
  bool EndingSession() const { return FEndingSession; }
  // The session is ending: from now on a close request asks the host. Gives the close query's
  // answer: whether the session may end as far as this window is concerned.
  bool QueryEndSession();
  // Made on first use, so windows without skin elements never have one.
  TYBCSkinManager* SkinManager();

 protected:
  void SetHostForm(QWidget* host) { FHostForm = host; }
  void closeEvent(QCloseEvent* event) override;

 private:
  QString FClassName;
  QPointer<QWidget> FHostForm;
  bool FEndingSession = false;
  std::unique_ptr<TYBCSkinManager> FSkinManager;
};
