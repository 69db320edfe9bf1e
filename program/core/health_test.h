// The health self-test: scores of the four questions, the risk shown for each ailment, the
// advice and the suggested rest plan.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "core/rest_plan.h"
#include "core/short_break_plan.h"

namespace office {

// The record of the test, written by the test pages and the plan page.
struct TTestOutcome {
  int32_t TimeScore = 0;  // question 1: 5, 10, 15, 20 or 25
  int32_t NeckScore = 0;  // question 2: 0, 10, 20, 45 or 70
  int32_t EyeScore = 0;   // question 4
  int32_t HandScore = 0;  // question 3
  int32_t PlanInterval = 0;
  int32_t PlanRestTime = 0;
  bool PlanNaturalEnabled = false;
  int32_t PlanNaturalTime = 0;
  // Short eye breaks: the setting in force, switched on by the result when the eyes strain.
  TShortBreakPlan PlanShortBreaks;

  bool operator==(const TTestOutcome&) const = default;
};

// The answers chosen on the question pages, kept for the run of the program: a test left
// half-way opens again as it was left.
struct TTestAnswers {
  int Time = 0;                                   // question 1: answer 1 to 5, 0 before a choice
  std::array<std::array<bool, 4>, 3> Symptoms{};  // questions 2 to 4: the answers checked

  bool operator==(const TTestAnswers&) const = default;
};

// The health test of one run of the program, kept by the controller: the outcome and the
// answers, all zero at start.
struct THealthTest {
  TTestOutcome Outcome;
  TTestAnswers Answers;
  // The plan page shows the plan in force, opened without the test: the outcome's scores are
  // no risk rates of the user.
  bool PlanInForce = false;
};

// Question 1: the daily computer time, answer 1 to 5; sets the time score and the
// natural-rest suggestion. Other answers are refused with std::out_of_range.
void ApplyTimeAnswer(TTestOutcome& outcome, int answer);

// Questions 2 to 4: the most severe of the checked answers 1 to 4 counts; scores do not add.
int32_t SymptomScore(const std::array<bool, 4>& checked);

enum class TRiskLevel : uint8_t { Low = 0, Medium = 1, High = 2 };
// High above 60, low at 40 or less, medium between.
TRiskLevel RiskLevel(int32_t score);
// Where a risk bar stands (of 100): the symptom score raised by the time score.
int32_t RiskBarPosition(int32_t symptomScore, int32_t timeScore);

// The largest of the three symptom scores.
int32_t WorstScore(const TTestOutcome& outcome);
// The result page's plan: an hour of work, and a rest whose length follows the worst score;
// short eye breaks when the eyes strain.
void ApplySuggestedPlan(TTestOutcome& outcome);
// Whether the eye answers show strain (dry or sore eyes often, or worse): short breaks help.
bool ShortBreaksSuggested(const TTestOutcome& outcome);
// Added to the plan's advice when short breaks are suggested.
QString ShortBreakAdvice();

QString PlanAdvice(int32_t worstScore);
QString EyeAdvice(int32_t eyeScore);
QString NeckAdvice(int32_t neckScore);
QString HandAdvice(int32_t handScore);

// The plan and risk rates that accepting the test stores in the profile.
TYBCRestPlan PlanFromTestOutcome(const TTestOutcome& outcome);

// What the program says once a plan is stored: "方案已保存：每工作 60 分钟休息 5 分钟。", and
// whether a pause away from the computer counts as a rest.
QString PlanSavedText(const TYBCRestPlan& plan);

}  // namespace office
