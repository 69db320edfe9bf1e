// A picture control: a lightweight widget (no native window of its own) that shows one
// picture at its top left corner and, when auto-sized, takes the picture's size. Every
// skinned picture element and page mirror is one; a layered window composes them by their
// pictures.
#pragma once

#include <QImage>
#include <QWidget>

class TYBCPictureControl : public QWidget {
 public:
  // Visible from the start, like a designed control; the parent's visibility decides the rest.
  explicit TYBCPictureControl(QWidget* parent);

  const QImage& Picture() const { return FPicture; }
  // Replaces the picture (auto-size first), then runs PictureChanged.
  void SetPicture(const QImage& picture);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  QSize sizeHint() const override { return FPicture.isNull() ? QWidget::sizeHint() : FPicture.size(); }

 protected:
  // The picture-change notification; repaints by default.
  virtual void PictureChanged() { update(); }
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPicture;
  bool FAutoSize = false;
};
