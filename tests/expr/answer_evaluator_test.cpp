/*
 * Judges typed responses against correct answers and checks the result code, the message to the
 * student and the index of the matched answer. Most tests run tables of cases through judge(),
 * which sets up a new TKRVEvaluator for each call, so no case depends on the one before. Where a
 * fake host is declared, its log collects the evaluator's trace, and tests clear it before the
 * call whose lines they compare. Later tests reach the same judgement by other routes: SYMEQ in an
 * expression, CheckAnswer of the expression host and the judge command of krvtool.
 */
#include "expr/answer_evaluator.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "core/random.h"
#include "document/problem.h"
#include "expr/answer_rules.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "fake_expr_host.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// In the cases below code 0 accepts, 1 refuses the form, 2 means the answer is not matched, 3
// reports an expression that cannot be used and 4 asks for the required rounding or an ordered
// pair. The matched index counts from 0 in the order the answers were added; it is -1 when no
// single answer was matched, which includes an accepted list of all solutions.
struct Judgement {
  int code;
  QString message;
  int matched;
};

// The defaults let a case name just the options it changes. Designated initializers must keep the
// order of declaration, so moving a field can break the tables.
struct CheckOptions {
  // With 2 a plain 1234 is refused and @CNUM{1234} accepted; with 0 the plain form passes.
  int commaNumber = 0;
  bool orderedPairs = false;
  bool allSolutions = false;
  double tolerance = 0;
  QString format = {};
  bool enforce = false;
};

// The problem may be null, which WorksWithoutADocument relies on. All settings are made before
// Check, and Message and MatchedAnswer are read after it.
Judgement judge(TKRVProblem* problem, int rule, const QStringList& answers, const QString& response,
                const CheckOptions& options = {}) {
  TKRVEvaluator evaluator(problem);
  evaluator.Rule = rule;
  evaluator.Response = response;
  evaluator.CommaNumber = options.commaNumber;
  evaluator.OrderedPairs = options.orderedPairs;
  evaluator.AllSolutions = options.allSolutions;
  evaluator.Tolerance = options.tolerance;
  evaluator.EnforceFormatting = options.enforce;
  evaluator.MonteCarloFormat = options.format;
  // The third argument is the unformatted answer, left empty here;
  // AcceptUnformattedTakesValuesBetweenBothAnswers passes one and so builds its own evaluator.
  for (const QString& answer : answers) evaluator.AddAnswer(answer, options.format, {});
  const int code = evaluator.Check();
  return {code, evaluator.Message, evaluator.MatchedAnswer};
}

const char* const kFullyReduced = "make sure your answer is simplified and entered in a fully-reduced form.";
// Messages are compared whole, so the two spaces between the sentences count.
const char* const kFractionParts =
    "please check the numerator and denominator of your fraction.  It is not in the required form.";
const char* const kNegativeParentheses = "please check your usage of parentheses for negative numbers.";
const char* const kOrderedPair =
    "Your answer must be in the form of an ordered pair.  Make sure you have enclosed your answer in parentheses.";

// The options come last and have a default, so a row without special settings can leave them out.
struct RuleCase {
  int rule;
  const char* answer;
  const char* response;
  int code;
  const char* message;
  CheckOptions options = {};
};

TEST(AnswerEvaluator, ValueRulesAndTheirFormMessages) {
  test::FakeExprHost host;
  TKRVProblem problem;
  // Rows with equal values show what each rule adds to the comparison. @MNUM{1;6;8} is 1 6/8,
  // equal to 7/4, yet the reduced rule refuses it with code 1 because 6/8 is not in lowest terms.
  // With tolerance 0.01, 2.509 is 0.009 away from 2.5 and passes, while 2.52 is 0.02 away and gets
  // 2. The response 2.499 is within the tolerance too, but enforced formatting under #.## gives it
  // 4 for its third decimal.
  const RuleCase cases[] = {
      {kRuleAnyForm, "3/4", "0.75", 0, ""},
      {kRuleAnyForm, "0.75", "3/4", 0, ""},
      {kRuleAnyForm, "3/4", "0.7", 2, ""},
      {kRuleNoDecimalEquiv, "3/4", "0.75", 1,
       "your answer must be in the form of a whole number, an integer, or fraction."},
      {kRuleNoDecimalEquiv, "2", "4/2", 0, ""},
      {kRuleReducedNum, "3/4", "6/8", 1, kFullyReduced},
      {kRuleReducedNum, "3/4", "3/4", 0, ""},
      {kRuleReducedNum, "3/4", "0.75", 0, ""},
      {kRuleReducedNum, "7/4", "@MNUM{1;3;4}", 0, ""},
      {kRuleReducedNum, "7/4", "@MNUM{1;6;8}", 1, kFullyReduced},
      {kRuleReducedNum, "-3/4", "-6/8", 1, kFullyReduced},
      {kRuleNumeric, "2.5", "2.509", 0, "", {.tolerance = 0.01}},
      {kRuleNumeric, "2.5", "2.52", 2, "", {.tolerance = 0.01}},
      {kRuleNumeric, "2.5", "2.509", 2, ""},
      {kRuleNumeric, "2.5", "5/2", 1,
       "make sure your answer is a whole number, an integer, or a decimal.  Note: the problem may state specific "
       "rounding instructions."},
      {kRuleNumeric, "2.5", "@MNUM{2;1;2}", 1,
       "your answer must be in the form of a whole number, a decimal, or fraction. Do not use mixed numbers."},
      {kRuleNumeric, "2.5", "2.499", 4,
       "Be sure to read any instructions given in the problem. If there are no special instructions make sure your "
       "answer is rounded to the correct number of digits.",
       {.tolerance = 0.01, .format = "#.##", .enforce = true}},
      {kRuleNumeric, "2.5", "2.5", 0, "", {.tolerance = 0.01, .format = "#.##", .enforce = true}},
      // The answer is rounded as its format shows it before the comparison.
      {kRuleNumeric, "2.4999", "2.5", 0, "", {.format = "#.##"}},
      // Under a mask with accounting parentheses the response must read as one plain number
      // the mask allows: no currency sign or digit groups the mask does not show.
      {kRuleNumeric, "-1234", "@NEGP{1234}", 0, "", {.format = "(#,###)"}},
      {kRuleNumeric, "-1234", "-1234", 0, "", {.format = "(#,###)"}},
      {kRuleNumeric, "-1234", "@CURR{-1234}", 1, kNegativeParentheses, {.format = "(#,###)"}},
      {kRuleNumeric, "-1234", "@CURR{-1234}", 0, "", {.format = "$(#,###)"}},
      {kRuleNumeric, "-1234", "@CNUM{-1234}", 1, kNegativeParentheses, {.format = "(#)"}},
      {kRuleNumericFrac, "0.75", "3/4", 0, ""},
      {kRuleNumericFrac, "0.75", "0.75", 1, "make sure your answer is in the form of a simple fraction."},
      {kRuleNumericMult, "6", "2*3", 0, ""},
      {kRuleNumericMult, "6", "1+5", 1, "your answer must be a single number or the product of two numbers."},
      {kRuleNoEvalFrac, "2/4", "1/2", 1, kFractionParts},
      {kRuleNoEvalFrac, "2/4", "0.5", 1, "your answer must be a fraction."},
      {kRuleNoEvalFrac, "2/4", "2/4", 0, ""},
      {kRuleNoReduceFrac, "2/4", "0.5", 0, ""},
      {kRuleNoReduceFrac, "2/4", "1/2", 1, kFractionParts},
      {kRuleExact, "1/2", "2/4", 1,
       "your answer must be in the form of a fraction.  Make sure the numerator and denominator are in their "
       "simplest form."},
      {kRuleExact, "1/2", "1/2", 0, ""},
      {kRuleAnyForm, "1/0", "1", 2, ""},
      {kRuleAnyForm, "2+", "1", 3, "Error parsing expression: 2+\r\ninvalid FactorPower near column 4"},
  };
  for (const RuleCase& c : cases) {
    const Judgement result = judge(&problem, c.rule, {c.answer}, c.response, c.options);
    // EXPECT lets the loop go on after a failure, so one run reports every bad row; the streamed
    // rule, answer and response tell which row it was.
    EXPECT_EQ(result.code, c.code) << c.rule << " " << c.answer << " <- " << c.response;
    EXPECT_EQ(result.message.toStdString(), c.message) << c.rule << " " << c.answer << " <- " << c.response;
  }
}

TEST(AnswerEvaluator, AnswersWithSymbolsAreJudgedByMonteCarlo) {
  test::FakeExprHost host;
  TKRVProblem problem;
  // A fixed seed makes the random points the same on each run, so a failure can be repeated.
  SeedRandom(12);
  // Letter case does not matter, and an equation may have its sides swapped but not be multiplied
  // through: 2y=4x+2 is refused for y=2x+1. The product (x-1)(x+2) is x^2+x-2, which equals x^2-1
  // only at x=1, so other points show the difference. A variable that the answer lacks is an
  // error, code 3, not a wrong value.
  const RuleCase cases[] = {
      {kRuleAnyForm, "x^2-1", "(x-1)(x+1)", 0, ""},
      {kRuleAnyForm, "x^2-1", "X^2-1", 0, ""},
      {kRuleAnyForm, "x+1", "X+1", 0, ""},
      {kRuleAnyForm, "x^2-1", "(x-1)(x+2)", 2, ""},
      {kRuleAnyForm, "x^2-1", "y", 3,
       "Error parsing expression: y\r\nVariable <y> is not found in correct answer."},
      {kRuleAnyForm, "y=2x+1", "2x+1=y", 0, ""},
      {kRuleAnyForm, "y=2x+1", "2y=4x+2", 2, ""},
      {kRuleAnyForm, "0", "-0", 2, ""},
      // Points where the answer cannot be evaluated are drawn again.
      {kRuleAnyForm, "LN(x)", "LN(x)", 0, ""},
  };
  for (const RuleCase& c : cases) {
    const Judgement result = judge(&problem, c.rule, {c.answer}, c.response, c.options);
    EXPECT_EQ(result.code, c.code) << c.answer << " <- " << c.response;
    EXPECT_EQ(result.message.toStdString(), c.message) << c.answer << " <- " << c.response;
  }
  // The table has filled the log, so it is emptied to leave just the lines of the next call.
  host.log.clear();
  judge(&problem, kRuleAnyForm, {"x^2-1"}, "(x-1)(x+2)");
  // ASSERT stops the test here if the log is too short for the indexes below.
  ASSERT_GE(host.log.size(), 4);
  EXPECT_EQ(host.log[0], "***Failed Monte Carlo Check***");
  // Only the start of the line is compared, up to the space after the expression tree; 38 is the
  // length of the expected text.
  EXPECT_EQ(host.log[2].left(38), "Correct  Expr: Subtract[Power[x,2],1] ");
  EXPECT_EQ(host.log[3].left(48), "Response Expr: Multiply[Subtract[x,1],Add[x,2]] ");
}

TEST(AnswerEvaluator, SimilarFormComparesNormalForms) {
  test::FakeExprHost host;
  TKRVProblem problem;
  // The order of terms and factors is ignored, but nothing is multiplied out: 2x+2 has the value
  // of 2(x+1) and still gets code 1. That row has no message, whereas 0.5x for x/2 is told to
  // reduce.
  const RuleCase cases[] = {
      {kRuleSimilarForm, "a+b", "b+a", 0, ""},
      {kRuleSimilarForm, "2x", "x*2", 0, ""},
      {kRuleSimilarForm, "a-b", "-b+a", 0, ""},
      {kRuleSimilarForm, "x/2", "0.5x", 1, kFullyReduced},
      {kRuleSimilarForm, "2(x+1)", "2x+2", 1, ""},
      {kRuleSimilarForm, "a/b*d+a/b*c", "a/b*c+a/b*d", 0, ""},
  };
  for (const RuleCase& c : cases) {
    const Judgement result = judge(&problem, c.rule, {c.answer}, c.response);
    EXPECT_EQ(result.code, c.code) << c.answer << " <- " << c.response;
    EXPECT_EQ(result.message.toStdString(), c.message) << c.answer << " <- " << c.response;
  }
  host.log.clear();
  judge(&problem, kRuleSimilarForm, {"a+b"}, "b+a");
  // The log shows both trees in the order typed, Add[a,b] and Add[b,a], although the two are
  // judged alike. The whole list is compared, so an extra log line would fail the test.
  EXPECT_EQ(host.log, QStringList({"Performing Similar check", "Corect Answer:Add[a,b]", "Response     :Add[b,a]"}));
}

TEST(AnswerEvaluator, GroupingPairsAndSeveralAnswers) {
  test::FakeExprHost host;
  TKRVProblem problem;
  const QString grouping =
      "numbers equal to or greater than 1000 need to be specified with commas (for example, 1,000).";
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {"1234"}, "1234", {.commaNumber = 2}).message, grouping);
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {"1234"}, "@CNUM{1234}", {.commaNumber = 2}).code, 0);
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {"1234"}, "1234").code, 0);

  // With this option the response is a comma-separated list that must cover every answer once, in
  // either order.
  const CheckOptions all{.allSolutions = true};
  for (const char* response : {"-2, 2", "2, -2"}) {
    const Judgement result = judge(&problem, kRuleAnyForm, {"2", "-2"}, response, all);
    EXPECT_EQ(result.code, 0) << response;
    EXPECT_EQ(result.matched, -1) << response;
  }
  // These repeat one solution, leave one out, or add one too many.
  for (const char* response : {"2, 2", "2", "2, -2, 2"}) {
    EXPECT_EQ(judge(&problem, kRuleAnyForm, {"2", "-2"}, response, all).code, 2) << response;
  }

  // A response that is no pair gets the hint about the form even with the pair option off.
  const Judgement notAPair = judge(&problem, kRuleAnyForm, {"(1,2)"}, "3");
  EXPECT_EQ(notAPair.code, 4);
  EXPECT_EQ(notAPair.message, kOrderedPair);
  // Without the pair option even the identical text is refused; the next check differs only in
  // that option.
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {"(1,2)"}, "(1,2)").code, 2);
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {"(1,2)"}, "(1,2)", {.orderedPairs = true}).code, 0);
  // The rule applies to the parts of a pair as well: 1/2 is refused where 2/4 has to stay
  // unreduced.
  EXPECT_EQ(judge(&problem, kRuleNoEvalFrac, {"(2/4,1)"}, "(1/2,1)", {.orderedPairs = true}).message,
            kFractionParts);

  const Judgement second = judge(&problem, kRuleAnyForm, {"5", "7"}, "7");
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.matched, 1);
  const Judgement none = judge(&problem, kRuleAnyForm, {"5", "7"}, "6");
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(none.matched, -1);
  // With no answers added the result is 0, so code 0 alone does not show that an answer was
  // matched.
  EXPECT_EQ(judge(&problem, kRuleAnyForm, {}, "6").code, 0);
}

TEST(AnswerEvaluator, AcceptUnformattedTakesValuesBetweenBothAnswers) {
  test::FakeExprHost host;
  TKRVProblem problem;
  const auto check = [&](const QString& response) {
    TKRVEvaluator evaluator(&problem);
    evaluator.Rule = kRuleNumeric;
    evaluator.AcceptUnformatted = true;
    evaluator.Response = response;
    // The mask #.# shows 2.35 as 2.4, and the unformatted answer is 2.3456. So 2.37 lies between
    // the two and passes, while 2.3 is below both and gets code 2.
    evaluator.AddAnswer("2.35", "#.#", "2.3456");
    return evaluator.Check();
  };
  EXPECT_EQ(check("2.4"), 0);  // the formatted answer
  EXPECT_EQ(check("2.3456"), 0);
  EXPECT_EQ(check("2.37"), 0);
  EXPECT_EQ(check("2.3"), 2);
  EXPECT_TRUE(host.log.contains("***Failed Value Check with Unformatted Option***"));
}

// Repeats cases from the tests above with a null problem: symbols, rounding by a format and
// required digit grouping must not need a document.
TEST(AnswerEvaluator, WorksWithoutADocument) {
  EXPECT_EQ(judge(nullptr, kRuleAnyForm, {"x^2-1"}, "(x-1)(x+1)").code, 0);
  EXPECT_EQ(judge(nullptr, kRuleNumeric, {"2.4999"}, "2.5", {.format = "#.##"}).code, 0);
  EXPECT_EQ(judge(nullptr, kRuleAnyForm, {"1234"}, "1234", {.commaNumber = 2}).code, 1);
}

TEST(AnswerEvaluator, CheckRestoresTheRoundingMode) {
  test::FakeExprHost host;
  TKRVProblem problem;
  const int before = std::fegetround();
  // Upward is not the usual default, so a check that left the mode at round-to-nearest would be
  // noticed.
  std::fesetround(FE_UPWARD);
  judge(&problem, kRuleAnyForm, {"x^2-1"}, "(x-1)(x+1)");
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // Neither side has a value here, which tests that the mode is also put back when evaluation
  // fails.
  judge(&problem, kRuleAnyForm, {"1/0"}, "LN(-1)");  // fails inside
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // The mode belongs to the thread and would otherwise carry over into later tests. The EXPECT
  // checks above do not return early, so this line is reached even when they fail.
  std::fesetround(before);
}

TEST(AnswerEvaluator, SymEqJudgesThroughTheEvaluator) {
  TKRVProblem problem;
  const auto evaluate = [&](const char* text) {
    TKRVExpression holder(&problem, text);
    return ValueText(holder.Evaluate()).toStdString();
  };
  // The response comes first, then the answer and the rule name, whose letter case is ignored. The
  // order matters: the numeric rule takes 0.5 for 1/2 but refuses the fraction 1/2 for 0.5.
  EXPECT_EQ(evaluate("SYMEQ('2+2','4','anyform')"), "True");
  EXPECT_EQ(evaluate("SYMEQ('2/4','1/2','exact')"), "False");
  EXPECT_EQ(evaluate("SYMEQ('0.5','1/2','NUMERIC')"), "True");
  EXPECT_EQ(evaluate("SYMEQ('1/2','0.5','numeric')"), "False");
  EXPECT_EQ(evaluate("SYMEQ('','1','anyform')"), "False");
  EXPECT_EQ(evaluate("SYMEQ('x+1','1+x','text')"), "True");
  // The expression, too, can be judged with no problem behind it.
  TKRVExpression noDocument(nullptr, "SYMEQ('(x-1)(x+1)','x^2-1','anyform')");
  EXPECT_EQ(ValueText(noDocument.Evaluate()), "True");
}

// A SYMEQ whose response expands to the same SYMEQ (the variable's value names the
// variable again) would check without end; the nested checks stop and it is false, also
// when every level runs the Monte Carlo draws of the next.
TEST(AnswerEvaluator, SymEqReachingItselfThroughAReferenceEnds) {
  TKRVProblem problem;
  // Each value is joined from two literals, split after the tilde, so the reference ~A or ~B
  // appears in the value but not in the definition's own text.
  problem.LoadFromBytes(R"(<krv><objects>)"
                        R"(<var name="A" type="text"><constraint><incl><expr>'SYMEQ("~' + 'A","1","anyform")'</expr></incl></constraint></var>)"
                        R"(<var name="B" type="text"><constraint><incl><expr>'SYMEQ("(~' + 'B)*0+x","(~' + 'B)*0+x","anyform")'</expr></incl></constraint></var>)"
                        R"(</objects></krv>)");
  const auto evaluate = [&](const char* text) {
    TKRVExpression holder(&problem, text);
    return ValueText(holder.Evaluate()).toStdString();
  };
  EXPECT_EQ(evaluate(R"(SYMEQ("~A","1","anyform"))"), "False");
  // The nested result is multiplied by 0, so both sides come down to x and the outer check is
  // true. The symbol x is what brings in the Monte Carlo draws at each level.
  EXPECT_EQ(evaluate(R"(SYMEQ("(~B)*0+x","(~B)*0+x","anyform"))"), "True");
}

TEST(AnswerEvaluator, EqualityInAnswerModeUsesTheEvaluator) {
  TKRVProblem problem;
  ExprAnswerCheck check{&problem, kRuleAnyForm, true, "(1,2)", "(1,2)"};
  EXPECT_EQ(exprHost().CheckAnswer(check), 0);
  // Only the response changes between the two calls. It holds the same numbers in the other order,
  // so the code 2 shows that position counts.
  check.Response = "(2,1)";
  EXPECT_EQ(exprHost().CheckAnswer(check), 2);
}

TEST(KrvtoolJudge, PrintsCodeMessageMatchAndLog) {
  test::ToolRun run = test::runKrvtool({"judge", "--rule", "numeric", "--answer", "2.5", "5/2"});
  // The exit code tells whether the tool could judge, not the verdict: a refused response still
  // exits with 0 and prints its code.
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            "code=1\nmessage=make sure your answer is a whole number, an integer, or a decimal.  Note: the problem "
            "may state specific rounding instructions.\nmatched=-1\n");
  // The answer option may be repeated, and the last bare argument is the response. The index 1
  // stands for the second answer, 7.
  run = test::runKrvtool({"judge", "--rule", "anyform", "--answer", "5", "--answer", "7", "7"});
  EXPECT_EQ(run.out, "code=0\nmessage=\nmatched=1\n");
  run = test::runKrvtool({"judge", "--rule", "numeric", "--format", "#.##", "--enforce", "--tol", "0.01", "--answer",
                          "2.5", "2.499"});
  EXPECT_TRUE(run.out.startsWith("code=4\n")) << run.out.toStdString();
  run = test::runKrvtool({"judge", "--comma", "required", "--rule", "anyform", "--answer", "1234", "@CNUM{1234}"});
  EXPECT_TRUE(run.out.startsWith("code=0\n")) << run.out.toStdString();
  // The log option adds the evaluator's trace to the standard output, so the lines are searched
  // for and not compared as a whole.
  run = test::runKrvtool({"judge", "--log", "--rule", "similarform", "--answer", "a+b", "b+a"});
  EXPECT_TRUE(run.out.contains("Corect Answer:Add[a,b]\n")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("Response     :Add[b,a]\n")) << run.out.toStdString();
  // An unknown rule is an error of usage: the exit code is not 0, and the error output lists the
  // accepted names.
  run = test::runKrvtool({"judge", "--rule", "nosuchrule", "--answer", "1", "1"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains("--rule takes one of: anyform")) << run.err.toStdString();
}

TEST(KrvtoolJudge, EvalShowsAnnotationsAsTheirArgument) {
  // With the option the annotation gives way to its argument in parentheses; without it the name
  // stays. Either way 2*x is printed as 2x.
  test::ToolRun run = test::runKrvtool({"eval", "--annotations", "-t", "@sf(2*x+1)"});
  EXPECT_EQ(run.out, "(2x+1)\n");
  run = test::runKrvtool({"eval", "-t", "@sf(2*x+1)"});
  EXPECT_EQ(run.out, "@sf(2x+1)\n");
}

}  // namespace
}  // namespace krv
