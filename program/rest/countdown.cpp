/*
 * Runs a skinned progress bar that counts down. StartCountdown fills it and starts a 50 ms timer;
 * each tick lowers the position by one, and at zero the tick stops the timer and calls OnFinished.
 * UpdateSkin reloads the extra pictures and text places from the skin section and resets the bar
 * to full. RepaintBar draws the first-half or second-half look over the base canvas and prints the
 * seconds left in the badge.
 */
#include "rest/countdown.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/remind_text.h"
#include "skin/skin_config.h"

namespace {

const QColor kFirstHalfText(84, 117, 0);
const QColor kSecondHalfText(86, 53, 0);

}  // namespace

TYBCOfficeCountdown::TYBCOfficeCountdown(QWidget* owner, const QString& elementName, TYBCSkinManager* manager)
    : TYBCSkinProgressBar(owner, elementName, manager) {
  Init();
}

TYBCOfficeCountdown::TYBCOfficeCountdown(TYBCSkinManager* manager, const QString& elementName)
    : TYBCSkinProgressBar(manager, elementName) {
  Init();
}

void TYBCOfficeCountdown::Init() {
  FTimer.setInterval(kStepMs);
  // With this as the context object the connection ends with the bar, so no tick reaches a
  // destroyed bar.
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { CountdownTick(); });
  // Loads the skin once at construction, which also sets the maximum and the position to 150.
  TYBCOfficeCountdown::UpdateSkin(true);
}

void TYBCOfficeCountdown::StartCountdown() {
  SetPosition(Max());
  FTimer.start();
}

void TYBCOfficeCountdown::StopCountdown() { FTimer.stop(); }

void TYBCOfficeCountdown::CountdownTick() {
  // Guarded so that a tick at 0 cannot wrap the unsigned position; such a tick still stops the
  // timer and reports the finish.
  if (Position() > 0) SetPosition(uint16_t(Position() - 1));
  if (Position() != 0) return;
  FTimer.stop();
  if (OnFinished) OnFinished();
}

void TYBCOfficeCountdown::UpdateSkin(bool setPosition) {
  if (IsDestroying() || Manager() == nullptr) return;
  TYBCSkinProgressBar::UpdateSkin(setPosition);
  const QString section = Section();
  const struct {
    QImage* Picture;
    const char* Key;
  } pictures[] = {{&FImage4, "Image4"}, {&FImage5, "Image5"}, {&FImage3, "Image3"},
                  {&FImage6, "Image6"}, {&FImage7, "Image7"}, {&FImage8, "Image8"}};
  for (const auto& picture : pictures) {
    *picture.Picture = QImage();
    TYBCSkinManager::LoadSkinPicture(picture.Picture, QLatin1String(picture.Key), section);
  }
  const TYBCSkinConfig& config = TYBCSkinManager::SkinConfig();
  FTextX = config.ReadInteger(section, QStringLiteral("TextX"), 0);
  FTextY = config.ReadInteger(section, QStringLiteral("TextY"), 0);
  FTextX2 = config.ReadInteger(section, QStringLiteral("TextX2"), 0);
  FTextY2 = config.ReadInteger(section, QStringLiteral("TextY2"), 0);
  // Maximum and position are reset after the base update whatever setPosition asks, so a reskin
  // restarts the count at 150 of 150.
  SetMax(kSteps);
  SetPosition(kSteps);
  RepaintBar();
}

void TYBCOfficeCountdown::RepaintBar() {
  QImage canvas = BaseCanvas();
  if (canvas.isNull()) return;
  const int position = Position();
  const int max = Max();
  const int span = PosRight() - PosLeft();
  QColor textColor;
  {
    QPainter painter(&canvas);
    // With max 150, positions 76 to 150 use the first-half pictures and 75 down to 0 the second
    // half. The end cap FImage6 shows only at exactly 150, and FImage5 is left out at 0.
    if (position > max / 2) {
      painter.drawImage(0, 0, FImage4);
      DrawTiles(painter, FillPicture(), TileCount(span, position, max, FillPicture().width()), PosLeft(), PosTop());
      if (position == max) painter.drawImage(canvas.width() - FImage6.width(), 0, FImage6);
      painter.drawImage(FTextX, FTextY, FImage7);
      textColor = kFirstHalfText;
    } else {
      if (position != 0) painter.drawImage(0, 0, FImage5);
      DrawTiles(painter, FImage3, TileCount(span, position, max, FImage3.width()), PosLeft(), PosTop());
      painter.drawImage(FTextX, FTextY, FImage8);
      textColor = kSecondHalfText;
    }
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(28);
    font.setBold(true);
    if (TYBCSkinManager* manager = Manager()) manager->AdjustFont(font);
    painter.setFont(font);
    painter.setPen(textColor);
    const QString number = QString::number(office::CountdownSeconds(position, kStepMs));
    const QFontMetrics metrics(font, &canvas);
    // The number is centred on TextX2, TextY2 in both directions; the ascent is added because
    // drawText takes the baseline.
    const int left = FTextX2 - metrics.horizontalAdvance(number) / 2;
    const int top = FTextY2 - metrics.height() / 2;
    painter.drawText(left, top + metrics.ascent(), number);
  }
  // The painter's scope has closed, so painting on the canvas is finished before SetPicture takes
  // it.
  SetPicture(canvas);
}
