#include <gtest/gtest.h>

#include "expr/function_node.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::Outcome;
using test::ParseText;

struct Case {
  const char* text;
  const char* value;  // the value as krvtool prints it, or the holder's error message
};

void expectOutcomes(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text), c.value) << c.text;
}

std::string error(const char* text, const char* message) {
  return std::string("Error evaluating expression: ") + text + "\r\n" + message;
}

TEST(Functions, RealAndWholeNumberFunctions) {
  expectOutcomes({
      {"floor(2.9999999999999996)", "3"},
      {"ceil(3.0000000000000004)", "3"},
      {"floor(-0.5)", "-1"},
      {"ceil(-0.5)", "0"},
      {"sqrt(-4)", "0+2i"},
      {"sqrt(2.25)", "1.5"},
      {"rtx(3,8)", "2"},
      {"rtx(3,-8)", "1+1.73205080756888i"},
      {"@RT{27;3}", "3"},
      {"logx(2,8)", "3"},
      {"log@SUB{2} 8", "3"},
      {"log(1000)", "3"},
      {"ln(1)", "0"},
      {"abs(-3)", "3"},
      {"|2-5|", "3"},
      {"div(7,2)", "3"},
      {"div(-7,2)", "-3"},
      {"mod(-7,2)", "-1"},
      {"div(7.5,2)", "4"},
      {"gcf(12,18)", "6"},
      {"lcm(4,6)", "12"},
      {"simpab(12,18)", "2"},
      {"simpba(12,18)", "3"},
      {"gcs(72)", "6"},
      {"gcsr(72)", "2"},
      {"round(2.675,-2)", "2.68"},
      {"trunc(-2.59,-1)", "-2.5"},
      {"perm(5,2)", "20"},
      {"comb(5,2)", "10"},
      {"7!", "5040"},
      {"2.4!", "2"},
      {"divx(7,2)", "3.5"},
      {"sin(0.5)", "0.479425538604203"},
      {"arcsin(2)", "1.5707963267949+1.31695789692482i"},
      {"tg^-1 1", "0.785398163397448"},
      {"cosh(0)", "1"},
  });
}

TEST(Functions, FailuresCarryTheirMessages) {
  expectOutcomes({
      {"66!", error("66!", "Factorial parameter out of range.").c_str()},
      {"comb(5,7)", error("comb(5,7)", "Factorial parameter out of range.").c_str()},
      {"div(1,0)", error("div(1,0)", "Division by zero").c_str()},
      {"divx(1,0)", error("divx(1,0)", "Floating point division by zero").c_str()},
      {"ln(0)", error("ln(0)", "Floating point division by zero").c_str()},
      {"csc(0)", error("csc(0)", "Floating point division by zero").c_str()},
      {"arctanh(1)", error("arctanh(1)", "Floating point division by zero").c_str()},
      {"exp(1000)", error("exp(1000)", "Floating point overflow").c_str()},
      {"floor(10000000000)", error("floor(10000000000)", "Range check error").c_str()},
      {"sin('a')", error("sin('a')", "Could not convert variant of type (String) into type (Double)").c_str()},
      {"IfThen('x',1,2)", error("IfThen('x',1,2)", "Could not convert variant of type (String) into type (Boolean)").c_str()},
  });
}

TEST(Functions, ListsAndTexts) {
  expectOutcomes({
      {"min(3,[1,2],0.5)", "0.5"},
      {"max(2,2.0)", "2"},
      {"max(2.0,2)", "2.0"},
      {"min([4,2,8])", "2"},
      {"max(sqrt(-9),2)", "0+3i"},
      {"sin([0,1])", "[0,0.841470984807897]"},
      {"round([1.25,2.5],-1)", "[1.3,2.5]"},
      {"IfThen([TRUE,FALSE],10,20)", "[10,20]"},
      {"IfThen(1>2,1/0,2)", error("IfThen(1>2,1/0,2)", "Floating point division by zero").c_str()},
      {"EqCase('Ab','ab')", "False"},
      {"NEqCase('Ab','ab')", "True"},
      {"EqCase('Ab','Ab')", "True"},
      {"FillArray(3,5,2)", "[5,7,9]"},
      {"FillArray(3,5,-2)", "[5,5,5]"},
      {"FillArray(3,5)", "[5,5,5]"},
      {"FillArray(0,5)", "[]"},
      {"SubArray([10,20,30],2,5)", "[20,30]"},
      {"SubArray([10,20,30],2)", "20"},
      {"SubArray([10,20,30],1,2)", "[10,20]"},
      {"SubArray(7,1,1)", error("SubArray(7,1,1)", "First parameter is not an array.").c_str()},
      {"SubArray([10,20,30],4,1)", error("SubArray([10,20,30],4,1)", "Start element is outside of array").c_str()},
      {"SubArray([10,20,30],0,2)", error("SubArray([10,20,30],0,2)", "List index out of bounds (-1)").c_str()},
      {"min(FillArray(0,5))", error("min(FillArray(0,5))", "List index out of bounds (0)").c_str()},
      {"FillArray(20000000,0)", error("FillArray(20000000,0)", "Out of memory").c_str()},
      {"Frac2Mnum(7,2)", "3.5"},
      {"Frac2Mnum(0.5,2)", "0.25"},
  });
}

TEST(Functions, NodeStructure) {
  ExprPtr call = ParseText("max(1,2)");
  call->SetChild(2, ParseText("3"));
  EXPECT_EQ(call->DebugText(), "max[1,2,3]");
  EXPECT_EQ(errorOf([&] { call->SetChild(5, ParseText("1")); }), "Can not add expression at position 5");
  EXPECT_EQ(errorOf([&] { call->Child(3); }), "List index out of bounds (3)");
  EXPECT_EQ(errorOf([] { TKRVExprFunction(fcSin, {}).Evaluate(); }), "List index out of bounds (0)");
  EXPECT_TRUE(ParseText("sin x")->IsSelfDelimited());
  EXPECT_FALSE(ParseText("abs(1234)")->GroupingOK());
  EXPECT_EQ(InverseFunctionCode(fcCotgh), fcArcCotgh);
  EXPECT_EQ(InverseFunctionCode(fcAbs), fcAbs);
  for (int code = 0; code < kFunctionCount; ++code) {
    EXPECT_EQ(FunctionTwinTable[FunctionTwinTable[code]], code) << code;
  }
}

}  // namespace
}  // namespace krv
