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

// Whether a capture shows nothing of the desktop: null, or black or transparent all over (what
// a Wayland compositor that lets no client read the screen gives).
bool ShowsNothing(const QImage& capture);

// The picture softly blurred, so the text of windows does not run through the rest screen.
QImage BlurredPicture(const QImage& capture);

// A calm picture of the program's own, a soft gradient in the skin's deep green, for where the
// screen cannot be read.
QImage CalmPicture(QSize size);

// The capture blurred, then black with constant alpha 230 (of 255) blended over it: about a
// tenth of its brightness shows through. An opaque 32-bit picture of the given size; a
// smaller capture leaves the rest black. A capture that shows nothing gives the calm picture.
QImage DimmedPicture(const QImage& capture, QSize size);

}  // namespace office
