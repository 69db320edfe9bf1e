/*
 * Makes a page label with a "宋体" font at an exact pixel size and optional bold, its text colour
 * set through the palette and no filled background, shown at once.
 */
#include "pages/designed_label.h"

namespace office {

QLabel* DesignedLabel(QWidget* page, const QString& name, const QString& caption, int pixels, const QColor& colour,
                      bool bold) {
  auto* label = new QLabel(caption, page);
  label->setObjectName(name);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  label->setAutoFillBackground(false);
  label->show();
  return label;
}

}  // namespace office
