/*
 * Builds the main page: a large bold clock label laid over the skin background, a rest-now button
 * with a linked inverted image, and a hyperlink to the plan page. RefreshNextRestTime asks the
 * controller for the next rest and shows its local clock time.
 */
#include "pages/main_page.h"

#include <QLabel>
#include <QLocale>

#include "core/office_date.h"
#include "pages/designed_label.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "skin/skin_update.h"

TYBCOfficeMirrorMainForm::TYBCOfficeMirrorMainForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                   const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorMainForm")), FContext(context) {
  setWindowTitle(QStringLiteral("伏案宝"));
  // The label is made before the skin elements, so the raise below is what puts it back on top of
  // them.
  FTimeLabel =
      office::DesignedLabel(this, QStringLiteral("TimeLabel"), QStringLiteral("00:00"), 48, QColor(83, 118, 0), true);

  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  FRestNow = new TYBCSkinButton(manager, QStringLiteral("RestNow"));
  FRestNow->OnClick = [this](TYBCSkinImage*) { RestNowClick(); };
  auto* inverted = new TYBCSkinImage(manager, QStringLiteral("RestNowInverted"));
  FRestNow->SetLinkedImage(inverted);
  FAdjustPlan = new TYBCSkinHyperlinkLabel(manager, QStringLiteral("AdjustPlan"), QColor(199, 118, 29),
                                           QColor(182, 161, 97), QString(), QStringLiteral("调整方案"));
  FAdjustPlan->OnClick = [this](TYBCSkinLabel*) { FContext.Pages.AdjustCurrentPlan(); };
  FTimeLabel->raise();
  // The label takes its place from the skin's "Time" element rather than from a designed
  // rectangle.
  manager->ApplyGeometry(FTimeLabel, QStringLiteral("Time"), true);
  RefreshNextRestTime();
}

void TYBCOfficeMirrorMainForm::RefreshNextRestTime() {
  // Only the time of day is shown; the date of the next rest is dropped.
  const QTime due = office::LocalDateTimeOf(FContext.Controller.NextRestTime()).time();
  FTimeLabel->setText(office::ShortTimeText(due, QLocale()));
  SkinManager()->Changed(nullptr);
}

void TYBCOfficeMirrorMainForm::RestNowClick() {
  // Nothing happens if the user declines the confirmation.
  if (!FContext.Controller.ConfirmRestNow()) return;
  // The window is hidden before the rest starts.
  window()->hide();
  FContext.Controller.StartRest(true);
}
