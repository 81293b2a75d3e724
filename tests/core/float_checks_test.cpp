/*
 * Exercises the checks that turn floating-point faults and failed conversions into errors, and the
 * guard that holds rounding to nearest for a scope. errorOf runs a lambda and gives the message of
 * the error it raised, or an empty string when none came. The rounding mode is shared by
 * everything on the thread, so tests that change it set it back to nearest before they end. The
 * test of separate x87 and SSE modes is built only where SSE is available.
 */
#include "core/float_checks.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <stdexcept>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "support/error_of.h"

namespace krv {
namespace {

TEST(FloatChecks, FaultsBecomeErrorsWithoutTraps) {
  EXPECT_EQ(errorOf([] { CheckedDivide(1.0, 0.0); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { CheckedDivide(-1.0L, 0.0L); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { CheckedDivide(0.0, 0.0); }), "Invalid floating point operation");
  // The operands go along with the result so that a new infinity can be told from an inherited
  // one: 1e308 * 10 overflows from finite operands and is an error, while INFINITY + 1 is not.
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

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. That also decides the upper
// limit: 2147483647.5 would become 2147483648, one past INT_MAX.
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
  // Starting from a mode other than the default makes a missed restore visible.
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

#if defined(__SSE__)
// The SSE unit's rounding bits for an x87 mode (FE_* values sit three bits lower there).
unsigned SseBits(int mode) { return static_cast<unsigned>(mode) << 3; }
unsigned SseMode() { return _mm_getcsr() & 0x6000u; }
// fesetround goes first because it can set both units; the SSE bits are then overwritten alone.
void SetModes(int x87, int sse) {
  std::fesetround(x87);
  _mm_setcsr((_mm_getcsr() & ~0x6000u) | SseBits(sse));
}

// Whichever unit a caller left rounding otherwise, the guarded code rounds to nearest on
// both, and the modes after it are those the guard restores.
TEST(FloatChecks, GuardRoundsToNearestOnEveryUnit) {
  struct Case {
    const char* row;
    int x87, sse;            // as the caller left them
    int x87After, sseAfter;  // as left after the guard
  };
  // In the last two rows the units disagree on entry, and both end in the mode the x87 unit had.
  const Case cases[] = {
      {"both to nearest", FE_TONEAREST, FE_TONEAREST, FE_TONEAREST, FE_TONEAREST},
      {"both upward", FE_UPWARD, FE_UPWARD, FE_UPWARD, FE_UPWARD},
      {"both toward zero", FE_TOWARDZERO, FE_TOWARDZERO, FE_TOWARDZERO, FE_TOWARDZERO},
      {"SSE alone upward", FE_TONEAREST, FE_UPWARD, FE_TONEAREST, FE_TONEAREST},
      {"x87 alone downward", FE_DOWNWARD, FE_TONEAREST, FE_DOWNWARD, FE_DOWNWARD},
  };
  // volatile keeps the division at run time, where the current mode acts on it.
  volatile double one = 1, three = 3;
  SetModes(FE_TONEAREST, FE_TONEAREST);
  const double nearestThird = one / three;
  for (const Case& c : cases) {
    SetModes(c.x87, c.sse);
    {
      RoundToNearestGuard guard;
      EXPECT_EQ(std::fegetround(), FE_TONEAREST) << c.row;
      EXPECT_EQ(SseMode(), 0u) << c.row;
      EXPECT_EQ(one / three, nearestThird) << c.row;
    }
    EXPECT_EQ(std::fegetround(), c.x87After) << c.row;
    EXPECT_EQ(SseMode(), SseBits(c.sseAfter)) << c.row;
  }
  SetModes(FE_TONEAREST, FE_TONEAREST);
}
#endif

}  // namespace
}  // namespace krv
