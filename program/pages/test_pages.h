// The health test's four question pages (frmYBCOfficeMirrorTest1 to 4): daily computer time,
// then neck, hands and eyes. Each writes its answer into the controller's test outcome and shows
// the next page; questions 2 to 4 also lead back to the one before. Each page keeps its answers
// as they are given and opens with those of an earlier visit in this run.
#pragma once

#include <array>

#include "core/health_test.h"
#include "pages/page_context.h"
#include "skin/layered_mirror_skin.h"

class QLabel;
class TYBCSkinButton;
class TYBCSkinCheckBox;
class TYBCSkinTab;

// Question 1: one of five answers (tabs of group 1); "Next" waits for a choice.
class TYBCOfficeMirrorTest1Form final : public TYBCLayeredMirrorSkinForm {
 public:
  TYBCOfficeMirrorTest1Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);

  QLabel* TitleLabel() const { return FTitleLabel; }
  TYBCSkinTab* Answer(int number) const { return FAnswers.at(size_t(number - 1)); }
  TYBCSkinButton* Next() const { return FNext; }

 private:
  void NextClick();
  void RememberAnswer() const;

  office::TPageContext FContext;
  QLabel* FTitleLabel = nullptr;
  std::array<TYBCSkinTab*, 5> FAnswers{};
  TYBCSkinButton* FNext = nullptr;
};

// Questions 2 to 4: any of four symptoms; the most severe one checked gives the score.
class TYBCOfficeMirrorSymptomForm : public TYBCLayeredMirrorSkinForm {
 public:
  QLabel* TitleLabel() const { return FTitleLabel; }
  TYBCSkinCheckBox* Answer(int number) const { return FAnswers.at(size_t(number - 1)); }
  TYBCSkinButton* Next() const { return FNext; }
  // "上一步": the question before.
  TYBCSkinButton* Back() const { return FBack; }

 protected:
  // Question (2 to 4): Next and Back store the page's score into the outcome's field Score;
  // then Next shows the page after it and Back the question before.
  TYBCOfficeMirrorSymptomForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context,
                              const QString& className, const QString& title, int question,
                              int32_t office::TTestOutcome::*score);

 private:
  void Leave(int page);
  void RememberAnswers() const;
  std::array<bool, 4>& Remembered() const;

  office::TPageContext FContext;
  QLabel* FTitleLabel = nullptr;
  std::array<TYBCSkinCheckBox*, 4> FAnswers{};
  TYBCSkinButton* FNext = nullptr;
  TYBCSkinButton* FBack = nullptr;
  int FQuestion;
  int32_t office::TTestOutcome::*FScore;
};

// Question 2: the neck.
class TYBCOfficeMirrorTest2Form final : public TYBCOfficeMirrorSymptomForm {
 public:
  TYBCOfficeMirrorTest2Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);
};

// Question 3: the hands.
class TYBCOfficeMirrorTest3Form final : public TYBCOfficeMirrorSymptomForm {
 public:
  TYBCOfficeMirrorTest3Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);
};

// Question 4: the eyes; Next leads to the result.
class TYBCOfficeMirrorTest4Form final : public TYBCOfficeMirrorSymptomForm {
 public:
  TYBCOfficeMirrorTest4Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha, const office::TPageContext& context);
};
