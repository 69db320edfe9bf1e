/*
 * Builds the parts that the rest screen and its covers share: the mouse-transparent screen picture
 * kept lowest and the large fixed-size count label. It also computes the left edges of a centred
 * row of widths.
 */
#include "rest/rest_look.h"

#include <QLabel>

#include "skin/picture_control.h"

namespace office {

TYBCPictureControl* MakeScreenImage(QWidget* window) {
  auto* image = new TYBCPictureControl(window);
  image->setObjectName(QStringLiteral("ScreenImage"));
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->lower();
  return image;
}

QLabel* MakeCountLabel(QWidget* window, const QString& family) {
  auto* label = new QLabel(QStringLiteral("00:00"), window);
  label->setObjectName(QStringLiteral("InfoLabel"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font(family);
  font.setPixelSize(64);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, QColor(67, 110, 128));
  label->setPalette(colours);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Every figure of the seven-segment face is as wide as "8"; the size never changes.
  label->resize(label->fontMetrics().horizontalAdvance(QStringLiteral("88:88")) + 8, label->fontMetrics().height());
  return label;
}

std::vector<int> CentredRowLefts(int width, const std::vector<int>& widths, int gap) {
  // The total is the widths plus one gap between each pair: widths 80, 80, 80 with gap 20 give
  // 280, so in 1000 pixels the lefts are 360, 460 and 560. If the total is wider than the space,
  // the lefts start negative.
  int total = widths.empty() ? 0 : gap * int(widths.size() - 1);
  for (const int item : widths) total += item;
  std::vector<int> lefts;
  int left = (width - total) / 2;
  for (const int item : widths) {
    lefts.push_back(left);
    left += item + gap;
  }
  return lefts;
}

}  // namespace office
