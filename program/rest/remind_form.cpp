/*
 * Builds the rest reminder dialog from skin elements and shows it modally, centred on the work
 * area of the screen under the cursor. Execute closes the dialog with the OK result. Any close
 * without a result set makes ShowModal return the cancel result.
 */
#include "rest/remind_form.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "skin/desktop_area.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_update.h"

namespace {

const QString kClassName = QStringLiteral("TYBCOfficeRemindForm");

}  // namespace

// A dialog, so that a tiling window manager floats it at its own size.
TYBCOfficeRemindForm::TYBCOfficeRemindForm()
    : TYBCModalSkinForm(kClassName, nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("马上休息"));
  TYBCSkinManager* manager = SkinManager();
  {
    TYBCSkinUpdate update(manager);
    new TYBCSkinBackground(manager, QStringLiteral("Background"));
    FCloseButton = new TYBCSkinCloseButton(manager, QStringLiteral("CloseButton"));
    FExecute = new TYBCSkinButton(manager, QStringLiteral("Execute"));
    FExecute->setCursor(Qt::PointingHandCursor);
    FExecute->OnClick = [this](TYBCSkinImage*) { SetModalResult(kResultOk); };
    FNeverRemind = new TYBCSkinCheckBox(manager, QStringLiteral("NeverRemind"));
    // Answers "no" as the close button does.
    FCancel = new TYBCSkinCloseButton(manager, QStringLiteral("Cancel"));
    FCancel->setCursor(Qt::PointingHandCursor);
  }
  manager->EnableLayered();
}

int TYBCOfficeRemindForm::Execute() {
  // Falls back to the primary screen when the cursor is over none; with no screen at all the
  // window keeps its position.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = WorkAreaOf(screen);
    // Centres the window within the work area. For example, an area at x 0 that is 1920 wide and a
    // 400-wide window give x 760.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  return ShowModal();
}
