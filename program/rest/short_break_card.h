// The short break's card: a small translucent card near the top centre of every screen that
// asks the user to look into the distance and counts the seconds down. It takes neither the
// focus nor the keyboard (the window manager does not manage it), so typing in another window
// goes on; it ends by itself, or with a click on any of its cards.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QScreen;

// One screen's card.
class TYBCOfficeShortBreakCard final : public QWidget {
 public:
  explicit TYBCOfficeShortBreakCard(QScreen* screen);

  static QString Text() { return QStringLiteral("看看六米以外的地方"); }
  QScreen* CardScreen() const { return FScreen; }
  // Shows the seconds left.
  void ShowCount(int seconds);
  int Count() const { return FCount; }
  // Told of a click on the card.
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QScreen* FScreen;
  int FCount = 0;
};

// The cards of one short break on every screen, with their countdown.
class TYBCOfficeShortBreak final {
 public:
  // Shows a card on every screen for the given seconds, each secondMs milliseconds long; ended
  // is told when the countdown runs out or a card is clicked.
  TYBCOfficeShortBreak(int seconds, int secondMs, std::function<void()> ended = {});
  ~TYBCOfficeShortBreak();
  TYBCOfficeShortBreak(const TYBCOfficeShortBreak&) = delete;
  TYBCOfficeShortBreak& operator=(const TYBCOfficeShortBreak&) = delete;

  // The cards still up; none once the break ended.
  std::vector<TYBCOfficeShortBreakCard*> Cards() const;
  bool Ended() const { return FCards.empty(); }
  // Closes every card.
  void End();

 private:
  void Tick();
  // Ends the break as the user sees it end, and says so.
  void Finish();

  std::vector<QPointer<TYBCOfficeShortBreakCard>> FCards;
  QTimer FTimer;
  int FLeft;
  std::function<void()> FEnded;
};
