// A borderless skinned window: its skin manager exists before anything of the window is
// built, a press on a drag point moves the window through the window manager, and the page
// mirrors placed on it follow its moves, shows, hides and activation.
#pragma once

#include <QPoint>
#include <memory>
#include <vector>

#include "skin/base_form.h"
#include "skin/skin_manager.h"

class TYBCSkinLayeredMirror;

class TYBCSkinForm : public TYBCBaseForm {
 public:
  // className names the window's skin sections; parent makes it an owned top-level window.
  explicit TYBCSkinForm(const QString& className, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~TYBCSkinForm() override;

  TYBCSkinManager* SkinManager() const { return FSkinManager.get(); }
  // Gives the window a manager of its own kind in place of the current one.
  void ReplaceSkinManager(std::unique_ptr<TYBCSkinManager> manager);

  void RegisterMirror(TYBCSkinLayeredMirror* mirror);
  void UnregisterMirror(TYBCSkinLayeredMirror* mirror);
  const std::vector<TYBCSkinLayeredMirror*>& Mirrors() const { return FMirrors; }

 protected:
  // A right press on a drag point; nothing here.
  virtual void DragPointContextMenu(QPoint globalPos);

  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void WireSkinManager();
  void RenderMirrors();

  std::unique_ptr<TYBCSkinManager> FSkinManager;
  std::vector<TYBCSkinLayeredMirror*> FMirrors;
  // Set while the window follows the mouse itself, when the window manager cannot move it.
  bool FDragging = false;
  QPoint FDragOffset;
};
