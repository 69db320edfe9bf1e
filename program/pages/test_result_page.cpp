/*
 * Builds the health test's result page from the controller's shared test outcome. It first stores
 * the controller's short-break plan in that outcome and applies the suggested plan to it. It then
 * shows one risk bar each for eyes, neck and hands, and four advice labels. Execute hands the plan
 * to the controller and returns to the main page; Adjust opens the plan adjustment page instead.
 */
#include "pages/test_result_page.h"

#include <algorithm>

#include "core/health_test.h"
#include "pages/office_mirrors.h"
#include "pages/test_bar.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "skin/skin_update.h"

namespace {

const QColor kAdviceColour(86, 66, 0);

// The bar's level comes from the symptom score alone, while its position also weighs the time
// score. The position is clamped into 0..65535 so that an out-of-range value is pinned to an end
// rather than wrapped when narrowed to uint16_t.
TYBCOfficeTestBar* MakeBar(TYBCSkinManager* manager, const QString& element, int32_t score, int32_t timeScore,
                           const QString& disease) {
  auto* bar = new TYBCOfficeTestBar(manager, element);
  bar->SetLevel(uint8_t(office::RiskLevel(score)));
  bar->SetPosition(uint16_t(std::clamp(office::RiskBarPosition(score, timeScore), 0, 0xFFFF)));
  bar->SetDiseaseName(disease);
  return bar;
}

}  // namespace

TYBCOfficeMirrorTestResultForm::TYBCOfficeMirrorTestResultForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                               const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorTestResultForm")), FContext(context) {
  setWindowTitle(QStringLiteral("伏案宝 - 测试结果"));
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  // A reference, so every change below is written into the controller's health test itself.
  office::TTestOutcome& outcome = FContext.Controller.HealthTest().Outcome;
  // Set before ApplySuggestedPlan and the advice below, which all take the whole outcome.
  outcome.PlanShortBreaks = FContext.Controller.ShortBreakPlan();
  office::ApplySuggestedPlan(outcome);
  FDERate = MakeBar(manager, QStringLiteral("DERate"), outcome.EyeScore, outcome.TimeScore, QStringLiteral("干眼症"));
  FCSRate = MakeBar(manager, QStringLiteral("CSRate"), outcome.NeckScore, outcome.TimeScore, QStringLiteral("颈椎病"));
  FMHRate = MakeBar(manager, QStringLiteral("MHRate"), outcome.HandScore, outcome.TimeScore, QStringLiteral("鼠标手"));
  // The first label's text is the advice for the worst score, with the short-break advice appended
  // when the outcome suggests short breaks.
  QString plan = office::PlanAdvice(office::WorstScore(outcome));
  if (office::ShortBreaksSuggested(outcome)) plan += office::ShortBreakAdvice();
  const QString advice[] = {plan, office::EyeAdvice(outcome.EyeScore), office::NeckAdvice(outcome.NeckScore),
                            office::HandAdvice(outcome.HandScore)};
  // advice[] is in label order, so Advise1 gets the plan and Advise2 to Advise4 get the eyes, neck
  // and hands.
  for (size_t i = 0; i < FAdvise.size(); ++i) {
    FAdvise[i] = new TYBCSkinLabel(manager, QStringLiteral("Advise%1").arg(i + 1), advice[i]);
    FAdvise[i]->SetFontColor(kAdviceColour);
  }
  FExecute = new TYBCSkinButton(manager, QStringLiteral("Execute"));
  FExecute->OnClick = [this](TYBCSkinImage*) {
    FContext.Controller.ApplyTestPlan();
    FContext.Pages.ReturnToMainPage();
  };
  FAdjust = new TYBCSkinButton(manager, QStringLiteral("Adjust"));
  FAdjust->OnClick = [this](TYBCSkinImage*) { FContext.Pages.ShowPage(office::kAdjustPlanPage); };
}
