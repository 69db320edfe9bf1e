// The part of a screen that windows may take without covering a panel or task bar.
#pragma once

#include <QRect>

class QScreen;

// Qt's available geometry of the screen, narrowed to the window manager's work area where it
// tells one: with several monitors Qt gives the whole monitor, task bar included.
QRect WorkAreaOf(const QScreen* screen);
