#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <QFile>
#include <QTemporaryDir>

#include "answers/mult_choice.h"
#include "answers_support.h"
#include "core/random.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using test::Answer;

// Stands in for the control: the student's choice by display position.
class FakeChoices : public QWidget, public TKRVChoiceInput {
 public:
  int SelectedPos() const override { return selected; }
  int ChoicePanelCount() const override { return static_cast<int>(ticked.size()); }
  bool TickedAt(int position) const override { return ticked.at(position); }
  void MarkAnswers() override { ++marks; }
  void ReopenChoices(bool uncheck) override {
    if (uncheck) {
      selected = -1;
      ticked.assign(ticked.size(), false);
    }
  }
  void SetAnswerHint(const QString& text) override { hint = text; }
  void ClearEditorUndo() override {}

  int selected = -1;
  std::vector<bool> ticked;
  int marks = 0;
  QString hint;
};

// An exercise holding one multiple choice M1, placed in a fake control.
struct Choices : testing::Test {
  TKRVMultChoice& Load(const QString& attributes, const QString& answers) {
    problem = test::LoadObjects("<multchoice name=\"M1\" " + attributes + ">" + answers + "</multchoice>");
    auto* choice = dynamic_cast<TKRVMultChoice*>(problem->FindObject("M1"));
    EXPECT_NE(choice, nullptr);
    info.control = &fake;
    info.object = choice;
    fake.ticked.assign(static_cast<std::size_t>(choice->AnswerCount()), false);
    return *choice;
  }
  // Fixes the shown order through the student state, as a saved attempt would.
  static void ShowInOrder(TKRVMultChoice& choice, const QString& order) {
    xml::Document state;
    xml::Element data = state.createDocumentElement("data");
    data.setAttribute("order", order);
    choice.LoadState(data);
  }
  static QString SavedState(TKRVMultChoice& choice) {
    xml::Document state;
    return choice.SaveState(state.createDocumentElement("state")).toXml();
  }

  std::unique_ptr<TKRVProblem> problem;
  FakeChoices fake;
  TKRVControlInfo info;
};

const QString kFour = Answer("a", "correct=\"1\"") + Answer("b") + Answer("c") + Answer("d");

TEST(MultChoiceModel, NewObjectsAndTheTrueFalseQuestion) {
  TKRVMultChoice choice;
  ASSERT_EQ(choice.AnswerCount(), 4);
  EXPECT_TRUE(choice.GetAnswer(0).Correct);
  EXPECT_FALSE(choice.GetAnswer(1).Correct);
  EXPECT_TRUE(choice.GetAnswer(3).Body.isEmpty());
  EXPECT_EQ(choice.LabelStyle(), lsLetter);
  EXPECT_EQ(choice.Columns(), 1);
  EXPECT_EQ(choice.Tag(), "multchoice");

  TKRVProblem problem;
  auto* trueFalse = dynamic_cast<TKRVMultChoice*>(problem.NewTrueFalse());
  ASSERT_NE(trueFalse, nullptr);
  ASSERT_EQ(trueFalse->AnswerCount(), 2);
  EXPECT_EQ(trueFalse->GetAnswer(0).Body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n"
            "<text>True</text>\r\n</document>\r\n</rvxml>\r\n");
  EXPECT_EQ(trueFalse->GetAnswer(1).Body, PlainChoiceBody("False"));
  EXPECT_TRUE(trueFalse->GetAnswer(0).Fixed && trueFalse->GetAnswer(1).Fixed);
  EXPECT_TRUE(trueFalse->GetAnswer(0).Correct);
  EXPECT_EQ(trueFalse->LabelStyle(), lsNone);
  EXPECT_EQ(trueFalse->ChoiceCount(), 2);

  const QString written = test::WrittenObjects(problem).remove(u'\n').remove(u'\r');
  EXPECT_EQ(written,
            "<multchoice name=\"TF1\" distractor=\"none\">"
            "<answer correct=\"1\" fixed=\"1\"><rvxml><document stringtags=\"0\"><text>True</text></document></rvxml>"
            "</answer><answer fixed=\"1\"><rvxml><document stringtags=\"0\"><text>False</text></document></rvxml>"
            "</answer></multchoice>")
      << written.toStdString();

  TKRVProblem reread;
  reread.LoadFromBytes(problem.SaveToBytes());
  TKRVNamedObject* copy = reread.FindObject("TF1");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Kind(), ObjectKind::MultChoice);
  auto& readBack = dynamic_cast<TKRVMultChoice&>(*copy);
  EXPECT_EQ(readBack.AnswerCount(), 2);
  EXPECT_EQ(readBack.InlineBody(readBack.GetAnswer(0)), "<text br=\"0\">True</text>");
}

TEST(MultChoiceModel, TheBuildersEditsKeepOneCorrectAnswer) {
  TKRVMultChoice choice;
  choice.GetAnswer(2).SetCorrect(true);
  EXPECT_FALSE(choice.GetAnswer(0).Correct);
  EXPECT_EQ(choice.CorrectIndex(), 2);
  choice.DeleteAnswer(choice.GetAnswer(2));
  EXPECT_EQ(choice.AnswerCount(), 3);
  EXPECT_TRUE(choice.GetAnswer(0).Correct) << "the mark passes to the first answer";

  choice.SetMultiAnswers(true);
  choice.GetAnswer(1).SetCorrect(true);
  EXPECT_TRUE(choice.GetAnswer(0).Correct) << "several answers may be correct";
  TKRVMCAnswer& last = choice.GetAnswer(2);
  choice.MoveAnswerUp(last);
  EXPECT_EQ(choice.IndexOf(last), 1);
  choice.MoveAnswerUp(choice.GetAnswer(0));
  EXPECT_EQ(choice.IndexOf(last), 1);

  choice.ClearAnswers();
  EXPECT_TRUE(choice.AddAnswer().Correct) << "a lone answer is correct";
  EXPECT_EQ(choice.CorrectIndex(), 0);
}

TEST_F(Choices, AttributesAreReadLenientlyAndWrittenAsRead) {
  const QString attributes =
      "columns=\"0\" distractor=\"NUMBER\" maxtries=\"7\" distpos=\"Top\" distalignment=\"centerLeft\" "
      "multianswers=\"yes\"";
  TKRVMultChoice& choice = Load(attributes, Answer("a", "correct=\"1\"") + Answer("b", "fixed=\"true\""));
  EXPECT_EQ(choice.Columns(), 0);
  EXPECT_EQ(choice.LabelStyle(), lsNumber);
  EXPECT_EQ(choice.MaxTriesAttr(), 7);
  EXPECT_TRUE(choice.LabelsOnTop() && choice.LabelCentred() && choice.MultiAnswers());
  EXPECT_TRUE(choice.GetAnswer(1).Fixed);
  EXPECT_EQ(test::WrittenObjects(*problem),
            "<multchoice name=\"M1\" columns=\"0\" distractor=\"number\" maxtries=\"7\" distpos=\"top\" "
            "distalignment=\"centerleft\" multianswers=\"1\">" +
                Answer("a", "correct=\"1\"") + Answer("b", "fixed=\"1\"") + "</multchoice>");

  TKRVMultChoice& plain = Load("distractor=\"roman\" columns=\"x\"", Answer("a"));
  EXPECT_EQ(plain.LabelStyle(), lsLetter);
  EXPECT_EQ(plain.Columns(), 1);
}

TEST_F(Choices, FixedAnswersKeepTheirPlacesAndTheOrderStays) {
  SeedRandom(11);
  TKRVMultChoice& choice = Load({}, Answer("a", "fixed=\"1\"") + Answer("b") + Answer("c", "fixed=\"1\"") +
                                        Answer("d") + Answer("e"));
  for (int run = 0; run < 30; ++run) {
    choice.Rerandomize();
    choice.Generate();
    EXPECT_EQ(choice.Order()[0], 0);
    EXPECT_EQ(choice.Order()[2], 2);
  }
  const std::vector<int> order = choice.Order();
  choice.Generate();
  EXPECT_EQ(choice.DisplayIndex(choice.GetAnswer(4)), choice.DisplayIndex(choice.GetAnswer(4)));
  choice.BuildDisplayOrder();
  EXPECT_EQ(choice.Order(), order) << "lookups and repeated generation keep the order";

  // Drawn anew: after Rerandomize, after ResetValues without a loaded state, after a new answer.
  auto redrawn = [&](auto&& change) {
    for (int tries = 0; tries < 20; ++tries) {
      const std::vector<int> before = choice.Order();
      change();
      choice.Generate();
      if (choice.Order() != before) return true;
    }
    return false;
  };
  EXPECT_TRUE(redrawn([&] { choice.Rerandomize(); }));
  EXPECT_TRUE(redrawn([&] { choice.ResetValues(); }));
  choice.AddAnswer();
  EXPECT_EQ(choice.Order().size(), 5u);
  choice.Generate();
  EXPECT_EQ(choice.Order().size(), 6u);

  ShowInOrder(choice, "0,5,2,4,3,1");
  choice.ResetValues();
  choice.Generate();
  EXPECT_EQ(choice.Order(), (std::vector<int>{0, 5, 2, 4, 3, 1})) << "a loaded state survives a generation";
}

TEST_F(Choices, AllFixedOrTheEditingSurfaceShowTheAuthoredOrder) {
  TKRVMultChoice& fixed = Load({}, Answer("a", "fixed=\"1\"") + Answer("b", "fixed=\"1\"") + Answer("c", "fixed=\"1\""));
  fixed.Generate();
  EXPECT_EQ(fixed.Order(), (std::vector<int>{0, 1, 2}));

  TKRVMultChoice& design = Load({}, kFour);
  problem->SetAuthoring(true);
  for (int run = 0; run < 10; ++run) {
    design.Rerandomize();
    design.Generate();
    EXPECT_EQ(design.Order(), (std::vector<int>{0, 1, 2, 3}));
  }
}

TEST_F(Choices, ShufflesAreUniform) {
  // 24 orders of 4 answers, 10,000 draws: chi-square below the 99 % point of 23 degrees (41.64).
  SeedRandom(2026);
  TKRVMultChoice& choice = Load({}, kFour);
  std::map<std::vector<int>, int> counts;
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) {
    choice.Rerandomize();
    choice.Generate();
    ++counts[choice.Order()];
  }
  ASSERT_EQ(counts.size(), 24u);
  const double expected = kDraws / 24.0;
  double chi2 = 0;
  for (const auto& [order, count] : counts) chi2 += std::pow(count - expected, 2) / expected;
  EXPECT_LT(chi2, 41.64);
}

TEST_F(Choices, TriesDependOnTheNumberOfAnswers) {
  struct Case {
    int answers;
    QString attributes;
    int problemType;
    int tries;
  };
  const Case cases[] = {
      {5, {}, ptExercise, 3}, {5, {}, ptSocratic, 3}, {5, {}, ptGuided, 2},
      {2, {}, ptExercise, 1}, {2, "maxtries=\"7\"", ptExercise, 7}, {1, {}, ptExercise, 1},
  };
  for (const Case& c : cases) {
    QString answers;
    for (int i = 0; i < c.answers; ++i) answers += Answer(QString::number(i));
    TKRVMultChoice& choice = Load(c.attributes, answers);
    problem->SetProblemType(c.problemType);
    EXPECT_EQ(choice.MaxTries(), c.tries) << c.answers << " answers, type " << c.problemType;
  }
}

TEST_F(Choices, LabelsNameDisplayPositions) {
  TKRVMultChoice& choice = Load({}, QString(Answer("x")).repeated(11));
  choice.Generate();
  struct Case {
    int style;
    int position;
    const char* label;
  };
  const Case cases[] = {{lsLetter, 2, "C"}, {lsNumber, 2, "3"},  {lsNone, 0, "the first choice"},
                        {lsNone, 7, "the eigth choice"}, {lsNone, 8, "the nineth choice"},
                        {lsNone, 9, "the 10th choice"}};
  for (const Case& c : cases) {
    choice.SetLabelStyle(c.style);
    EXPECT_EQ(choice.GetAnswerLabel(*choice.AnswerAt(c.position)), c.label);
  }
  choice.SetLabelStyle(lsLetter);
  EXPECT_EQ(choice.LabelText(1), "B.");
  for (int i = 0; i < choice.AnswerCount(); ++i) choice.GetAnswer(i).Correct = false;
  EXPECT_EQ(choice.CorrectLabels(), "<select no choices>");
  EXPECT_EQ(choice.GetPropertyText("output"), choice.GetAnswerLabel(choice.GetAnswer(0)))
      << "the first answer stands in for a missing correct one";
}

TEST_F(Choices, SingleAnswerResponseNamesTheModelIndex) {
  test::PopupRecorder popups;
  TKRVMultChoice& choice = Load({}, kFour);
  ShowInOrder(choice, "1,0,2,3");  // the second authored answer is shown first
  fake.selected = 0;
  EXPECT_TRUE(choice.TakesPart(info));
  EXPECT_FALSE(choice.IsEmpty(info));
  EXPECT_EQ(choice.CheckAnswer(info), 5);
  EXPECT_EQ(choice.Selected(), 1);
  EXPECT_EQ(choice.ResponseValue(), "B");
  EXPECT_EQ(choice.GetReference(), "\"B\"");
  choice.Finish(info);
  EXPECT_EQ(fake.hint, "You answered A.");
  EXPECT_EQ(fake.marks, 1);
  EXPECT_EQ(choice.GetResponseText(), "<text br=\"0\">A</text>");
  EXPECT_EQ(choice.GetOutputText(), "<text br=\"0\">B</text>") << "model answer 0 is shown second";

  EXPECT_TRUE(choice.ShowStillWrongMessage());
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text,
            "<text>Sorry, this is still not correct.  The correct answer is \r\nB\r\n.  Your answer was \r\nA\r\n."
            "</text>\r\n");
  EXPECT_TRUE(popups.shown[0].modal);

  fake.selected = -1;
  EXPECT_TRUE(choice.IsEmpty(info));
  EXPECT_EQ(choice.CheckAnswer(info), 1);
  EXPECT_EQ(choice.StillWrongText().count("empty"), 1);
  choice.SetLabelStyle(lsNone);
  choice.Finish(info);
  EXPECT_EQ(fake.hint, "") << "without labels the hint is empty";
}

TEST_F(Choices, TwoCorrectAnswersInSingleModeNameTheLast) {
  TKRVMultChoice& choice = Load({}, Answer("a", "correct=\"1\"") + Answer("b") + Answer("c", "correct=\"1\""));
  ShowInOrder(choice, "0,1,2");
  for (int position : {0, 2}) {
    fake.selected = position;
    EXPECT_EQ(choice.CheckAnswer(info), 0) << position;
    EXPECT_TRUE(choice.IsCorrect());
    EXPECT_EQ(choice.Score(), 1);
  }
  EXPECT_EQ(choice.GetPropertyText("output"), "C");
  EXPECT_EQ(choice.GetPropertyText(""), "C") << "the object's own text is its output";
  Variant correct;
  choice.GetProperty("Correct", correct);
  EXPECT_TRUE(correct.toBool());
  EXPECT_THROW(choice.GetPropertyText("colour"), std::exception);
  EXPECT_TRUE(choice.HasProperty("INCORRECT"));
  EXPECT_FALSE(choice.HasProperty("hint"));
  choice.ShowCorrectAnswer(info);
  EXPECT_TRUE(choice.Done() && !choice.IsCorrect());
  EXPECT_TRUE(problem->AnswersRevealed());
  EXPECT_EQ(fake.marks, 1);
}

TEST_F(Choices, MultipleAnswersCompareTheWholeSet) {
  TKRVMultChoice& choice =
      Load("multianswers=\"1\"", Answer("a", "correct=\"1\"") + Answer("b") + Answer("c", "correct=\"1\"") + Answer("d"));
  ShowInOrder(choice, "0,1,2,3");
  struct Case {
    std::vector<bool> ticked;
    int code;
  };
  const Case cases[] = {{{true, false, true, false}, 0},
                        {{true, true, true, false}, 5},
                        {{true, false, false, false}, 5},
                        {{false, false, false, false}, 1}};
  for (const Case& c : cases) {
    fake.ticked = c.ticked;
    EXPECT_EQ(choice.CheckAnswer(info), c.code);
  }
  fake.ticked = {true, false, true, false};
  choice.CheckAnswer(info);
  EXPECT_EQ(choice.ResponseValue(), "A, C");
  EXPECT_EQ(SavedState(choice), "<data order=\"0,1,2,3\" multiresponses=\"0,2\"/>");
  choice.Finish(info);
  EXPECT_EQ(fake.hint, "You answered A, C.");

  TKRVControlInfo other;
  QWidget notAChoice;
  other.control = &notAChoice;
  other.object = &choice;
  EXPECT_EQ(choice.CheckAnswer(other), 5);
  EXPECT_FALSE(choice.IsCorrect());
  EXPECT_EQ(choice.Score(), 0);
  EXPECT_TRUE(choice.IsEmpty(other));
  EXPECT_FALSE(choice.TakesPart(other));
}

TEST_F(Choices, StateIsSavedAndBadStateIsIgnored) {
  TKRVMultChoice& choice = Load({}, kFour);
  choice.Generate();
  EXPECT_TRUE(SavedState(choice).contains("value=\"-1\"/>"));

  const QString states =
      "<qxxreviewdata><data name=\"M1\" order=\"0,0,1,2\" value=\"9\"/><data name=\"M2\" order=\"5,1,2,0\" "
      "value=\"2\"/><data name=\"M3\" order=\"a,b,c,d\" value=\"1\"/><data name=\"M4\" order=\"3,2,1,0\" "
      "value=\"x\"/></qxxreviewdata>";
  problem = test::LoadObjects("<multchoice name=\"M1\">" + kFour + "</multchoice><multchoice name=\"M2\">" + kFour +
                              "</multchoice><multchoice name=\"M3\">" + kFour + "</multchoice><multchoice name=\"M4\">" +
                              kFour + "</multchoice>");
  const xml::Document review = xml::Document::parse(states.toUtf8());
  EXPECT_NO_THROW(problem->ObjectManager().LoadStates(review.documentElement()));
  auto named = [&](const char* name) -> TKRVMultChoice& {
    return dynamic_cast<TKRVMultChoice&>(*problem->FindObject(name));
  };
  EXPECT_EQ(named("M1").Selected(), -1) << "a value out of range reads as none";
  EXPECT_EQ(named("M2").Selected(), 2);
  EXPECT_EQ(named("M3").Selected(), 1) << "later objects still load";
  EXPECT_EQ(named("M4").Order(), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(named("M4").Selected(), -1);
  for (const char* name : {"M1", "M2", "M3"}) {
    named(name).Generate();
    std::vector<int> sorted = named(name).Order();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3})) << name << ": shuffled anew";
  }
}

TEST_F(Choices, SummaryAndInlineBodies) {
  TKRVMultChoice& choice = Load({}, kFour);
  ShowInOrder(choice, "1,0,2,3");
  EXPECT_EQ(choice.GetResponseSummaryXML(), "<rvxml><document><text>nothing</text></document></rvxml>");
  fake.selected = 0;
  choice.CheckAnswer(info);
  choice.Finish(info);
  EXPECT_EQ(choice.GetResponseSummaryXML(),
            "<rvxml><document><table rows=\"1\" cols=\"2\" color=\"$00BBFFFF\"><row><cell width=\"16\"><text>A."
            "</text></cell><cell><text br=\"0\">b</text></cell></row></table></document></rvxml>");
  choice.GetAnswer(1).Body = "not rich text";
  EXPECT_EQ(choice.InlineBody(choice.GetAnswer(1)), "");
}

// Rows: a choice without a body, one of blanks, one of an empty paragraph, one holding
// only a formula, one of text; as the author's list says them and `krvtool load` does.
TEST(MultChoiceModel, EmptyChoicesAreSaid) {
  const QString answers = "<answer correct=\"1\"/>" + Answer("  ") +
                          "<answer><rvxml><document stringtags=\"0\"><text></text></document></rvxml></answer>" +
                          "<answer><rvxml><document stringtags=\"0\"><control name=\"a\"/></document></rvxml></answer>" +
                          Answer("yes");
  const QString objects = R"(<var name="a" type="int"><constraint><incl><expr>3</expr></incl></constraint></var>)"
                          "<multchoice name=\"M1\">" + answers + "</multchoice>";
  std::unique_ptr<TKRVProblem> problem = test::LoadObjects(objects);
  const QStringList expected{"M1: choice A is empty", "M1: choice B is empty", "M1: choice C is empty"};
  EXPECT_EQ(EmptyChoices(*problem), expected);

  QTemporaryDir folder;
  const QString file = folder.filePath("choices.krvex");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(problem->SaveToBytes());
  out.close();
  const test::ToolRun run = test::runKrvtool({"load", file});
  for (const QString& line : expected) EXPECT_TRUE(run.out.contains("[Warning] " + line)) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains("choice D")) << run.out.toStdString();
}

}  // namespace
}  // namespace krv
