/*
 * Pins down the normal form of expression trees and the similar-form comparison built on it. Text
 * is parsed and normalised, then either its debug dump is checked against an expected tree or it
 * is passed to IsSimilar with a second tree. The tables fix which rewrites happen and which
 * differences count, while the later tests cover the cost limit on long sums, comparison without
 * side effects, and functions that have two spellings.
 */
#include <gtest/gtest.h>

#include "expr/function_node.h"
#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"

namespace krv {
namespace {

using test::ParseText;

std::string normalDebug(const char* text) { return ParseText(text)->Normalize()->DebugText().toStdString(); }

// As the similar-form answer rule compares: both sides normalised, then IsSimilar.
bool similar(const char* answer, const char* response) {
  const ExprPtr a = ParseText(answer)->Normalize();
  const ExprPtr r = ParseText(response)->Normalize();
  return a->IsSimilar(*r, false);
}

// Subtraction becomes adding a product with -1, and division becomes a power with a negated
// exponent: x/y^2 turns into x times y to the power 2*-1, with that product left unevaluated.
// Frac2Mnum(7,2) gives 3 1/2 because 7 = 3*2+1, whereas 1/3 has no whole part and stays a Divide.
TEST(NormalForm, RewritesSubtractionNegationAndDivision) {
  struct Case {
    const char* text;
    const char* normal;
  } cases[] = {
      {"a-b", "Add[a,Multiply[-1,b]]"},
      {"a-2", "Add[a,Multiply[2,-1]]"},
      {"-x", "Multiply[-1,x]"},
      {"x/2", "Multiply[x,Power[2,Multiply[-1,1]]]"},
      {"1/x", "Power[x,Multiply[-1,1]]"},
      {"x/y^2", "Multiply[x,Power[y,Multiply[2,-1]]]"},
      {"a/(-b)", "Multiply[a,Multiply[-1,Power[b,Multiply[-1,1]]]]"},
      {"1*x*1", "x"},
      {"2=x-1", "EQ[2,Add[x,Multiply[1,-1]]]"},
      {"[a-1,(x,-y)]", "List[Add[a,Multiply[1,-1]],Pair[x,Multiply[-1,y]]]"},
      {"divx(a,b)", "Multiply[a,Power[b,Multiply[-1,1]]]"},
      {"sqrt(x)", "Power[x,Power[2,Multiply[1,-1]]]"},
      {"rtx(3,x-1)", "Power[Subtract[x,1],Power[3,Multiply[1,-1]]]"},
      {"Frac2Mnum(7,2)", "Mnum[3,1,2]"},
      {"Frac2Mnum(1,3)", "Divide[1,3]"},
      {"sin(-x)", "sin[Multiply[-1,x]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalDebug(c.text), c.normal) << c.text;
  // Checked through the display text, since the point is that the inverse notation is written out
  // as arctg.
  EXPECT_EQ(ParseText("tg^-1 x")->Normalize()->GetText(false), "arctg x");
}

// Order and bracketing of terms and factors don't matter, but nothing is calculated or expanded:
// x/2 differs from 0.5x, and a+0 from a. Two minus signs cancel when both sides are products, yet
// (-1)(-1)x doesn't match a bare x.
TEST(NormalForm, SimilarForms) {
  struct Case {
    const char* answer;
    const char* response;
    bool similar;
  } cases[] = {
      {"a+b", "b+a", true},
      {"2x", "x*2", true},
      {"a-b", "-b+a", true},
      {"a+(b+c)", "(a+b)+c", true},
      {"a+b+c", "c+a+b", true},
      {"a+0", "a+0", true},
      {"a+0", "a", false},
      {"x/2", "0.5x", false},
      {"2(x+1)", "2x+2", false},
      {"(-1)(-1)x", "x", false},
      {"(-1)(-1)x*y", "y*x", true},
      {"-x*y", "x*(-y)", true},
      {"a*b*c", "c*(b*a)", true},
      {"[1,2]", "[2,1]", true},
      {"[1,2]", "[2,1,1]", false},
      {"sin(x+1)", "sen(1+x)", true},
      {"x^2", "x^3", false},
      {"x-1=0", "-1+x=0", true},
  };
  for (const auto& c : cases) EXPECT_EQ(similar(c.answer, c.response), c.similar) << c.answer << " ~ " << c.response;
}

// A sum of the terms 2y, 3y, ... in the given order, bracketed as a balanced tree so
// that its height stays small.
QString balancedSum(const std::vector<int>& factors, std::size_t first, std::size_t count) {
  // The count must be at least 1, as a count of 0 would halve to 0 and recurse forever. Factors 2,
  // 3, 4 give (2y)+((3y)+(4y)).
  if (count == 1) return QString::number(factors[first]) + u'y';
  const std::size_t half = count / 2;
  return u'(' + balancedSum(factors, first, half) + QStringLiteral(")+(") +
         balancedSum(factors, first + half, count - half) + u')';
}

// Matching long lists in another order is quadratic; it fails with an error within a
// bounded number of comparisons instead of hanging, while the same order stays linear.
TEST(NormalForm, LongSumsInAnotherOrderFailInsteadOfHanging) {
  std::vector<int> factors(3000);
  // Factors start at 2 and are all different, so each term has exactly one partner and none is a
  // factor 1 that normalising would drop.
  for (std::size_t i = 0; i < factors.size(); ++i) factors[i] = static_cast<int>(i) + 2;
  const ExprPtr sum = test::ParseText(balancedSum(factors, 0, factors.size()))->Normalize();
  const ExprPtr same = sum->Clone();
  std::reverse(factors.begin(), factors.end());
  const ExprPtr reversed = test::ParseText(balancedSum(factors, 0, factors.size()))->Normalize();
  EXPECT_TRUE(sum->IsSimilar(*same, false));
  try {
    sum->IsSimilar(*reversed, false);
    // Without this a comparison that returns normally would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const KrvError& error) {
    EXPECT_EQ(error.message(), "The expression is too long to compare in similar form.");
  }
  EXPECT_TRUE(similar("a+b+c", "c+b+a"));  // the count starts again with every comparison
}

TEST(NormalForm, ComparingLeavesTheTreesAsTheyWere) {
  const ExprPtr first = ParseText("a/b*d+a/b*c")->Normalize();
  const ExprPtr second = ParseText("a/b*c+a/b*d")->Normalize();
  const QString before = first->DebugText() + second->DebugText();
  EXPECT_TRUE(first->IsSimilar(*second, false));
  // Repeated, then run the other way round, so that anything the first comparison reordered or
  // marked would show up.
  EXPECT_TRUE(first->IsSimilar(*second, false));
  EXPECT_TRUE(second->IsSimilar(*first, false));
  EXPECT_EQ(first->DebugText() + second->DebugText(), before);

  // Signs are collected without touching the literals: a written -1 stays a formatted number.
  const ExprPtr product = ParseText("x*NUM('-1')");
  const ExprPtr swapped = ParseText("NUM('-1')*x");
  EXPECT_TRUE(product->IsSimilar(*swapped, false));
  EXPECT_EQ(product->GetText(true), "x*-1");
  const auto& literal = dynamic_cast<const TKRVExprLiteral&>(*product->Child(1));
  EXPECT_EQ(literal.Value().kind(), VarKind::Formatted);
}

// Equality is asked from both sides for arccoth and arccotgh, because each node type decides by
// its own IsEqual. These trees aren't normalised, except in the last check.
TEST(NormalForm, FunctionsCompareWithTheirTwins) {
  EXPECT_TRUE(ParseText("arccoth(x)")->IsEqual(*ParseText("arccotgh(x)")));
  EXPECT_TRUE(ParseText("arccotgh(x)")->IsEqual(*ParseText("arccoth(x)")));
  EXPECT_TRUE(ParseText("divx(a,b)")->IsEqual(*ParseText("a/b")));
  EXPECT_TRUE(ParseText("sin x")->IsSimilar(*ParseText("sen x"), false));
  EXPECT_FALSE(ParseText("sin x")->IsSimilar(*ParseText("cos x"), false));
  EXPECT_TRUE(similar("divx(a,b)", "a/b"));
}

}  // namespace
}  // namespace krv
