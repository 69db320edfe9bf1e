// The parts the rest screen and the covers of the other screens share.
#pragma once

#include <QString>

class QLabel;
class QWidget;
class TYBCPictureControl;

namespace office {

// The darkened desktop picture that fills the window; the mouse goes through it to the window.
TYBCPictureControl* MakeScreenImage(QWidget* window);
// The big seven-segment count of the rest left, "00:00" sized for any time.
QLabel* MakeCountLabel(QWidget* window, const QString& family);

}  // namespace office
