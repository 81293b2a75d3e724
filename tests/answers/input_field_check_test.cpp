/*
 * Checks how a typed response to an input field turns into a check code. A response goes into a
 * placed editor, incomplete input is turned back with codes 1 to 3, the text rule compares words
 * itself, and the other rules tested here hand the field's settings and answers to an evaluator
 * whose result is translated. Most evaluator tests replace that run through OnRunEvaluator, so
 * they can script the result or inspect what the evaluator was given; the last test uses the real
 * one.
 */
#include <gtest/gtest.h>

#include "answers_support.h"
#include "expr/answer_evaluator.h"

namespace krv {
namespace {

using test::FieldNamed;
using test::LoadObjects;
using test::PlacedField;

// With allsolutions the words must match the solutions in number as well as in value, but in no
// fixed order. So "2,,3" passes because the empty part is dropped, "2,3,3" fails for its extra 3,
// and "2,2" fails although each word alone is a solution.
TEST(InputFieldCheck, TextRuleComparesWordsAsAMultiset) {
  auto problem = LoadObjects(
      R"(<field name="S1" rule="text" allsolutions="1"><solution><expr>2</expr></solution>)"
      R"(<solution><expr>3</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  const struct {
    const char* response;
    int code;
  } cases[] = {{"3,2", 0}, {"2, 3", 0}, {"2,,3", 0}, {"2,3,3", 5}, {"2,2", 5}, {"2", 5}};
  for (const auto& c : cases) EXPECT_EQ(placed.Check(field, c.response), c.code) << c.response;
}

// Both options start switched on. With case respected, "New York" loses its blank but keeps its
// capitals and no longer equals newyork, giving 5. Once blanks count too, even "new york" fails.
TEST(InputFieldCheck, TextRuleIgnoresBlanksAndCaseAsAsked) {
  auto problem = LoadObjects(R"(<field name="S1" rule="text"><solution><expr>'newyork'</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  EXPECT_EQ(placed.Check(field, "New York"), 0);
  EXPECT_TRUE(field.Correct());
  field.SetIgnoreCase(false);
  EXPECT_EQ(placed.Check(field, "New York"), 5);
  EXPECT_EQ(placed.Check(field, "new york"), 0);
  field.SetIgnoreSpaces(false);
  EXPECT_EQ(placed.Check(field, "new york"), 5);
}

// Checking lets the division by zero escape as an exception, whereas CheckTextSolutions reports
// the same trouble as a returned text.
TEST(InputFieldCheck, TextRuleLetsASolutionErrorThrough) {
  auto problem = LoadObjects(R"(<field name="S1" rule="text"><solution><expr>1/0</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  EXPECT_THROW(placed.Check(field, "a"), std::exception);
  EXPECT_FALSE(field.CheckTextSolutions().isEmpty());
}

// A field whose evaluator answers `result` with the message, counting its runs.
struct ScriptedField {
  explicit ScriptedField(const QString& xml = R"(<field name="S1" points="3"><solution><expr>1</expr></solution></field>)")
      : problem(LoadObjects(xml)), field(*FieldNamed(*problem, "S1")), placed(field) {
    // The handler reads result and message at the time of the call, so a test can set them after
    // construction. It holds this, so the object must stay where it was built.
    field.OnRunEvaluator = [this](TKRVEvaluator& evaluator) {
      ++runs;
      evaluator.Message = message;
      return result;
    };
  }
  // Members are initialised in the order declared here: the problem must exist before the field
  // reference into it, and the field before its placement. Destruction runs the other way, so the
  // placement goes before the problem.
  std::unique_ptr<TKRVProblem> problem;
  TKRVInputField& field;
  PlacedField placed;
  int result = 0;
  QString message;
  int runs = 0;
};

// The evaluator's numbers are not the check codes: 1 becomes 4, 2 and 3 both become 5, and 4
// becomes 6. The message is passed on just for results 1 and 4, with its angle brackets escaped
// for display. The points are earned with code 0 alone, yet the field counts as responded in each
// case.
TEST(InputFieldCheck, EvaluatorResultsBecomeCheckCodes) {
  const struct {
    int result;
    int code;
    const char* message;
  } cases[] = {{0, 0, ""}, {1, 4, "Use a &lt;fraction&gt;."}, {2, 5, ""}, {3, 5, ""}, {4, 6, "Use a &lt;fraction&gt;."}};
  for (const auto& c : cases) {
    ScriptedField s;
    s.result = c.result;
    s.message = "Use a <fraction>.";
    EXPECT_EQ(s.placed.Check(s.field, "x"), c.code) << c.result;
    EXPECT_EQ(s.placed.info.message, QString::fromUtf8(c.message)) << c.result;
    EXPECT_EQ(s.field.Correct(), c.code == 0);
    EXPECT_EQ(s.field.Score(), c.code == 0 ? 3 : 0);
    EXPECT_TRUE(s.field.Responded());
  }
}

// Blank input gives 1, a fraction with an empty slot gives 2 and an unclosed parenthesis gives 3.
// The run counter at the end proves that none of these checks called the evaluator.
TEST(InputFieldCheck, AnIncompleteEditorNeverReachesTheEvaluator) {
  ScriptedField s;
  EXPECT_EQ(s.placed.Check(s.field, "   "), 1);
  EXPECT_EQ(s.placed.Check(s.field, "@DIV{1;}"), 2);
  EXPECT_EQ(s.placed.Check(s.field, "(x+1"), 3);
  // Reviewing keeps the stored response; an editor without items still gives 1.
  s.problem->SetReviewing(true);
  s.field.SetResponse("x");
  EXPECT_EQ(s.placed.Check(s.field, ""), 1);
  EXPECT_EQ(s.field.Response(), "x");
  EXPECT_EQ(s.runs, 0);
  // A control that is no formula editor is not checked at all.
  TKRVControlInfo other;
  other.object = &s.field;
  EXPECT_EQ(s.field.CheckAnswer(other), 0);
}

// V1 holds 2.25, which its format shows as 2.3, so the answers arrive as "2.3" and "2.3*2". A
// format goes along just with the answer that is the bare variable. The tolerance "1/4" is worked
// out to 0.25 before it is handed over.
TEST(InputFieldCheck, TheEvaluatorGetsTheFieldsSettingsAndAnswers) {
  ScriptedField s(
      R"(<var name="V1" format="#.#" type="real"><constraint><incl><expr>2.25</expr></incl></constraint></var>)"
      R"(<field name="S1" rule="numeric" tol="1/4" commanumber="required" enforceformatting="1">)"
      R"(<solution><expr>~V1</expr></solution><solution><expr>~V1*2</expr></solution></field>)");
  QStringList answers, formats, unformatted;
  s.field.OnRunEvaluator = [&](TKRVEvaluator& evaluator) {
    EXPECT_EQ(evaluator.Response, "2.3");
    EXPECT_EQ(evaluator.Rule, 5);
    EXPECT_EQ(evaluator.CommaNumber, 2);
    EXPECT_DOUBLE_EQ(evaluator.Tolerance, 0.25);
    EXPECT_EQ(evaluator.MonteCarloFormat, "#.#");
    EXPECT_TRUE(evaluator.EnforceFormatting);
    EXPECT_FALSE(evaluator.AcceptUnformatted);
    answers = evaluator.Answers();
    formats = evaluator.AnswerFormats();
    unformatted = evaluator.UnformattedAnswers();
    // The evaluator reports which answer matched by its index, and the field has to keep it after
    // the check.
    evaluator.MatchedAnswer = 1;
    return 0;
  };
  EXPECT_EQ(s.placed.Check(s.field, "2.3"), 0);
  EXPECT_EQ(answers, QStringList({"2.3", "2.3*2"}));
  EXPECT_EQ(formats, QStringList({"#.#", ""}));
  EXPECT_EQ(unformatted, QStringList({"", ""}));
  EXPECT_EQ(s.field.MatchedAnswer(), 1);

  // The field's own format now takes the place of the variable's and applies to both answers.
  // Accepting unformatted values adds a second list built from the raw 2.25.
  s.field.SetAcceptUnformattedValues(true);
  s.field.SetFormat("#.##");
  s.field.OnRunEvaluator = [&](TKRVEvaluator& evaluator) {
    EXPECT_TRUE(evaluator.AcceptUnformatted);
    EXPECT_EQ(evaluator.MonteCarloFormat, "#.##");
    formats = evaluator.AnswerFormats();
    unformatted = evaluator.UnformattedAnswers();
    return 0;
  };
  s.placed.Check(s.field, "2.25");
  EXPECT_EQ(formats, QStringList({"#.##", "#.##"}));
  EXPECT_EQ(unformatted, QStringList({"2.25", "2.25*2"}));
}

// The same tolerance of 0.5 stays on the field throughout: the reduced number rule passes it on,
// but after the switch to rule 0 the evaluator sees 0. The field's format is not passed on for the
// reduced number rule.
TEST(InputFieldCheck, OtherRulesSetOnlyWhatTheyUse) {
  ScriptedField s(R"(<field name="S1" rule="reducednum" tol="0.5" format="#"><solution><expr>1</expr></solution></field>)");
  s.field.OnRunEvaluator = [](TKRVEvaluator& evaluator) {
    EXPECT_DOUBLE_EQ(evaluator.Tolerance, 0.5);
    EXPECT_EQ(evaluator.MonteCarloFormat, "");
    return 0;
  };
  s.placed.Check(s.field, "1");
  s.field.SetRule(0);
  s.field.OnRunEvaluator = [](TKRVEvaluator& evaluator) {
    EXPECT_DOUBLE_EQ(evaluator.Tolerance, 0);
    return 0;
  };
  s.placed.Check(s.field, "1");
}

// 2/4 has the right value but is not reduced, so it earns 4 and a message instead of plain wrong.
// The correct response that follows must clear that message from the control info.
TEST(InputFieldCheck, TheRealEvaluatorJudgesAReducedNumber) {
  auto problem = LoadObjects(R"(<field name="S1" rule="reducednum"><solution><expr>1/2</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  EXPECT_EQ(placed.Check(field, "2/4"), 4);
  EXPECT_FALSE(placed.info.message.isEmpty());
  EXPECT_EQ(placed.Check(field, "1/2"), 0);
  EXPECT_TRUE(placed.info.message.isEmpty());
}

}  // namespace
}  // namespace krv
