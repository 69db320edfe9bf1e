/*
 * Covers one screen with a dimmed snapshot of it and steps the user through three calibration
 * steps. NextClick advances FStep, and ShowStep swaps the instruction and the box picture: dark
 * patches at steps 1 and 3, plain white at step 2. The buttons sit below the tallest of the three
 * instructions, so no step's text reaches them. At step 3 Done replaces Next and closes the
 * window.
 */
#include "rest/monitor_calibrate_form.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "rest/rest_look.h"
#include "skin/picture_control.h"
#include "skin/skin_button.h"
#include "skin/skin_update.h"

namespace {

const QString kClassName = QStringLiteral("TYBCOfficeMonitorCalibrateForm");

// The label ignores the mouse so clicks pass to what lies under it, and it is sized to its text.
QLabel* WhiteLabel(QWidget* window, const char* name, const QString& text, int pixels) {
  auto* label = new QLabel(text, window);
  label->setObjectName(QLatin1String(name));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(colours);
  label->adjustSize();
  return label;
}

// The instruction keeps this far from a screen's edges when the designed place does not fit.
constexpr int kInfoMargin = 16;

const QString kInstructions[] = {
    QStringLiteral("1/3) 调低显示器亮度，直到 1 和 2 看起来颜色相同。"),
    QStringLiteral("2/3) 调大显示器对比度，直到上图看起来是亮白的。"),
    QStringLiteral("3/3) 调高显示器亮度，直到可以分辨 1 和 2 的颜色差异。"),
};

}  // namespace

TYBCOfficeMonitorCalibrateForm::TYBCOfficeMonitorCalibrateForm(QScreen* screen, const office::TScreenCapture& capture)
    : TYBCModalSkinForm(kClassName, nullptr, Qt::WindowStaysOnTopHint), FScreen(screen) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("显示器调整"));
  // Without a screen, the window uses a 1024 by 768 area at the origin and an empty snapshot.
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const int w = area.width();
  const int h = area.height();
  setGeometry(area);
  FScreenImage = office::MakeScreenImage(this);
  FScreenImage->setGeometry(rect());
  FScreenImage->SetPicture(
      office::DimmedPicture(capture && screen != nullptr ? capture(screen) : QImage(), area.size()));
  TYBCSkinManager* manager = SkinManager();

  FTitleLabel = WhiteLabel(this, "TitleLabel", QStringLiteral("显示器调整"), 27);
  FTitleLabel->move(16, 16);
  FPromptLabel = WhiteLabel(this, "PromptLabel", QStringLiteral("(以平视显示器为准)"), 13);
  FPromptLabel->move(165, 28);
  FBoxImage = new TYBCPictureControl(this);
  FBoxImage->setObjectName(QStringLiteral("BoxImage"));
  FBoxImage->setGeometry(w / 4, h / 5, w / 2, h / 2);
  manager->AdjustLabel(FTitleLabel);
  manager->AdjustLabel(FPromptLabel);
  FInfoLabel = WhiteLabel(this, "InfoLabel", QString(), 27);
  QFont infoFont = FInfoLabel->font();
  manager->AdjustFont(infoFont);
  FInfoLabel->setFont(infoFont);
  // The designed place centres a line of 720 pixels; a narrower screen gets the line from its
  // margin, wrapped within the screen, rather than one that starts off the screen.
  int infoLeft = w / 2 - 360;
  if (infoLeft < kInfoMargin) {
    infoLeft = kInfoMargin;
    FInfoLabel->setWordWrap(true);
    FInfoLabel->setFixedWidth(std::max(1, w - 2 * kInfoMargin));
  }
  FInfoLabel->move(infoLeft, FBoxImage->y() + FBoxImage->height() + 30);
  FStep = 1;
  // ShowStep runs before the buttons exist, which is why its button switch checks FNext.
  ShowStep();

  {
    TYBCSkinUpdate update(manager);
    FCloseButton = new TYBCSkinCloseButton(manager, QStringLiteral("CloseButton"));
    FNext = new TYBCSkinButton(manager, QStringLiteral("Next"));
    FNext->setCursor(Qt::PointingHandCursor);
    FNext->OnClick = [this](TYBCSkinImage*) { NextClick(); };
    // 50 pixels below the instruction as designed, less where the screen ends sooner.
    const int below = FInfoLabel->y() + TallestInstruction();
    // Example: with h 768, below 660 and Next 40 high, 768 - 16 - 40 - 660 = 52, clamped to 50.
    // With h 700 the gap would be -16 and is raised to 8.
    const int gap = std::clamp(h - kInfoMargin - FNext->height() - below, 8, 50);
    FNext->move(w / 2 - FNext->width() / 2, below + gap);
    FDone = new TYBCSkinButton(manager, QStringLiteral("Done"));
    FDone->setCursor(Qt::PointingHandCursor);
    FDone->OnClick = [this](TYBCSkinImage*) { close(); };
    // Done takes Next's place and stays hidden until step 3.
    FDone->move(FNext->pos());
    FDone->hide();
  }
  // The picture covers the whole window: the guide is never dragged.
  manager->AddDragExclusion(FScreenImage);
}

void TYBCOfficeMonitorCalibrateForm::NextClick() {
  // Clicks past step 3 are ignored, keeping FStep within 1..3, the range ShowStep indexes
  // kInstructions with.
  if (FStep >= 3) return;
  ++FStep;
  ShowStep();
}

void TYBCOfficeMonitorCalibrateForm::FitInstruction() {
  // A wrapped label keeps its fixed width and grows only in height; an unwrapped one takes its
  // text's size.
  if (FInfoLabel->wordWrap()) {
    FInfoLabel->resize(FInfoLabel->width(), FInfoLabel->heightForWidth(FInfoLabel->width()));
  } else {
    FInfoLabel->adjustSize();
  }
}

int TYBCOfficeMonitorCalibrateForm::TallestInstruction() {
  // Each instruction is measured on the label itself, and the shown text is restored afterwards,
  // so the label ends as it started.
  const QString shown = FInfoLabel->text();
  int tallest = 0;
  for (const QString& text : kInstructions) {
    FInfoLabel->setText(text);
    FitInstruction();
    tallest = std::max(tallest, FInfoLabel->height());
  }
  FInfoLabel->setText(shown);
  FitInstruction();
  return tallest;
}

void TYBCOfficeMonitorCalibrateForm::ShowStep() {
  FInfoLabel->setText(kInstructions[FStep - 1]);
  FitInstruction();
  // Step 2 shows a plain white box; steps 1 and 3 redraw the patches at the box's current size.
  if (FStep == 2) {
    QImage white(FBoxImage->size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    FBoxImage->SetPicture(white);
  } else {
    DrawPatches();
  }
  if (FStep == 3 && FNext != nullptr) {
    FDone->show();
    FNext->hide();
  }
}

void TYBCOfficeMonitorCalibrateForm::DrawPatches() {
  const int bw = FBoxImage->width();
  const int bh = FBoxImage->height();
  QImage box(bw, bh, QImage::Format_RGB32);
  box.fill(Qt::white);
  QPainter painter(&box);
  QFont font(QStringLiteral("宋体"));
  font.setPointSize(60);
  SkinManager()->AdjustFont(font);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QColor patches[] = {QColor(0, 0, 0), QColor(7, 7, 7)};
  // The patches leave a 2-pixel white frame round the box and meet in the middle. For bw 960, the
  // left patch spans x 2 to 479 and the right x 480 to 957.
  const QRect left(QPoint(2, 2), QPoint(bw / 2 - 1, bh - 3));
  const QRect right(QPoint(bw / 2, 2), QPoint(bw - 3, bh - 3));
  painter.fillRect(left, patches[0]);
  // The white digits sit a quarter and three quarters of the way across, 100 pixels above the
  // bottom.
  painter.drawText(QRect(bw / 4, bh - 100, bw, bh), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1"));
  painter.fillRect(right, patches[1]);
  painter.drawText(QRect(bw * 3 / 4, bh - 100, bw, bh), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("2"));
  painter.end();
  FBoxImage->SetPicture(box);
}

void TYBCOfficeMonitorCalibrateForm::changeEvent(QEvent* event) {
  TYBCModalSkinForm::changeEvent(event);
  // Each time the window becomes active it is also raised to the top of the stack.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) raise();
}
