// Colours shared by the exercise films; the teal is the rest screen's countdown colour.
#pragma once

#include <QColor>

namespace palette {

inline const QColor kTeal{67, 110, 128};
inline const QColor kTealLight{122, 160, 172};
inline const QColor kTrack{207, 223, 227};
inline const QColor kBackgroundTop{246, 250, 250};
inline const QColor kBackgroundBottom{222, 235, 238};
// Translucent white: alpha 150 of 255.
inline const QColor kStage{255, 255, 255, 150};
inline const QColor kAccent{229, 139, 78};
inline const QColor kAccentPale{243, 205, 178};
inline const QColor kSkin{246, 210, 180};
inline const QColor kSkinShade{232, 184, 150};
inline const QColor kOutline{150, 100, 75};
inline const QColor kShirt{91, 151, 168};
inline const QColor kShirtShade{70, 126, 142};
inline const QColor kHair{62, 58, 57};
inline const QColor kFace{70, 60, 56};
// Alpha 120 lets the blush blend into the skin beneath it.
inline const QColor kCheek{240, 160, 150, 120};
// kTeal's red, green and blue at alpha 90, so guide arcs stay faint behind the figure.
inline const QColor kGuide{67, 110, 128, 90};

}  // namespace palette
