// The darkened picture of the desktop that the rest screen and the calibration guide lie on.
#pragma once

#include <QImage>
#include <functional>

class QScreen;

namespace office {

// Takes what a screen shows now, at the screen's size in device-independent pixels; a null
// image when it cannot be read.
using TScreenCapture = std::function<QImage(QScreen* screen)>;

// The screen as the display shows it, layered and translucent windows included.
QImage CaptureScreen(QScreen* screen);

// Runs the event loop a quarter of a second, so that windows hidden just now (the popup, the
// main window, a menu) have left the screen before it is taken: the X server and a compositor
// show them a little longer.
void LetScreensSettle();

// Black with constant alpha 230 (of 255) blended over the picture: about a tenth of its
// brightness shows through. An opaque 32-bit picture of the given size; a null or smaller
// capture leaves the rest black.
QImage DimmedPicture(const QImage& capture, QSize size);

}  // namespace office
