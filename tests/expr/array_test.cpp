/*
 * Checks list-valued array objects: how their elements spread into one flat list, how properties
 * and expressions read that list, and when stored values are computed or dropped. The fixture
 * keeps one problem, filled from the sample file or from object markup wrapped by Load. Text reads
 * an array directly, while Evaluate goes through an expression bound to the same problem; both
 * turn a caught exception into its message, so results and failures compare alike. An object must
 * be loaded before a test looks it up by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/array.h"
#include "expr/evaluation_budget.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "platform/exception_message.h"
#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const QString kSample = QStringLiteral(KRV_SOURCE_DIR "/examples/arrays.krvex");

class ArrayTest : public testing::Test {
 protected:
  // A fixed seed makes the generated variable values repeat from run to run; a test that needs
  // different values seeds again itself.
  void SetUp() override { SeedRandom(1); }

  void Load(const QString& objects) {
    problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
  }
  TKRVArray& Array(const QString& name) {
    auto* array = dynamic_cast<TKRVArray*>(problem.FindObject(name));
    EXPECT_NE(array, nullptr) << name.toStdString();
    return *array;
  }
  // The property's text, or the failure's message.
  std::string Text(const QString& name, const QString& property) {
    try {
      return Array(name).GetPropertyText(property).toStdString();
    } catch (const std::exception& e) {
      return ExceptionMessage(e).toStdString();
    }
  }
  // The holder is created for this test's problem, which is what lets ~A1 in the text find its
  // array. SetText stands outside the try, so only an exception from evaluation becomes text.
  std::string Evaluate(const QString& text) {
    TKRVExpression holder = TKRVExpression::CreateDefault(&problem);
    holder.SetText(text);
    try {
      return ValueText(holder.Evaluate()).toStdString();
    } catch (const std::exception& e) {
      return ExceptionMessage(e).toStdString();
    }
  }
  // Saves the problem and parses the bytes again, so a comparison sees what a saved file would
  // hold.
  std::string Objects() {
    const xml::Document document = xml::Document::parse(problem.SaveToBytes());
    return document.documentElement().firstChildElementNoCase(u"objects").toXml().toStdString();
  }

  TKRVProblem problem;
};

TEST_F(ArrayTest, ListElementsSpreadAndIndexesCountFromOne) {
  problem.LoadFromFile(kSample);
  TKRVArray& a1 = Array("A1");
  EXPECT_EQ(a1.GetCount(), 5);
  // GetItem counts from zero, unlike the property index: item 4 is the fifth value, the one index
  // 5 reads.
  EXPECT_EQ(ValueText(a1.GetItem(4)), "2");
  EXPECT_EQ(Text("A1", ""), "1,10,11,12,2");
  EXPECT_EQ(Evaluate("~A1"), "[1,10,11,12,2]");
  EXPECT_EQ(Evaluate("~A1.length"), "5");
  EXPECT_EQ(Evaluate("~A1.2"), "10");
  EXPECT_EQ(Evaluate("~A1.~i"), "10");
  EXPECT_EQ(Text("A1", "LENGTH"), "5");
  // An index may be an expression. ~A1.~i reads 10, the second value, so ~i is 2 here and ~i+3
  // gives index 5, the last value.
  EXPECT_EQ(Text("A1", "~i+3"), "2");

  // With five values the valid indexes are 1 to 5, so 0 and 6 are the nearest misses. An index
  // that fails to evaluate, 1/0, gets the same message as a fraction or a text.
  const std::pair<const char*, const char*> failures[] = {
      {"0", "Array index is out of bounds"},
      {"6", "Array index is out of bounds"},
      {"1.5", "Array index is not an integer"},
      {"'x'", "Array index is not an integer"},
      {"1/0", "Array index is not an integer"},
  };
  for (const auto& [property, message] : failures) EXPECT_EQ(Text("A1", property), message) << property;
  EXPECT_TRUE(a1.HasProperty("3"));
  EXPECT_TRUE(a1.HasProperty("Length"));
  // HasProperty accepts a literal index and length in mixed case, but not ~i, although reading
  // ~A1.~i works.
  EXPECT_FALSE(a1.HasProperty("~i"));
  EXPECT_FALSE(a1.HasProperty("x"));
}

TEST_F(ArrayTest, AFailingElementIsNaNAndAnElementReadingItsOwnArrayDoesNotRecurse) {
  // Four elements make seven values: 1, NaN, the four places the third element reads, then 3.
  // Index 2 is thus the copied 1, index 3 the copied NaN and index 6 the last element.
  Load(R"x(<array name="A1"><data expr="1"/><data expr="1/0"/><data expr="~A1"/><data expr="3"/></array>)x");
  TKRVArray& a1 = Array("A1");
  // The third element reads the list as stored so far: 1, NaN and two empty places.
  ASSERT_EQ(a1.GetCount(), 7);
  EXPECT_EQ(ValueText(a1.GetItem(0)), "1");
  EXPECT_TRUE(std::isnan(a1.GetItem(1).toDouble()));
  EXPECT_EQ(ValueText(a1.GetItem(2)), "1");
  EXPECT_TRUE(std::isnan(a1.GetItem(3).toDouble()));
  EXPECT_EQ(ValueText(a1.GetItem(6)), "3");
}

TEST_F(ArrayTest, FormatsNumbersKeepsTextsAndDropsTrailingBlankElements) {
  Load(R"x(<array name="A1" format="#.##"><data expr="2.5"/><data expr="'x'"/><data expr=" "/><data expr=""/></array>)x");
  TKRVArray& a1 = Array("A1");
  // An element holding just a space counts as blank like the empty one, so two of the four loaded
  // elements remain, and saving writes those two.
  EXPECT_EQ(a1.ElementCount(), 2);
  EXPECT_EQ(Evaluate("~A1.1"), "2.50");
  EXPECT_EQ(Evaluate("~A1.2"), "x");
  EXPECT_EQ(Objects(), R"x(<objects><array name="A1" format="#.##"><data expr="2.5"/><data expr="'x'"/></array></objects>)x");
  // A blank element before a filled one stays, and an empty list element takes no place.
  Load(R"x(<array name="A2"><data expr="FillArray(0,1)"/><data expr="7"/></array>)x");
  EXPECT_EQ(Text("A2", ""), "7");
}

TEST_F(ArrayTest, FollowsItsVariablesAfterAResetAndComputesOnFirstUse) {
  problem.LoadFromFile(kSample);
  TKRVArray& a2 = Array("A2");
  EXPECT_EQ(a2.GetPropertyText("length"), "1");  // computed by the first read
  const QString before = a2.GetPropertyText("");
  // The new seed has to come before GenerateValues, which draws the new values; A2's list, already
  // computed above, must then be dropped and rebuilt from the new V1.
  SeedRandom(7);
  GenerateValues(problem);
  const QString after = a2.GetPropertyText("");
  const double v1 = problem.FindObject("V1")->GetPropertyText("unf").toDouble();
  EXPECT_EQ(after, problem.FormatNumber("#.##", v1 / 8));
  EXPECT_NE(before, after);
  EXPECT_TRUE(after.contains('.')) << after.toStdString();
}

TEST_F(ArrayTest, AddAndDeleteElementsDropTheValues) {
  TKRVArray array;
  array.AddElement("1");
  array.AddElement("3");
  EXPECT_EQ(array.GetPropertyText(""), "1,3");
  // The position counts from zero, so 1 puts the new element between the other two. The text was
  // read just before, so this also shows that an edit discards computed values.
  array.AddElement("2", 1);
  EXPECT_EQ(array.GetPropertyText(""), "1,2,3");
  // With three elements, position 5 is past the end: the result is null and nothing is added.
  EXPECT_EQ(array.AddElement("9", 5), nullptr);
  array.DeleteElement(0);
  EXPECT_EQ(array.GetPropertyText(""), "2,3");
}

// The budget of one evaluation: past it the evaluation fails; an array element past it
// is NaN at its place; the work within it still gives its answer.
TEST_F(ArrayTest, OneEvaluationHasABoundedBudgetOfElementWork) {
  // Each list of 10,000,000 is allowed by itself, as the message shows; it is the work of both in
  // one evaluation that passes the budget.
  EXPECT_EQ(Evaluate("FillArray(10000000,1)+FillArray(10000000,1)"),
            "Error evaluating expression: FillArray(10000000,1)+FillArray(10000000,1)\r\n"
            "Expression is too large to evaluate");
  EXPECT_EQ(Evaluate("max(FillArray(5000000,2))"), "2");
  // One element more breaks the limit on a single list, which has its own message.
  EXPECT_EQ(Evaluate("FillArray(10000001,1)"),
            "Error evaluating expression: FillArray(10000001,1)\r\nOut of memory");
  Load(R"x(<array name="A1"><data expr="1"/><data expr="FillArray(6000000,1)+FillArray(6000000,1)"/><data expr="2"/></array>)x");
  TKRVArray& a1 = Array("A1");
  ASSERT_EQ(a1.GetCount(), 3);
  EXPECT_TRUE(std::isnan(a1.GetItem(1).toDouble()));
  EXPECT_EQ(ValueText(a1.GetItem(2)), "2");
  // A fresh evaluation starts with the whole budget again.
  EXPECT_EQ(Evaluate("max(FillArray(10,2))"), "2");
}

// Results of list operations may be built in an operand's place: the operands' order
// and padding stay, and a list read from an array is never changed by them.
TEST_F(ArrayTest, ListResultsKeepOperandOrderAndLeaveStoredListsAlone) {
  Load(R"x(<array name="A1"><data expr="1.5"/><data expr="2.5"/></array>)x");
  // FillArray(3,1,1) is [1,2,3] and FillArray(2,5,1) is [5,6]. The shorter list is padded with 0
  // on whichever side it stands, so the third place is 3-0=3 or 0-3=-3. The plain ~A1 comes last
  // because it shows that the operations before it left the stored list alone.
  const std::pair<const char*, const char*> cases[] = {
      {"FillArray(3,1,1)-FillArray(2,5,1)", "[-4,-4,3]"},
      {"FillArray(2,5,1)-FillArray(3,1,1)", "[4,4,-3]"},
      {"10-FillArray(3,1,1)", "[9,8,7]"},
      {"FillArray(3,1,1)-10", "[-9,-8,-7]"},
      {"~A1-FillArray(2,1,1)", "[0.5,0.5]"},
      {"FillArray(2,1,1)-~A1", "[-0.5,-0.5]"},
      {"~A1+~A1", "[3,5]"},
      {"ceil(~A1)", "[2,3]"},
      {"ceil(FillArray(2,1.5,1))", "[2,3]"},
      {"~A1", "[1.5,2.5]"},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Evaluate(text), value) << text;
}

TEST_F(ArrayTest, ContainsOfTwoLongListsEndsWithinTheBudget) {
  // Every match lies at the end of what is left: the plain scan would take 5e9 comparisons.
  const std::string outcome = Evaluate("FillArray(100000,1,1) CONTAINS (100001-FillArray(100000,1,1))");
  EXPECT_NE(outcome.find("Expression is too large to evaluate"), std::string::npos) << outcome;
  // Each match uses up one element, so the two 3s on the right need two on the left.
  EXPECT_EQ(Evaluate("[1,2,3,3] CONTAINS [3,1,3]"), "True");
  EXPECT_EQ(Evaluate("[1,2,3] ONLY [3,1]"), "False");
}

// Runs the reads through the command line tool, which prints one result per line in argument
// order.
TEST(ArrayKrvtool, EvaluatesTheSample) {
  const test::ToolRun run =
      test::runKrvtool({"eval", "--exercise", kSample, "~A1", "~A1.length", "~A1.2", "~A1.~i"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "[1,10,11,12,2]\n5\n10\n10\n");
}

}  // namespace
}  // namespace krv
