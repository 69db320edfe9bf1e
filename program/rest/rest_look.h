// The parts the rest screen and the covers of the other screens share.
#pragma once

#include <QString>
#include <vector>

class QLabel;
class QWidget;
class TYBCPictureControl;

namespace office {

// The darkened desktop picture that fills the window; the mouse goes through it to the window.
TYBCPictureControl* MakeScreenImage(QWidget* window);
// The big seven-segment count of the rest left, "00:00" sized for any time, its text centred.
QLabel* MakeCountLabel(QWidget* window, const QString& family);

// Pixels between the exercise buttons, and between their row and the panel above it.
inline constexpr int kExerciseGap = 16;
// Where the items of a row of these widths start, gap pixels apart, the row centred in width.
std::vector<int> CentredRowLefts(int width, const std::vector<int>& widths, int gap);

}  // namespace office
