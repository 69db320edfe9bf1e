/*
 * Builds the plan adjustment page: three full-width sliders for the rest interval, rest time and
 * natural rest time, a half-width pair for the short breaks, two check boxes and three skin
 * buttons. Each slider writes its value into its right-aligned label as it moves and marks the
 * skin as changed. DefaultClick loads the test outcome's suggested plan into the controls, and the
 * constructor calls it so the page opens on that plan. ExecuteClick copies the controls back into
 * the outcome, has the controller apply it and returns to the main page.
 */
#include "pages/adjust_plan_page.h"

#include <QLabel>
#include <QSlider>
#include <algorithm>

#include "core/health_test.h"
#include "core/office_controller.h"
#include "pages/designed_label.h"
#include "pages/office_mirrors.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_update.h"

namespace {

// The one text colour of every label on the page.
const QColor kLabelColour(88, 64, 0);
// The sliders keep 16 pixels to both sides of their 358-pixel boxes, which start at 16; the
// short break's two share a box, 24 pixels apart.
constexpr int kTrackWidth = 358 - 2 * 16;
// The short-break pair starts at 32 and 206, so the second slider begins 24 pixels after the first
// one's 150 end: 32 + 150 + 24 = 206.
constexpr int kHalfTrackWidth = 150;

// The sliders in the page's colours: a cream groove filled green up to a round handle.
const QString kTrackBarStyle = QStringLiteral(
    "QSlider::groove:horizontal { height: 6px; border-radius: 3px; background: #E9DFC6; }"
    "QSlider::sub-page:horizontal { height: 6px; border-radius: 3px; background: #8DBE35; }"
    "QSlider::handle:horizontal { width: 16px; margin: -6px 0; border-radius: 8px; background: #FFFFFF;"
    " border: 2px solid #6E9E1C; }"
    "QSlider::handle:horizontal:focus { border-color: #E5650C; }");

// Every page label is a 12-pixel designed label in the page colour at its designed rectangle,
// vertically centred; horizontally it is left-aligned unless the caller says otherwise.
QLabel* MakeLabel(QWidget* page, const QString& name, const QString& caption, QRect designed,
                  Qt::Alignment alignment = Qt::AlignLeft) {
  QLabel* label = office::DesignedLabel(page, name, caption, 12, kLabelColour);
  label->setGeometry(designed);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

// A right-aligned value label keeps its right edge and grows to the left for a longer text.
void ShowValue(QLabel* label, int value, const QString& unit) {
  // The right edge is read before the text changes, so the label can be regrown leftwards from
  // where it stood.
  const int right = label->geometry().right();
  label->setText(QStringLiteral("%1 %2").arg(value).arg(unit));
  // The width only ever grows: a shorter text keeps the old width, so the right edge never moves.
  const int width = std::max(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
  // QRect::right() is left + width - 1, hence the + 1. For a label at 314 and 42 wide, right is
  // 355; a text needing 50 pixels gives x = 355 - 50 + 1 = 306, and the right edge stays 355.
  label->setGeometry(right - width + 1, label->y(), width, label->height());
}

}  // namespace

// Makes the labels first, then the sliders that write into them, then the skin elements, and
// finally loads the suggested plan.
TYBCOfficeMirrorAdjustPlanForm::TYBCOfficeMirrorAdjustPlanForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                               const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorAdjustPlanForm")), FContext(context) {
  setWindowTitle(QStringLiteral("伏案宝 - 调整方案"));
  TYBCSkinManager* manager = SkinManager();
  const auto right = Qt::AlignRight;
  // The array only serves the AdjustLabel pass below; the value labels are stored in their fields
  // as they are made, because the sliders are handed them.
  QLabel* labels[] = {
      MakeLabel(this, QStringLiteral("IntervalLabel"), QStringLiteral("休息间隔："), QRect(32, 80, 60, 12)),
      FIntervalValueLabel = MakeLabel(this, QStringLiteral("IntervalValueLabel"), QStringLiteral("60 分钟"),
                                      QRect(314, 80, 42, 12), right),
      MakeLabel(this, QStringLiteral("TimeLabel"), QStringLiteral("休息时间："), QRect(32, 152, 60, 12)),
      FTimeValueLabel =
          MakeLabel(this, QStringLiteral("TimeValueLabel"), QStringLiteral("10 分钟"), QRect(314, 152, 42, 12), right),
      MakeLabel(this, QStringLiteral("NaturalLabel"), QStringLiteral("自然休息时间："), QRect(32, 256, 84, 12)),
      FNaturalValueLabel = MakeLabel(this, QStringLiteral("NaturalValueLabel"), QStringLiteral("3 分钟"),
                                     QRect(320, 256, 36, 12), right),
      MakeLabel(this, QStringLiteral("ShortBreakIntervalLabel"), QStringLiteral("每隔："), QRect(32, 360, 36, 12)),
      FShortBreakIntervalValueLabel = MakeLabel(this, QStringLiteral("ShortBreakIntervalValueLabel"),
                                                QStringLiteral("20 分钟"), QRect(136, 360, 42, 12), right),
      MakeLabel(this, QStringLiteral("ShortBreakSecondsLabel"), QStringLiteral("看远处："), QRect(206, 360, 48, 12)),
      FShortBreakSecondsValueLabel = MakeLabel(this, QStringLiteral("ShortBreakSecondsValueLabel"),
                                               QStringLiteral("20 秒"), QRect(320, 360, 36, 12), right)};
  const QString minutes = QStringLiteral("分钟");
  // Intervals of 30 to 120 minutes starting at 60, rest times of 1 to 20 starting at 10, natural
  // rests of 2 to 30 starting at 3. The starting positions match the label captions above, since
  // setting a position here does not write the label.
  FIntervalTrackBar = MakeTrackBar(QStringLiteral("IntervalTrackBar"), QRect(32, 96, kTrackWidth, 33), 30, 120, 60,
                                   FIntervalValueLabel, minutes);
  FTimeTrackBar = MakeTrackBar(QStringLiteral("TimeTrackBar"), QRect(32, 168, kTrackWidth, 33), 1, 20, 10,
                               FTimeValueLabel, minutes);
  FNaturalTrackBar = MakeTrackBar(QStringLiteral("NaturalTrackBar"), QRect(32, 272, kTrackWidth, 33), 2, 30, 3,
                                  FNaturalValueLabel, minutes);
  FShortBreakIntervalTrackBar =
      MakeTrackBar(QStringLiteral("ShortBreakIntervalTrackBar"), QRect(32, 376, kHalfTrackWidth, 33),
                   office::kShortBreakIntervalRange.Minimum, office::kShortBreakIntervalRange.Maximum, 20,
                   FShortBreakIntervalValueLabel, minutes);
  FShortBreakSecondsTrackBar =
      MakeTrackBar(QStringLiteral("ShortBreakSecondsTrackBar"), QRect(206, 376, kHalfTrackWidth, 33),
                   office::kShortBreakSecondsRange.Minimum, office::kShortBreakSecondsRange.Maximum, 20,
                   FShortBreakSecondsValueLabel, QStringLiteral("秒"));
  // The skin manager adjusts the labels and sliders only once all of them exist.
  for (QLabel* label : labels) manager->AdjustLabel(label);
  for (QSlider* trackBar :
       {FIntervalTrackBar, FTimeTrackBar, FNaturalTrackBar, FShortBreakIntervalTrackBar, FShortBreakSecondsTrackBar}) {
    manager->AdjustTrackBar(trackBar);
  }
  // Click focus keeps the tab key off the sliders, but a programmatic focus still lets the
  // keyboard move the first one at once.
  FIntervalTrackBar->setFocus();

  {
    // All the skin elements and the default plan are made within one update of the manager, which
    // ends at the closing brace.
    TYBCSkinUpdate update(manager);
    new TYBCSkinBackground(manager, QStringLiteral("Background"));
    FExecute = new TYBCSkinButton(manager, QStringLiteral("Execute"));
    FExecute->OnClick = [this](TYBCSkinImage*) { ExecuteClick(); };
    FDefault = new TYBCSkinButton(manager, QStringLiteral("Default"));
    FDefault->OnClick = [this](TYBCSkinImage*) { DefaultClick(); };
    FBack = new TYBCSkinButton(manager, QStringLiteral("Back"));
    // Back leaves the outcome untouched and shows the test result page again.
    FBack->OnClick = [this](TYBCSkinImage*) { FContext.Pages.ShowPage(office::kTestResultPage); };
    FNaturalEnabled = new TYBCSkinCheckBox(manager, QStringLiteral("FNaturalEnabled"));
    FShortBreaksEnabled = new TYBCSkinCheckBox(manager, QStringLiteral("ShortBreaksEnabled"));
    // This must follow the two check boxes' creation, since it sets both of them.
    DefaultClick();
  }
}

// The position is set before valueChanged is connected, so the first position does not rewrite the
// label's designed caption.
QSlider* TYBCOfficeMirrorAdjustPlanForm::MakeTrackBar(const QString& name, QRect designed, int minimum, int maximum,
                                                      int position, QLabel* value, const QString& unit) {
  auto* trackBar = new QSlider(Qt::Horizontal, this);
  trackBar->setObjectName(name);
  trackBar->setGeometry(designed);
  trackBar->setRange(minimum, maximum);
  trackBar->setValue(position);
  trackBar->setSingleStep(1);
  trackBar->setPageStep(5);
  // Reached by the mouse and by the keyboard once focused, but not by the tab key.
  trackBar->setFocusPolicy(Qt::ClickFocus);
  trackBar->setStyleSheet(kTrackBarStyle);
  trackBar->show();
  // The label pointer and unit are captured by value, so each slider keeps writing into its own
  // label for as long as the page lives.
  connect(trackBar, &QSlider::valueChanged, this, [this, value, unit](int chosen) {
    ShowValue(value, chosen, unit);
    // The page is marked as changed with the skin manager after each move, so the new value text
    // is shown.
    SkinManager()->Changed(nullptr);
  });
  return trackBar;
}

// A QSlider clamps a value outside its range and emits valueChanged only when the value differs,
// so only sliders that actually move rewrite their labels.
void TYBCOfficeMirrorAdjustPlanForm::DefaultClick() {
  const office::TTestOutcome& outcome = FContext.Controller.HealthTest().Outcome;
  // The seven settings are made within a single skin update.
  TYBCSkinUpdate update(SkinManager());
  FNaturalEnabled->SetChecked(outcome.PlanNaturalEnabled);
  FIntervalTrackBar->setValue(outcome.PlanInterval);
  FTimeTrackBar->setValue(outcome.PlanRestTime);
  FNaturalTrackBar->setValue(outcome.PlanNaturalTime);
  FShortBreaksEnabled->SetChecked(outcome.PlanShortBreaks.Enabled);
  FShortBreakIntervalTrackBar->setValue(outcome.PlanShortBreaks.Interval);
  FShortBreakSecondsTrackBar->setValue(outcome.PlanShortBreaks.Seconds);
}

void TYBCOfficeMirrorAdjustPlanForm::ExecuteClick() {
  office::TTestOutcome& outcome = FContext.Controller.HealthTest().Outcome;
  outcome.PlanInterval = FIntervalTrackBar->value();
  outcome.PlanRestTime = FTimeTrackBar->value();
  outcome.PlanNaturalTime = FNaturalTrackBar->value();
  outcome.PlanNaturalEnabled = FNaturalEnabled->Checked();
  // The brace order is Enabled, Interval, Seconds.
  outcome.PlanShortBreaks = {FShortBreaksEnabled->Checked(), FShortBreakIntervalTrackBar->value(),
                             FShortBreakSecondsTrackBar->value()};
  // The plan is applied only after every field of the outcome has been written from the controls.
  FContext.Controller.ApplyTestPlan();
  FContext.Pages.ReturnToMainPage();
}
