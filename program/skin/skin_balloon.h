// A balloon in the skin's colours, for desktops without a notification service: it rises in
// the lower right corner of the work area, never takes the focus, opens its link or runs its
// first choice when clicked, and goes by itself after a while.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class TYBCSkinBalloon final : public QWidget {
 public:
  static constexpr int kShownMs = 10000;

  // onClick runs when the user clicks it (then it goes); may be empty.
  TYBCSkinBalloon(const QString& title, const QString& text, std::function<void()> onClick);
  // Shows it in the corner of the screen the pointer is on.
  void Popup();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString FTitle;
  QString FText;
  std::function<void()> FOnClick;
  QTimer FTimer;
};
