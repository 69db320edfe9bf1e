// Designed labels of the pages: plain labels in "宋体" at a pixel size, placed by the page and
// shown from the start like every designed control (a child made after its page showed would
// otherwise stay hidden).
#pragma once

#include <QColor>
#include <QLabel>

namespace office {

QLabel* DesignedLabel(QWidget* page, const QString& name, const QString& caption, int pixels, const QColor& colour,
                      bool bold = false);

}  // namespace office
