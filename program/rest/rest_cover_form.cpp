/*
 * Builds the window that covers one non-primary screen during a rest: a tool window that stays on
 * top, bypasses the window manager and takes no focus, filled with the darkened picture and
 * holding the countdown picture and count. The constructor builds the parts, then calls Cover,
 * which sizes the window to its screen and re-centres through Place. ShowCount only rewrites the
 * label's text.
 */
#include "rest/rest_cover_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QScreen>

#include "core/remind_text.h"
#include "rest/rest_look.h"
#include "skin/skin_image.h"
#include "skin/skin_update.h"

TYBCOfficeRestCoverForm::TYBCOfficeRestCoverForm(QScreen* screen, const QImage& dimmedPicture,
                                                 const QString& countFamily)
    : TYBCSkinForm(QStringLiteral("TYBCOfficeRestForm"), nullptr,
                   Qt::Tool | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      FScreen(screen) {
  setObjectName(QStringLiteral("TYBCOfficeRestCoverForm"));
  setWindowTitle(QStringLiteral("休息（其他屏幕）"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  FScreenImage = office::MakeScreenImage(this);
  manager->AddDragExclusion(FScreenImage);
  FCountdownImage = new TYBCSkinImage(manager, QStringLiteral("Countdown"));
  FCountLabel = office::MakeCountLabel(this, countFamily);
  Cover(dimmedPicture);
}

void TYBCOfficeRestCoverForm::Cover(const QImage& dimmedPicture) {
  setGeometry(FScreen->geometry());
  FScreenImage->SetPicture(dimmedPicture);
  FScreenImage->setGeometry(rect());
  Place();
}

void TYBCOfficeRestCoverForm::Place() {
  // The countdown picture ends 8 pixels above the centre line and the count's top lies on it: on a
  // 1080-high screen with a 100-high picture, the picture's top is at 540 - 100 - 8 = 432.
  FCountdownImage->move((width() - FCountdownImage->width()) / 2, height() / 2 - FCountdownImage->height() - 8);
  FCountLabel->move((width() - FCountLabel->width()) / 2, height() / 2);
}

void TYBCOfficeRestCoverForm::ShowOnTop() {
  show();
  raise();
}

void TYBCOfficeRestCoverForm::ShowCount(int64_t seconds) { FCountLabel->setText(office::MinuteSecondText(seconds)); }

void TYBCOfficeRestCoverForm::closeEvent(QCloseEvent* event) { event->ignore(); }

void TYBCOfficeRestCoverForm::changeEvent(QEvent* event) {
  TYBCSkinForm::changeEvent(event);
  // Each time the cover becomes active it goes back above the other windows.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) raise();
}
