/*
 * Checks the arithmetic, conversions, comparisons, powers and copying of Variant values. Ordinary
 * cases sit in tables or single lines, with faults checked by the message errorOf returns. The
 * power tests work differently: they build large sets of doubles from fixed seeds and demand that
 * the multiplied shortcuts for squares, cubes and fourth powers give the same bits as pow. There
 * SquareIsExact and SmallPowerIsWhatPowGives tell which numbers may take the shortcut,
 * VarRealPowerByPow supplies the reference, and VarPower is what must agree with it.
 */
#include "core/variant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "core/float_checks.h"
#include "core/variant_ops.h"
#include "support/error_of.h"

namespace krv {
namespace {

// The message of the error `action` throws, or "" when it throws none.

TEST(Variant, ArithmeticOnPlainKinds) {
  struct Case {
    const char* name;
    VarOp op;
    Variant left, right;
    VarKind kind;
    double value;
  } cases[] = {
      {"int + int stays integer", VarOp::Add, 2, 3, VarKind::Int64, 5},
      {"int * int stays integer", VarOp::Multiply, 4, -3, VarKind::Int64, -12},
      {"overflow becomes real", VarOp::Add, Variant(INT64_MAX), 1, VarKind::Double, 9223372036854775808.0},
      {"/ is always real", VarOp::Divide, 7, 2, VarKind::Double, 3.5},
      {"real operand makes a real", VarOp::Subtract, 5, 0.5, VarKind::Double, 4.5},
      {"numeric text converts", VarOp::Add, "2", 3, VarKind::Double, 5},
      {"true is -1", VarOp::Add, true, 1, VarKind::Int64, 0},
      {"empty is 0", VarOp::Add, Variant(), 4, VarKind::Int64, 4},
      {"div truncates", VarOp::IntDivide, -7, 2, VarKind::Int64, -3},
      {"div rounds reals half to even first", VarOp::IntDivide, 7.5, 2, VarKind::Int64, 4},
      {"mod takes the dividend's sign", VarOp::Modulus, -7, 2, VarKind::Int64, -1},
      {"and of integers is bitwise", VarOp::And, 6, 3, VarKind::Int64, 2},
      {"or of integers is bitwise", VarOp::Or, 4, 1, VarKind::Int64, 5},
  };
  for (const Case& c : cases) {
    const Variant result = VarBinaryOp(c.op, c.left, c.right);
    EXPECT_EQ(result.kind(), c.kind) << c.name;
    EXPECT_EQ(result.toDouble(), c.value) << c.name;
  }
}

TEST(Variant, TextsAndBooleans) {
  EXPECT_EQ(VarAdd("a", "b").asString(), "ab");
  EXPECT_EQ(VarAdd("a", Variant()).asString(), "a");
  // One text and one number means addition, not joining, so the text has to convert to a number.
  EXPECT_EQ(errorOf([] { VarAdd("a", 3); }), "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(VarBinaryOp(VarOp::And, true, false).asBool(), false);
  EXPECT_EQ(VarBinaryOp(VarOp::Or, "True", "false").asBool(), true);
  EXPECT_EQ(VarUnary(VarUnaryOp::Not, true).asBool(), false);
  // On an integer Not flips the bits, and 0 with all bits set is -1.
  EXPECT_EQ(VarUnary(VarUnaryOp::Not, 0).asInt64(), -1);
  EXPECT_EQ(Variant(true).toText(), "True");
  EXPECT_EQ(Variant(false).toDouble(), 0);
  EXPECT_EQ(Variant("false").toBool(), false);
  EXPECT_EQ(Variant(2.5).toText(), "2.5");
  // Halves round to the even neighbour: 2.5 goes down to 2, 3.5 up to 4.
  EXPECT_EQ(Variant(2.5).toInt64(), 2);
  EXPECT_EQ(Variant(3.5).toInt32(), 4);
  // 3e9 is above the 32-bit limit of 2147483647. Only the start of the message is pinned here, not
  // the type names.
  EXPECT_TRUE(errorOf([] { Variant(3e9).toInt32(); }).find("Could not convert") != std::string::npos);
  EXPECT_TRUE(errorOf([] { Variant("x").toBool(); }).find("Could not convert") != std::string::npos);
}

TEST(Variant, NullArraysAndInvalidOperations) {
  // Null passes through arithmetic instead of counting as 0, which is what an empty Variant does.
  EXPECT_TRUE(VarAdd(Variant::Null(), 1).isNull());
  EXPECT_EQ(errorOf([] { Variant::Null().toText(); }), "Could not convert variant of type (Null) into type (String)");
  EXPECT_TRUE(VarEquals(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(VarEquals(Variant::Null(), 0));
  const Variant list(VariantArray{1, 2});
  // The same array is refused in two ways: an operator reports an invalid operation, a conversion
  // names both types.
  EXPECT_EQ(errorOf([&] { VarAdd(list, 1); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { list.toText(); }), "Could not convert variant of type (Array Variant) into type (String)");
}

TEST(Variant, Comparisons) {
  // At 1e9 the tolerance is 1e9 * 1e-8 = 10, so a gap of 5 is equal and one of 50 is not.
  // INT64_MAX and INT64_MAX - 1 would both turn into 2^63 as doubles, so only an integer
  // comparison tells them apart.
  struct Case {
    Variant left, right;
    VarCompareOp op;
    bool result;
  } cases[] = {
      {1e9, 1e9 + 5, VarCompareOp::EQ, true},       // within 1e-8 of the smaller magnitude
      {1e9, 1e9 + 50, VarCompareOp::EQ, false},
      {1e9, 1e9 + 50, VarCompareOp::LT, true},
      {0.0, 1e-20, VarCompareOp::EQ, false},        // exact when one side is 0
      {Variant(INT64_MAX), Variant(INT64_MAX - 1), VarCompareOp::GT, true},  // integers exactly
      {3, 3.0, VarCompareOp::EQ, true},
      {"2", 2, VarCompareOp::EQ, true},
      {"abc", "abd", VarCompareOp::LT, true},
      {"A", "a", VarCompareOp::EQ, false},
      {true, "TRUE", VarCompareOp::EQ, true},
      {Variant::Null(), 0, VarCompareOp::LT, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarCompare(c.op, c.left, c.right), c.result) << c.left.toText().toStdString();
  }
  EXPECT_EQ(errorOf([] { VarEquals("a", 1); }), "Could not convert variant of type (String) into type (Double)");
  // A NaN raises an error instead of comparing as unequal.
  EXPECT_EQ(errorOf([] { VarEquals(NAN, 1.0); }), "Invalid floating point operation");
}

TEST(Variant, FloatingPointFaultsRaise) {
  // A nonzero number over zero and zero over zero are different faults with different messages,
  // and integer division by zero has a third.
  EXPECT_EQ(errorOf([] { VarDivide(1.0, 0); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { VarDivide(0, 0); }), "Invalid floating point operation");
  EXPECT_EQ(errorOf([] { VarMultiply(1e308, 10); }), "Floating point overflow");
  EXPECT_EQ(errorOf([] { VarBinaryOp(VarOp::IntDivide, 5, 0); }), "Division by zero");
  // The negated value, 2^63, doesn't fit 64 bits, yet no error may come: an empty message means
  // nothing was thrown.
  EXPECT_EQ(errorOf([] { VarUnary(VarUnaryOp::Negate, Variant(INT64_MIN)); }), "");
  EXPECT_EQ(VarAdd(INFINITY, 1.0).toDouble(), INFINITY);  // an infinity operand is no fault
}

TEST(Variant, PowersArePrincipalValues) {
  EXPECT_DOUBLE_EQ(VarPower(2, 0.5).asDouble(), std::sqrt(2.0));
  EXPECT_EQ(VarPower(4, 0.5).asDouble(), 2.0);
  // A negative base with a whole exponent stays real; a fractional exponent leads to a complex
  // result, as below.
  EXPECT_EQ(VarPower(-2, 3).asDouble(), -8.0);
  EXPECT_EQ(VarPower(0, 0).asDouble(), 1.0);
  EXPECT_EQ(VarPower(0, 2).asDouble(), 0.0);
  EXPECT_EQ(errorOf([] { VarPower(0, -1); }), "Floating point division by zero");
  EXPECT_EQ(errorOf([] { VarPower(10, 400); }), "Floating point overflow");

  // The principal cube root of -8 is 2 * (cos 60° + i sin 60°) = 1 + 1.732i, not the real root -2.
  const Variant cubeRoot = VarSimplify(VarPower(-8, 1.0 / 3));
  ASSERT_EQ(cubeRoot.kind(), VarKind::Complex);
  EXPECT_NEAR(cubeRoot.asComplex().real(), 1.0, 1e-12);
  EXPECT_NEAR(cubeRoot.asComplex().imag(), std::sqrt(3.0), 1e-12);
  const Variant complexPower = VarSimplify(VarPower(std::complex<double>(0, 1), 2));
  ASSERT_EQ(complexPower.kind(), VarKind::Double);  // i^2 = -1 as a plain real
  EXPECT_EQ(complexPower.asDouble(), -1.0);
}

// A square that doubles hold exactly is multiplied rather than raised by pow: pow must
// give those very bits, and the exactness test must admit no square that rounds.
TEST(Variant, ExactSquaresAreWhatPowGives) {
  // A fixed seed makes a failure repeatable.
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::uint64_t> significand(0, (std::uint64_t{1} << 25) - 1);
  std::uniform_int_distribution<int> exponent(-499, 499);
  // Hand-picked edges. 1 + 2^-26 must be refused further down although its square, 1 + 2^-25 +
  // 2^-52, fits a double: the exactness test may be too strict, but not too lax.
  std::vector<double> bases = {1.5, -1.5, 0.25, 3.0, 1e-100, 1.0 / 3, std::ldexp(1.0, -499), std::ldexp(1.0, -500),
                               std::ldexp(1.0, 499), std::ldexp(1.0, 500), 1 + std::ldexp(1.0, -25),
                               1 + std::ldexp(1.0, -26), std::nextafter(1.0, 2.0), DBL_MIN, DBL_MAX, 0.1};
  for (int i = 0; i < 2000000; ++i) {
    // Setting bit 25 gives a 26-bit integer, whose square has at most 52 bits and so fits the 53
    // of a double. The scaling puts x between 2^-499 and 2^500, so the square neither overflows
    // nor loses bits near zero.
    const double x = std::ldexp(static_cast<double>(significand(random) | (std::uint64_t{1} << 25)), exponent(random) - 25);
    bases.push_back((random() & 1) ? x : -x);
  }
  int exact = 0;
  for (const double x : bases) {
    if (!SquareIsExact(x)) continue;
    ++exact;
    // fma rounds only once, so it returns the rounding error of x * x, which is 0 just when the
    // product is exact.
    ASSERT_EQ(std::fma(x, x, -(x * x)), 0.0) << x;  // the product does not round
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::pow(x, 2.0)), std::bit_cast<std::uint64_t>(x * x)) << x;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(VarPower(x, 2).asDouble()), std::bit_cast<std::uint64_t>(x * x)) << x;
  }
  // All two million random bases must qualify, plus some of the hand-picked ones; a stricter
  // SquareIsExact would fail here.
  EXPECT_GT(exact, 2000000);
  for (const double x : {1 + std::ldexp(1.0, -26), std::nextafter(1.0, 2.0), std::ldexp(1.0, 500), DBL_MIN, 0.1, 1.0 / 3})
    EXPECT_FALSE(SquareIsExact(x)) << x;
}

// Every square is the very number pow gives, also those multiplied: numbers of every
// size, squares that round to a halfway point (odd 27-bit integers) and squares that
// round next to one.
TEST(Variant, SquaresAreWhatPowGives) {
  std::mt19937_64 random(5);
  std::vector<double> bases = {0.1, 1.0 / 3, std::sin(1.5), std::cos(1.5), 1.125, DBL_MIN, DBL_MAX, -DBL_MAX,
                               std::ldexp(1.0, -500), std::ldexp(1.0, 500), std::ldexp(0x1.6a09ee4p+26, -60),
                               0x1.7cd3a440002d6p+52, 0x1.05ebc7bfffcebp+52, 0x1.fc723465e4b17p+290};
  for (int i = 0; i < 1000000; ++i) {
    // Random bits reach every exponent, and also NaN and infinity, which the loop below skips.
    bases.push_back(std::bit_cast<double>(random()));
    // The top 53 bits scaled by 2^-53 lie in [0, 1), spread here over [-100, 100).
    bases.push_back(std::ldexp(static_cast<double>(random() >> 11), -53) * 200 - 100);
    // 26 random bits with bit 26 and bit 0 set make an odd 27-bit integer. Its square is odd; when
    // it has 54 bits it lies midway between two doubles.
    const std::uint64_t odd27 = ((random() >> 38) | (std::uint64_t{1} << 26)) | 1;
    bases.push_back(static_cast<double>(odd27));
    // The same integer moved up by 26 bits and shifted by up to 1000 either way, so its square
    // falls close to a halfway point without sitting on it.
    bases.push_back(std::ldexp(static_cast<double>(odd27), 26) + static_cast<double>(random() % 2001) - 1000);
  }
  for (const double x : bases) {
    if (!std::isfinite(x) || x == 0) continue;
    double power = 0;
    try {
      // The reference result, taken from pow without the shortcut that VarPower may use.
      VarRealPowerByPow(x, 2, power);
    } catch (const KrvError&) {
      continue;  // an overflow or underflow, raised alike
    }
    ASSERT_EQ(std::bit_cast<std::uint64_t>(VarPower(x, 2).asDouble()), std::bit_cast<std::uint64_t>(power)) << x;
  }
}

// Cubes and fourth powers are multiplied only where the product is the very number pow
// gives: numbers of every size, integers whose power lies on a halfway point (odd n with
// n^3 or n^4 of 54 bits) and next to one, and powers next to a power of two. Most of those
// in range are multiplied, no halfway point is.
TEST(Variant, CubesAndFourthPowersAreWhatPowGives) {
  struct Power {
    int exponent;
    std::uint64_t firstOddHalfway;  // odd n from here on have a power of 54 bits
    std::uint64_t lastOddHalfway;
  };
  // n^3 passes 2^53 near 208063.8 and reaches 2^54 at 262144; n^4 does so near 9742 and 11585.2.
  // The limits are the first and last odd n between.
  const Power powers[] = {{3, 208065, 262143}, {4, 9743, 11585}};
  for (const Power& p : powers) {
    SCOPED_TRACE(p.exponent);
    std::mt19937_64 random(7);
    const double rootOfTwo = std::pow(2.0, 1.0 / p.exponent);
    std::vector<double> bases = {0.1, 1.0 / 3, 1.5, -1.5, std::sin(1.5), DBL_MIN, DBL_MAX, -DBL_MAX, 0.0,
                                 std::ldexp(1.0, -219), std::ldexp(1.0, -220), std::ldexp(1.0, 219),
                                 std::ldexp(1.0, 220)};
    double near = rootOfTwo;
    // Steps 64 doubles below the root; the next loop then adds 128 neighbours, so the powers fall
    // on both sides of 2, where the spacing of doubles changes.
    for (int i = 0; i < 64; ++i) near = std::nextafter(near, 0.0);
    for (int i = 0; i < 128; ++i) bases.push_back(near = std::nextafter(near, 2.0));
    for (std::uint64_t n = p.firstOddHalfway; n <= p.lastOddHalfway; n += 2) {
      bases.push_back(static_cast<double>(n));
      bases.push_back(-static_cast<double>(n));
    }
    for (int i = 0; i < 500000; ++i) {
      bases.push_back(std::bit_cast<double>(random()));
      bases.push_back(std::ldexp(static_cast<double>(random() >> 11), -53) * 200 - 100);
      // An even step from an odd start keeps the number odd and within the halfway range.
      const std::uint64_t odd = p.firstOddHalfway + 2 * (random() % ((p.lastOddHalfway - p.firstOddHalfway) / 2));
      bases.push_back(std::ldexp(static_cast<double>(odd), 30) + static_cast<double>(random() % 2001) - 1000);
    }
    int multiplied = 0;
    int halfway = 0;
    for (const double x : bases) {
      if (!std::isfinite(x)) continue;
      double power = 0;
      // True means the shortcut vouches for its product, which must then match pow bit for bit;
      // otherwise the number is left to pow.
      if (SmallPowerIsWhatPowGives(x, p.exponent, power)) {
        ++multiplied;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(std::pow(x, static_cast<double>(p.exponent))),
                  std::bit_cast<std::uint64_t>(power)) << x;
      } else if (std::fabs(x) >= p.firstOddHalfway && std::fabs(x) <= p.lastOddHalfway && x == std::trunc(x)) {
        ++halfway;
      }
      double byPow = 0;
      try {
        if (!VarRealPowerByPow(x, p.exponent, byPow)) continue;  // 0 is left to the caller
      } catch (const KrvError&) {
        continue;  // an overflow or underflow, raised alike
      }
      ASSERT_EQ(std::bit_cast<std::uint64_t>(VarPower(x, p.exponent).asDouble()), std::bit_cast<std::uint64_t>(byPow))
          << x;
    }
    // This floor keeps the shortcut from passing the test by refusing nearly everything.
    EXPECT_GT(multiplied, 850000);  // of the 1.5 million, about 1.1 million lie in range
    // Both signs of every odd n: for cubes (262143 - 208065) + 2 = 54080 numbers.
    EXPECT_EQ(halfway, static_cast<int>(p.lastOddHalfway - p.firstOddHalfway) + 2);  // every halfway point to pow
  }
}

TEST(Variant, ComplexValues) {
  // An imaginary part is dropped when tiny beside the real part: 1e-4 against 1e6 is a ratio of
  // 1e-10, while 1e-3 against 2 is kept.
  EXPECT_EQ(VarSimplify(std::complex<double>(2, 1e-12)).kind(), VarKind::Double);
  EXPECT_EQ(VarSimplify(std::complex<double>(2, 1e-3)).kind(), VarKind::Complex);
  EXPECT_EQ(VarSimplify(std::complex<double>(1e6, 1e-4)).kind(), VarKind::Double);  // relative to |re|
  const Variant c(std::complex<double>(1, 2));
  // (1 + 2i)^2 = 1 - 4 + 4i.
  EXPECT_EQ(VarMultiply(c, c).asComplex(), std::complex<double>(-3, 4));
  EXPECT_EQ(VarAdd("z=", c).asString(), "z=1+2i");
  EXPECT_EQ(Variant(std::complex<double>(0, -2)).toText(), "-2i");
  EXPECT_EQ(Variant(std::complex<double>(0.5, -1.5)).toText(), "0.5-1.5i");
  EXPECT_TRUE(VarEquals(c, std::complex<double>(1, 2)));
  // Complex numbers can be equal but have no order.
  EXPECT_EQ(errorOf([&] { VarCompare(VarCompareOp::LT, c, c); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { VarDivide(c, 0); }), "Floating point division by zero");
  EXPECT_TRUE(errorOf([&] { c.toDouble(); }).find("Could not convert") != std::string::npos);
}

// Where the characters are stored; the same address shows that two variants share one buffer,
// which equal texts would not.
const QChar* textData(const Variant& value) { return value.asString().constData(); }

TEST(Variant, CopiesShareTextsAndArrays) {
  const Variant text(QString::fromUtf8("some text"));
  const Variant textCopy(text);
  EXPECT_EQ(textData(textCopy), textData(text));

  Variant list(VariantArray{1, 2});
  const Variant listCopy = list;
  EXPECT_EQ(&listCopy.asArray(), &list.asArray());
  list.mutableArray()[0] = 9;  // copy on write: the copy keeps its items
  EXPECT_EQ(listCopy.asArray()[0].asInt64(), 1);
  EXPECT_EQ(list.asArray()[0].asInt64(), 9);
}

}  // namespace
}  // namespace krv
