/*
 * Tests the scoring rules of the health questionnaire: the time answer gives a score and a
 * natural-rest setting, symptoms count by the most severe one checked, and a score maps to a risk
 * level and advice. The tests then check how the worst of the neck, eye and hand scores picks the
 * suggested rest plan, and how an accepted outcome becomes a rest plan. Each function works on a
 * plain TTestOutcome, so the tests set fields directly and check one function at a time.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/health_test.h"

namespace {

using office::TRiskLevel;
using office::TTestOutcome;

TEST(HealthTest, TheRecordStartsAtZero) {
  const office::THealthTest test;
  // A new test has every outcome field at zero, no answers, and no plan in force.
  EXPECT_EQ(test.Outcome, (TTestOutcome{0, 0, 0, 0, 0, 0, false, 0}));
  EXPECT_EQ(test.Answers.Time, 0);
  for (const auto& symptoms : test.Answers.Symptoms) EXPECT_EQ(symptoms, (std::array<bool, 4>{}));
  EXPECT_FALSE(test.PlanInForce);
}

TEST(HealthTest, TimeAnswers) {
  struct TCase {
    int Answer;
    int32_t TimeScore;
    bool NaturalEnabled;
    int32_t NaturalTime;
  };
  // Answers 1 to 5 give time scores in steps of 5, from 5 to 25. Natural rest is on from answer 2,
  // and its time falls 15, 10, 5, 3; answer 1 leaves it off with time 3.
  const TCase cases[] = {{1, 5, false, 3}, {2, 10, true, 15}, {3, 15, true, 10}, {4, 20, true, 5}, {5, 25, true, 3}};
  for (const auto& c : cases) {
    TTestOutcome outcome;
    outcome.NeckScore = 45;
    office::ApplyTimeAnswer(outcome, c.Answer);
    EXPECT_EQ(outcome.TimeScore, c.TimeScore) << c.Answer;
    EXPECT_EQ(outcome.PlanNaturalEnabled, c.NaturalEnabled) << c.Answer;
    EXPECT_EQ(outcome.PlanNaturalTime, c.NaturalTime) << c.Answer;
    EXPECT_EQ(outcome.NeckScore, 45) << "other fields stay";
  }
  TTestOutcome outcome;
  // Answers outside 1 to 5 throw instead of being clamped.
  EXPECT_THROW(office::ApplyTimeAnswer(outcome, 0), std::out_of_range);
  EXPECT_THROW(office::ApplyTimeAnswer(outcome, 6), std::out_of_range);
}

TEST(HealthTest, TheMostSevereSymptomCounts) {
  // The four symptoms score 10, 20, 45 and 70 alone. Any mix scores its highest: the first and
  // third together give 45, and all four give 70.
  const std::pair<std::array<bool, 4>, int32_t> cases[] = {
      {{false, false, false, false}, 0}, {{true, false, false, false}, 10}, {{false, true, false, false}, 20},
      {{true, false, true, false}, 45},  {{false, false, false, true}, 70}, {{true, true, true, true}, 70},
  };
  for (const auto& [checked, score] : cases) EXPECT_EQ(office::SymptomScore(checked), score);
}

TEST(HealthTest, RiskLevelsAndBars) {
  // 40 is still low and 41 medium; 60 is still medium and 61 high.
  const std::pair<int32_t, TRiskLevel> cases[] = {
      {0, TRiskLevel::Low},     {40, TRiskLevel::Low},  {41, TRiskLevel::Medium}, {45, TRiskLevel::Medium},
      {60, TRiskLevel::Medium}, {61, TRiskLevel::High}, {70, TRiskLevel::High}};
  for (const auto& [score, level] : cases) EXPECT_EQ(office::RiskLevel(score), level) << score;
  // In both cases the position equals the sum of the two arguments.
  EXPECT_EQ(office::RiskBarPosition(70, 25), 95);
  EXPECT_EQ(office::RiskBarPosition(0, 5), 5);
}

TEST(HealthTest, SuggestedPlanAndAdviceFollowTheWorstScore) {
  struct TCase {
    int32_t Neck, Eye, Hand;
    int32_t RestTime;
    const char* Advice;
  };
  // The interval stays 60. The rest time follows the worst of the three scores: 3 up to 20, 5 at
  // 45, 10 at 70.
  const TCase cases[] = {
      {0, 0, 0, 3, "每工作 1 小时休息 3 分钟。"},
      {20, 10, 0, 3, "每工作 1 小时休息 3 分钟。"},
      {0, 45, 20, 5, "每工作 1 小时休息 5 分钟。"},
      {10, 20, 70, 10, "每工作 1 小时休息 10 分钟，必要时全休。"},
  };
  for (const auto& c : cases) {
    TTestOutcome outcome;
    outcome.NeckScore = c.Neck;
    outcome.EyeScore = c.Eye;
    outcome.HandScore = c.Hand;
    office::ApplySuggestedPlan(outcome);
    EXPECT_EQ(outcome.PlanInterval, 60);
    EXPECT_EQ(outcome.PlanRestTime, c.RestTime);
    EXPECT_EQ(office::PlanAdvice(office::WorstScore(outcome)), QString::fromUtf8(c.Advice));
  }
}

TEST(HealthTest, AdviceTexts) {
  struct TCase {
    QString (*Advice)(int32_t);
    const char* High;
    const char* Medium;
    const char* Low;
  };
  const TCase cases[] = {
      {office::EyeAdvice, "注意休息及做好眼睛保湿，坚持做眼保健操。", "多眨眼，休息时多看看远处。",
       "调整显示器与眼睛的距离和位置。"},
      {office::NeckAdvice, "坚持每天做颈部操，必要时在专科医生指导下配戴颈套。", "避免同一姿势保持太久，经常活动颈部。",
       "调整正确坐姿，上身挺直，收腹，下颌微收，两下肢并拢。"},
      {office::HandAdvice, "习惯左右手交替使用鼠标，并坚持休息及活动腕关节。", "连续性使用鼠标时，注意间隔休息。",
       "手腕保持自然姿势，习惯靠臂力来移动鼠标而不用腕力。"},
  };
  // 70 gives the high advice and 45 the medium; 20 and 0 both give the low advice.
  for (const auto& c : cases) {
    EXPECT_EQ(c.Advice(70), QString::fromUtf8(c.High));
    EXPECT_EQ(c.Advice(45), QString::fromUtf8(c.Medium));
    EXPECT_EQ(c.Advice(20), QString::fromUtf8(c.Low));
    EXPECT_EQ(c.Advice(0), QString::fromUtf8(c.Low));
  }
}

// With answer 5 the time score is 25. Each rate here equals its body score plus 25: neck 20 gives
// 45, eye 70 gives 95, hand 45 gives 70. The worst score, 70, gives rest time 10.
TEST(HealthTest, AcceptingTheTestGivesThePlanAndRates) {
  TTestOutcome outcome;
  office::ApplyTimeAnswer(outcome, 5);
  outcome.NeckScore = 20;
  outcome.EyeScore = 70;
  outcome.HandScore = 45;
  office::ApplySuggestedPlan(outcome);
  const office::TYBCRestPlan plan = office::PlanFromTestOutcome(outcome);
  EXPECT_EQ(plan.CSRate, 45);
  EXPECT_EQ(plan.DERate, 95);
  EXPECT_EQ(plan.MHRate, 70);
  EXPECT_EQ(plan.RestInterval, 60);
  EXPECT_EQ(plan.RestTime, 10);
  EXPECT_TRUE(plan.NaturalRestEnabled);
  EXPECT_EQ(plan.NaturalRestTime, 3);

  // Edits to the outcome's plan fields carry over into the plan unchanged.
  outcome.PlanInterval = 45;  // as the plan page may change it
  outcome.PlanNaturalEnabled = false;
  outcome.PlanNaturalTime = 7;
  const office::TYBCRestPlan adjusted = office::PlanFromTestOutcome(outcome);
  EXPECT_EQ(adjusted.RestInterval, 45);
  EXPECT_FALSE(adjusted.NaturalRestEnabled);
  EXPECT_EQ(adjusted.NaturalRestTime, 7);
}

}  // namespace
