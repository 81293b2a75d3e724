/*
 * Checks the built-in functions, mostly by evaluating short texts and comparing the printed value
 * or the full error message with a table. Two tests go below the text level: one calls the
 * function code directly and compares real with complex arguments bit by bit, the other edits and
 * inspects call nodes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "core/variant_ops.h"
#include "expr/function_node.h"
#include "expr/function_values.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::Outcome;
using test::ParseText;

// Holds plain pointers and owns neither string, so both must outlive the check that uses them.
struct Case {
  const char* text;
  const char* value;  // the value as krvtool prints it, or the holder's error message
};

void expectOutcomes(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text), c.value) << c.text;
}

// Rebuilds the heading a holder puts before an evaluation error, so the tables need to state only
// the message itself.
std::string error(const char* text, const char* message) {
  return std::string("Error evaluating expression: ") + text + "\r\n" + message;
}

TEST(Functions, RealAndWholeNumberFunctions) {
  // Several rows fix a choice between plausible results. rtx(3,-8) is the principal complex root,
  // not -2. div cuts toward zero, so div(-7,2) is -3 and mod(-7,2) is -7 + 6 = -1. div(7.5,2)
  // gives 4, as 8 divided by 2 does, where cutting 3.75 would give 3. The second argument of round
  // and trunc is a power of ten, so -2 means hundredths. For 72 = 6*6*2, gcs gives 6 and gcsr
  // gives 2.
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

// Rounding to a power of ten far outside the range of reals: a value holds nothing below
// a tiny power and lies nearer to 0 than to a huge one.
TEST(Functions, RoundingToPowersOfTenBeyondTheRangeOfReals) {
  // Scaling by the power itself would break down here: as a double, 10^400 overflows to infinity
  // and 10^-400 becomes zero. 10^-320 is still a nonzero subnormal, so its floor is a real test of
  // the small end.
  expectOutcomes({
      {"round(1.5,-400)", "1.5"},
      {"round(1.5,-100000)", "1.5"},
      {"round(-1.5,-5000)", "-1.5"},
      {"round(10^300,-4700)", "1E300"},
      {"round(1.5,100000)", "0"},
      {"round(-1.5,5000)", "0"},
      {"round(10^300,400)", "0"},
      {"round(10^20,0)", "1E20"},
      {"round(123456789012345678901234,2)", "1.23456789012346E23"},
      {"trunc(1.5,-400)", "1.5"},
      {"trunc(1.5,-100000)", "1.5"},
      {"trunc(10^300,-4700)", "1E300"},
      {"trunc(1.5,100000)", "0"},
      {"trunc(-1.5,5000)", "0"},
      {"trunc(10^20,0)", "1E20"},
      {"round([1.5,2.5],-400)", "[1.5,2.5]"},
      {"floor(10^-320)", "0"},
      {"ceil(-10^-320)", "0"},
  });
}

// Real arguments are computed without complex numbers only where that gives the bits of
// the complex principal value: a spread of magnitudes and signs, the edges where the C
// library's complex functions change their method, zeros, subnormals and infinities.
TEST(Functions, RealArgumentsGiveTheBitsOfTheComplexValue) {
  std::vector<double> xs = {0.0, -0.0, DBL_MIN, DBL_MIN / 4, -DBL_MIN / 4, 0.5, std::nextafter(0.5, 0.0), 1.0, 1.5, 2.0,
                            std::nextafter(2.0, 0.0), 709.0, std::nextafter(709.0, 710.0), 709.7, 710.0, -745.2,
                            DBL_MAX / 2, std::nextafter(DBL_MAX / 2, DBL_MAX), DBL_MAX, -1.0, -2.5, 1e-300,
                            HUGE_VAL, -HUGE_VAL, std::nan(""), 1e22, 3.141592653589793, 1e300};
  // The fixed seed repeats the same sequence on each run, so a reported difference can be found
  // again.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-60, 60);
  std::uniform_real_distribution<double> nearOne(0.3, 2.2);
  for (int i = 0; i < 20000; ++i) {
    const double sign = (random() & 1) ? -1.0 : 1.0;
    // Covers both signs and magnitudes from 2^-60 to 2^61; the second value of each round stays
    // between 0.3 and 2.2, around 1, where logarithms pass through zero.
    xs.push_back(sign * std::ldexp(mantissa(random), exponent(random)));
    xs.push_back(nearOne(random));
  }
  // Runs one function code and returns its value with the error message. The message is empty on
  // success; after a failure the value is still the default one and says nothing.
  auto outcome = [](std::uint8_t code, const Variant& argument) -> std::pair<Variant, std::string> {
    Variant value;
    const std::string message = errorOf([&] { value = VarSimplify(FunctionValue(code, argument, 0, 0)); });
    return {value, message};
  };
  // Bit patterns tell 0.0 from -0.0 and let identical NaNs count as equal, neither of which the ==
  // operator does. A real value gets an imaginary part of zero bits.
  auto bits = [](const Variant& v) {
    if (v.kind() == VarKind::Complex) {
      return std::pair(std::bit_cast<std::uint64_t>(v.asComplex().real()), std::bit_cast<std::uint64_t>(v.asComplex().imag()));
    }
    return std::pair(std::bit_cast<std::uint64_t>(v.toDouble()), std::uint64_t{0});
  };
  int differences = 0;
  for (const std::uint8_t code : {fcSin, fcCos, fcExp, fcSqrt, fcLn, fcLog, fcAbs}) {
    for (const double x : xs) {
      const auto real = outcome(code, Variant(x));
      const auto complex = outcome(code, Variant(std::complex<double>(x, 0.0)));
      // Message and kind must agree in any case, but the bits matter only where the call
      // succeeded.
      const bool same = real.second == complex.second && real.first.kind() == complex.first.kind() &&
                        (!real.second.empty() || bits(real.first) == bits(complex.first));
      // Only the first ten differences are printed, while the counter goes on, so the final check
      // still reports the full number.
      if (!same && ++differences <= 10) {
        ADD_FAILURE() << FunctionNameTable[code] << "(" << x << "): " << real.second << " vs " << complex.second;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Functions, FailuresCarryTheirMessages) {
  // The strings made by error are temporaries that last until the end of this whole call. Moving
  // the table into a variable of its own would leave its pointers dangling.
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
  // Between equal values the first one wins and keeps its written form, so max(2.0,2) prints 2.0.
  // IfThen evaluates both branches, hence the error from the 1/0 it does not choose.
  // FillArray(3,5,2) counts 5, 7, 9. SubArray counts from 1 and stops at the end of the list, so
  // asking for five elements from the second gives [20,30]; without a length it returns the bare
  // element.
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
  // Position 2 is just past the two arguments, so the child is appended. Position 5 would leave a
  // gap after the third argument and is refused.
  call->SetChild(2, ParseText("3"));
  EXPECT_EQ(call->DebugText(), "max[1,2,3]");
  EXPECT_EQ(errorOf([&] { call->SetChild(5, ParseText("1")); }), "Can not add expression at position 5");
  EXPECT_EQ(errorOf([&] { call->Child(3); }), "List index out of bounds (3)");
  // A call node can be built without arguments; the lack of one shows only when it is evaluated.
  EXPECT_EQ(errorOf([] { TKRVExprFunction(fcSin, {}).Evaluate(); }), "List index out of bounds (0)");
  EXPECT_TRUE(ParseText("sin x")->IsSelfDelimited());
  EXPECT_FALSE(ParseText("abs(1234)")->GroupingOK());
  EXPECT_EQ(InverseFunctionCode(fcCotgh), fcArcCotgh);
  // A function without an inverse in the table gets its own code back, so callers must compare the
  // result with the code they passed.
  EXPECT_EQ(InverseFunctionCode(fcAbs), fcAbs);
  // Going to the twin twice must lead back to the start, so an entry changed on one side only
  // fails here.
  for (int code = 0; code < kFunctionCount; ++code) {
    EXPECT_EQ(FunctionTwinTable[FunctionTwinTable[code]], code) << code;
  }
}

}  // namespace
}  // namespace krv
