// The synthetic skin the element tests run on, and helpers that drive elements with real
// events.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

// Builds the package once per test binary and starts a fresh skin unit on it.
void StartTestSkin();

// The colours of the state pictures, by key: "Image" red, "Image2" green, "Image3" blue,
// "Image4" grey, "Image5" yellow, "Image6" cyan.
QColor StateColor(int stateNumber);

void SendEnter(QWidget* widget);
void SendLeave(QWidget* widget);
// Gives whether the widget accepted the press.
bool SendPress(QWidget* widget, QPoint at = QPoint(1, 1));
void SendRelease(QWidget* widget, QPoint at = QPoint(1, 1));
void SendClick(QWidget* widget);

// The image as plain (not premultiplied) ARGB, for reading colours.
QImage Plain(const QImage& image);
