#include "skin/picture_control.h"

#include <QPainter>

TYBCPictureControl::TYBCPictureControl(QWidget* parent) : QWidget(parent) {
  // Alien by design: a native window would hide the layered composition beneath it.
  setAttribute(Qt::WA_NativeWindow, false);
  show();
}

void TYBCPictureControl::SetPicture(const QImage& picture) {
  FPicture = picture;
  if (FAutoSize && !FPicture.isNull()) resize(FPicture.size());
  PictureChanged();
}

void TYBCPictureControl::SetAutoSize(bool value) {
  FAutoSize = value;
  if (FAutoSize && !FPicture.isNull()) resize(FPicture.size());
}

void TYBCPictureControl::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, FPicture);
}
