#include "core/float_checks.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "support/error_of.h"

namespace krv {
namespace {

TEST(FloatChecks, FaultsBecomeErrorsWithoutTraps) {
  EXPECT_EQ(errorOf([] { CheckedDivide(1.0, 0.0); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { CheckedDivide(-1.0L, 0.0L); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { CheckedDivide(0.0, 0.0); }), "Invalid floating point operation");
  EXPECT_EQ(errorOf([] { CheckFloatResult(1e308 * 10, {1e308, 10.0}); }), "Floating point overflow");
  EXPECT_EQ(errorOf([] { CheckFloatResult(std::sqrt(-1.0), {-1.0}); }), "Invalid floating point operation");
  EXPECT_EQ(errorOf([] { CheckFloatResult(INFINITY - INFINITY, {INFINITY}); }), "Invalid floating point operation");
  EXPECT_EQ(errorOf([] { CheckFloatResult(INFINITY + 1, {INFINITY, 1.0}); }), "");  // brought in
  EXPECT_EQ(errorOf([] { CheckComparable(NAN, 1.0); }), "Invalid floating point operation");
  EXPECT_EQ(errorOf([] { CheckedIntDiv(5, 0); }), "Division by zero");
  EXPECT_EQ(errorOf([] { CheckedIntMod(5, 0); }), "Division by zero");
  EXPECT_EQ(CheckedIntDiv(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(fegetexcept(), 0) << "no floating-point trap may be enabled";
}

TEST(FloatChecks, WholeNumberConversions) {
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(3.5), 4);
  EXPECT_EQ(RoundToInt32(-2.5), -2);
  EXPECT_EQ(RoundToInt32(2147483647.4), INT_MAX);
  EXPECT_EQ(errorOf([] { RoundToInt32(2147483647.5); }), "Range check error");
  EXPECT_EQ(errorOf([] { RoundToInt32(NAN); }), "Invalid floating point operation");
  EXPECT_EQ(TruncToInt64(-7.9), -7);
  EXPECT_EQ(errorOf([] { TruncToInt64(1e19); }), "Invalid floating point operation");
}

TEST(FloatChecks, GuardRestoresTheRoundingModeOnError) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  try {
    RoundToNearestGuard guard;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    CheckedDivide(1.0, 0.0);
  } catch (const FloatError&) {
  }
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
}

}  // namespace
}  // namespace krv
