/*
 * Gives each window the skin's general font as it is built.
 */
#include "skin/base_form.h"

#include "skin/skin_unit.h"

TYBCBaseForm::TYBCBaseForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setFont(ybc::GeneralFont());
}
