#include "base_form.h"

#include <QFontDatabase>

TYBCBaseForm::TYBCBaseForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}
