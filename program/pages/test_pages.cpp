/*
 * Builds the four health-test question pages. The first page asks for the daily computer time with
 * one exclusive group of tabs; Next stays disabled until the group changes, and leaving applies
 * the answer to the test's outcome. Pages two to four share TYBCOfficeMirrorSymptomForm, which
 * shows four check boxes and stores each change in the controller's HealthTest answers. On Back or
 * Next it writes the symptom score into the outcome field named by a member pointer before
 * switching pages. Answers live in the controller, so a page built again shows them as they were.
 */
#include "pages/test_pages.h"

#include <QLabel>

#include "core/office_controller.h"
#include "pages/designed_label.h"
#include "pages/office_mirrors.h"
#include "skin/skin_button.h"
#include "skin/skin_check_box.h"
#include "skin/skin_tab.h"
#include "skin/skin_update.h"

namespace {

const QString kCaption = QStringLiteral("伏案宝 - 健康测试");
const QColor kTitleColour(84, 64, 1);

QLabel* MakeTitle(QWidget* page, const QString& title) {
  return office::DesignedLabel(page, QStringLiteral("TitleLabel"), title, 12, kTitleColour);
}

// The page of question 1 to 4, and of the result after the last.
int QuestionPage(int question) { return question > 4 ? office::kTestResultPage : office::kTest1Page + question - 1; }

}  // namespace

TYBCOfficeMirrorTest1Form::TYBCOfficeMirrorTest1Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                     const office::TPageContext& context)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, QStringLiteral("TYBCOfficeMirrorTest1Form")), FContext(context) {
  setWindowTitle(kCaption);
  FTitleLabel = MakeTitle(this, QStringLiteral("1/4) 请评估一下您日常工作中每天实际操作电脑的时间是多少？"));
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  manager->ApplyGeometry(FTitleLabel, QStringLiteral("Title"), true);
  for (size_t i = 0; i < FAnswers.size(); ++i) {
    FAnswers[i] = new TYBCSkinTab(manager, QStringLiteral("Answer%1").arg(i + 1));
    FAnswers[i]->SetGroupIndex(1);
    FAnswers[i]->OnChange = [this](TYBCSkinTab*) {
      FNext->setEnabled(true);
      // Any change in the group records whichever tab is now selected as the answer.
      RememberAnswer();
    };
  }
  FNext = new TYBCSkinButton(manager, QStringLiteral("Next"));
  FNext->setEnabled(false);
  FNext->OnClick = [this](TYBCSkinImage*) { NextClick(); };
  const int chosen = FContext.Controller.HealthTest().Answers.Time;
  // A remembered answer from 1 to 4 reselects its tab; 0 or any other value selects none.
  if (chosen >= 1 && chosen <= int(FAnswers.size())) FAnswers[size_t(chosen - 1)]->SetSelected(true);
}

void TYBCOfficeMirrorTest1Form::RememberAnswer() const {
  for (size_t i = 0; i < FAnswers.size(); ++i) {
    // Answers are 1-based, so the third tab stores 3; when no tab is selected the stored value is
    // left as it was.
    if (FAnswers[i]->Selected()) FContext.Controller.HealthTest().Answers.Time = int(i) + 1;
  }
}

void TYBCOfficeMirrorTest1Form::NextClick() {
  office::THealthTest& test = FContext.Controller.HealthTest();
  const int chosen = test.Answers.Time;
  // The page moves on only when the stored answer's tab is the one selected; with no answer (0)
  // nothing happens.
  if (chosen == 0 || !FAnswers[size_t(chosen - 1)]->Selected()) return;
  // The time answer is folded into the outcome only on leaving, not on each change.
  office::ApplyTimeAnswer(test.Outcome, chosen);
  FContext.Pages.ShowPage(office::kTest2Page);
}

TYBCOfficeMirrorSymptomForm::TYBCOfficeMirrorSymptomForm(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                         const office::TPageContext& context, const QString& className,
                                                         const QString& title, int question,
                                                         int32_t office::TTestOutcome::*score)
    : TYBCLayeredMirrorSkinForm(mirror, alpha, className), FContext(context), FQuestion(question), FScore(score) {
  setWindowTitle(kCaption);
  FTitleLabel = MakeTitle(this, title);
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  new TYBCSkinBackground(manager, QStringLiteral("Background"));
  manager->ApplyGeometry(FTitleLabel, QStringLiteral("Title"), true);
  for (size_t i = 0; i < FAnswers.size(); ++i) {
    FAnswers[i] = new TYBCSkinCheckBox(manager, QStringLiteral("Answer%1").arg(i + 1));
    FAnswers[i]->SetChecked(Remembered()[i]);
    // Kept as given: a test left half-way opens again as it was.
    FAnswers[i]->OnChange = [this](TYBCSkinCheckBox*) { RememberAnswers(); };
  }
  FBack = new TYBCSkinButton(manager, QStringLiteral("Back"));
  // From question 2, Back leads to QuestionPage(1), the first page; from question 4, Next leads to
  // QuestionPage(5), the result page.
  FBack->OnClick = [this](TYBCSkinImage*) { Leave(QuestionPage(FQuestion - 1)); };
  // No symptom at all is an answer too.
  FNext = new TYBCSkinButton(manager, QStringLiteral("Next"));
  FNext->OnClick = [this](TYBCSkinImage*) { Leave(QuestionPage(FQuestion + 1)); };
}

std::array<bool, 4>& TYBCOfficeMirrorSymptomForm::Remembered() const {
  // Question 2 uses the first stored symptom set, so question N maps to index N-2; at() throws
  // std::out_of_range for a question outside the stored sets.
  return FContext.Controller.HealthTest().Answers.Symptoms.at(size_t(FQuestion - 2));
}

void TYBCOfficeMirrorSymptomForm::RememberAnswers() const {
  for (size_t i = 0; i < FAnswers.size(); ++i) Remembered()[i] = FAnswers[i]->Checked();
}

void TYBCOfficeMirrorSymptomForm::Leave(int page) {
  // The score is recomputed from the stored answers whenever the page is left in either direction,
  // so moving back and forth keeps the outcome in step with the boxes.
  FContext.Controller.HealthTest().Outcome.*FScore = office::SymptomScore(Remembered());
  FContext.Pages.ShowPage(page);
}

TYBCOfficeMirrorTest2Form::TYBCOfficeMirrorTest2Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                     const office::TPageContext& context)
    : TYBCOfficeMirrorSymptomForm(mirror, alpha, context, QStringLiteral("TYBCOfficeMirrorTest2Form"),
                                  QStringLiteral("2/4) 最近您的颈部有如下的感觉吗(多选)？"), 2,
                                  &office::TTestOutcome::NeckScore) {}

TYBCOfficeMirrorTest3Form::TYBCOfficeMirrorTest3Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                     const office::TPageContext& context)
    : TYBCOfficeMirrorSymptomForm(mirror, alpha, context, QStringLiteral("TYBCOfficeMirrorTest3Form"),
                                  QStringLiteral("3/4) 长时间使用电脑后您的手会出现如下的感觉吗(多选)？"), 3,
                                  &office::TTestOutcome::HandScore) {}

TYBCOfficeMirrorTest4Form::TYBCOfficeMirrorTest4Form(TYBCSkinLayeredMirror* mirror, uint8_t alpha,
                                                     const office::TPageContext& context)
    : TYBCOfficeMirrorSymptomForm(mirror, alpha, context, QStringLiteral("TYBCOfficeMirrorTest4Form"),
                                  QStringLiteral("4/4) 对电脑时间长了，您的眼睛有如下感觉吗(多选)？"), 4,
                                  &office::TTestOutcome::EyeScore) {}
