/*
 * Scores the health self-test and derives from it the advice texts, the suggested rest plan and
 * the plan stored in the profile. Answer handlers write scores into a TTestOutcome. RiskLevel's
 * thresholds pick each advice text through ByRisk. ApplySuggestedPlan and PlanFromTestOutcome turn
 * the outcome into rest settings. Apart from the static advice strings, nothing here keeps state.
 */
#include "core/health_test.h"

#include <algorithm>
#include <stdexcept>

namespace office {

namespace {

// Returns a reference to one of its arguments. Every caller here passes function-local statics, so
// the reference outlives the call. Low is the fallthrough.
const QString& ByRisk(int32_t score, const QString& high, const QString& medium, const QString& low) {
  switch (RiskLevel(score)) {
    case TRiskLevel::High:
      return high;
    case TRiskLevel::Medium:
      return medium;
    case TRiskLevel::Low:
      break;
  }
  return low;
}

}  // namespace

// Each answer 1 to 5 maps to a time score, whether natural rest counts, and its minutes; answer 3
// gives 15, enabled, 10. The range check precedes the indexing.
void ApplyTimeAnswer(TTestOutcome& outcome, int answer) {
  struct TAnswer {
    int32_t TimeScore;
    bool NaturalEnabled;
    int32_t NaturalTime;
  };
  static constexpr TAnswer kAnswers[] = {{5, false, 3}, {10, true, 15}, {15, true, 10}, {20, true, 5}, {25, true, 3}};
  if (answer < 1 || answer > 5) throw std::out_of_range("question 1 has answers 1 to 5");
  const TAnswer& chosen = kAnswers[answer - 1];
  outcome.TimeScore = chosen.TimeScore;
  outcome.PlanNaturalEnabled = chosen.NaturalEnabled;
  outcome.PlanNaturalTime = chosen.NaturalTime;
}

// Scans from answer 4 down and returns the score of the highest one checked: {true, false, true,
// false} gives 45. None checked gives 0.
int32_t SymptomScore(const std::array<bool, 4>& checked) {
  static constexpr int32_t kScores[] = {10, 20, 45, 70};
  for (int answer = 3; answer >= 0; --answer) {
    if (checked[size_t(answer)]) return kScores[answer];
  }
  return 0;
}

// The boundaries are 40 low, 41 to 60 medium and 61 high.
TRiskLevel RiskLevel(int32_t score) {
  if (score > 60) return TRiskLevel::High;
  if (score <= 40) return TRiskLevel::Low;
  return TRiskLevel::Medium;
}

// No clamp: 70 plus 25 gives 95.
int32_t RiskBarPosition(int32_t symptomScore, int32_t timeScore) { return symptomScore + timeScore; }

int32_t WorstScore(const TTestOutcome& outcome) {
  return std::max({outcome.NeckScore, outcome.EyeScore, outcome.HandScore});
}

// The interval is always 60. A worst score above 60 gives 10 minutes, 41 to 60 gives 5, anything
// lower gives 3. Short breaks are only ever switched on here, so a setting already on stays on.
void ApplySuggestedPlan(TTestOutcome& outcome) {
  const int32_t worst = WorstScore(outcome);
  outcome.PlanInterval = 60;
  outcome.PlanRestTime = worst > 60 ? 10 : worst > 40 ? 5 : 3;
  if (ShortBreaksSuggested(outcome)) outcome.PlanShortBreaks.Enabled = true;
}

bool ShortBreaksSuggested(const TTestOutcome& outcome) {
  // Occasional tiredness (10) is no strain yet; eyes often dry or sore (20) and worse are.
  return outcome.EyeScore >= 20;
}

QString ShortBreakAdvice() { return QStringLiteral("另开启小憩提醒。"); }

// Every advice function uses RiskLevel's thresholds through ByRisk.
QString PlanAdvice(int32_t worstScore) {
  static const QString high = QStringLiteral("每工作 1 小时休息 10 分钟，必要时全休。");
  static const QString medium = QStringLiteral("每工作 1 小时休息 5 分钟。");
  static const QString low = QStringLiteral("每工作 1 小时休息 3 分钟。");
  return ByRisk(worstScore, high, medium, low);
}

QString EyeAdvice(int32_t eyeScore) {
  static const QString high = QStringLiteral("注意休息及做好眼睛保湿，坚持做眼保健操。");
  static const QString medium = QStringLiteral("多眨眼，休息时多看看远处。");
  static const QString low = QStringLiteral("调整显示器与眼睛的距离和位置。");
  return ByRisk(eyeScore, high, medium, low);
}

QString NeckAdvice(int32_t neckScore) {
  static const QString high = QStringLiteral("坚持每天做颈部操，必要时在专科医生指导下配戴颈套。");
  static const QString medium = QStringLiteral("避免同一姿势保持太久，经常活动颈部。");
  static const QString low = QStringLiteral("调整正确坐姿，上身挺直，收腹，下颌微收，两下肢并拢。");
  return ByRisk(neckScore, high, medium, low);
}

QString HandAdvice(int32_t handScore) {
  static const QString high = QStringLiteral("习惯左右手交替使用鼠标，并坚持休息及活动腕关节。");
  static const QString medium = QStringLiteral("连续性使用鼠标时，注意间隔休息。");
  static const QString low = QStringLiteral("手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。");
  return ByRisk(handScore, high, medium, low);
}

// Each risk rate is the time score plus one symptom score, the same sum as RiskBarPosition.
TYBCRestPlan PlanFromTestOutcome(const TTestOutcome& outcome) {
  TYBCRestPlan plan;
  plan.CSRate = outcome.TimeScore + outcome.NeckScore;
  plan.DERate = outcome.TimeScore + outcome.EyeScore;
  plan.MHRate = outcome.TimeScore + outcome.HandScore;
  plan.RestInterval = outcome.PlanInterval;
  plan.RestTime = outcome.PlanRestTime;
  plan.NaturalRestEnabled = outcome.PlanNaturalEnabled;
  plan.NaturalRestTime = outcome.PlanNaturalTime;
  return plan;
}

// The natural-rest sentence is appended only when natural rest is enabled.
QString PlanSavedText(const TYBCRestPlan& plan) {
  QString text = QStringLiteral("方案已保存：每工作 %1 分钟休息 %2 分钟。").arg(plan.RestInterval).arg(plan.RestTime);
  if (plan.NaturalRestEnabled) text += QStringLiteral("\n离开电脑 %1 分钟以上计为自然休息。").arg(plan.NaturalRestTime);
  return text;
}

}  // namespace office
