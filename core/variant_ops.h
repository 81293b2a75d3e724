#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/float_checks.h"
#include "core/variant.h"

namespace krv {

// Arithmetic and comparison of tagged values.
//
// Plain kinds (empty, integer, double, boolean, text):
// - + - * of two whole kinds (integer, boolean, empty) stay a 64-bit integer; a result
//   beyond 64 bits becomes a double. Any real operand makes the result a double.
// - / is always real division. div and mod work on 64-bit integers (reals rounded,
//   halves to even); mod takes the sign of the dividend; a zero divisor raises
//   "Division by zero".
// - text + text (or empty) concatenates; otherwise a text meets a number by conversion
//   ("2" + 3 is 5; "a" + 3 raises the conversion error).
// - and, or, not: logical when an operand is a boolean (or both are texts), bitwise on
//   64-bit integers otherwise.
// - Comparisons: integers exactly; when a real takes part, equal within 1e-8 times the
//   smaller magnitude (exactly when either is 0), otherwise ordered by value; texts by
//   their characters, case-sensitively; null equals only null and orders below the rest.
// - Null in arithmetic gives null. An array in any operation is an invalid operation
//   (operators apply themselves element by element above this level).
// - Floating-point faults raise FloatError (core/float_checks.h).
//
// Custom kinds (complex, formatted number, ordered pair) bring their own hooks. When a
// custom kind takes part, the left operand's kind is asked to promote the right operand
// (RightPromotion); when it cannot (or the left is not custom), the right operand's kind
// is asked to promote the left one (LeftPromotion); when neither can, the operation is
// invalid. A custom kind never promotes a value of another custom kind, except that the
// complex kind takes any number, a formatted number included. So a formatted number and a
// complex number combine as complex numbers, while an ordered pair times a formatted number
// (a number literal) is an invalid operation: only a plain real scales a pair.

enum class VarOp { Add, Subtract, Multiply, Divide, IntDivide, Modulus, And, Or, Compare };
enum class VarCompareOp { EQ, NE, LT, LE, GT, GE };
enum class VarUnaryOp { Negate, Not };

Variant VarBinaryOp(VarOp op, const Variant& left, const Variant& right);
bool VarCompare(VarCompareOp op, const Variant& left, const Variant& right);
Variant VarUnary(VarUnaryOp op, const Variant& operand);

inline Variant VarAdd(const Variant& l, const Variant& r) { return VarBinaryOp(VarOp::Add, l, r); }
inline Variant VarSubtract(const Variant& l, const Variant& r) { return VarBinaryOp(VarOp::Subtract, l, r); }
inline Variant VarMultiply(const Variant& l, const Variant& r) { return VarBinaryOp(VarOp::Multiply, l, r); }
inline Variant VarDivide(const Variant& l, const Variant& r) { return VarBinaryOp(VarOp::Divide, l, r); }
inline bool VarEquals(const Variant& l, const Variant& r) { return VarCompare(VarCompareOp::EQ, l, r); }

// base ^ exponent, principal value. A positive real base or a whole exponent gives the
// real power; 0^0 = 1, 0^y = 0 when the real part of y is positive, any other power of 0
// raises the division-by-zero error; otherwise the complex power.
Variant VarPower(const Variant& base, const Variant& exponent);

// The operations on two real numbers (doubles or formatted numbers, which take part by
// their numbers alone), for evaluating arithmetic without making values: what
// VarBinaryOp gives them for + - * / (op is one of these four), and what VarPower gives
// them when the power is real and the base is not 0 (false otherwise). A result flag
// and an out value rather than an optional, which costs a stalled reload per call.
inline double VarRealArithmetic(VarOp op, double a, double b) {
  double result = 0;
  switch (op) {
    case VarOp::Add: result = a + b; break;
    case VarOp::Subtract: result = a - b; break;
    case VarOp::Multiply: result = a * b; break;
    default:
      if (b == 0) return CheckedDivide(a, b);
      result = a / b;
  }
  // A finite result is never a fault: only the rare others take the full check.
  return std::isfinite(result) ? result : CheckFloatResult(result, {a, b});
}
// Whether x * x is exact in doubles (x has at most 26 significant bits and the square
// stays in the normal range).
inline bool SquareIsExact(double x) {
  // At most 26 significant bits (the low 27 of the 52 stored are clear) and a magnitude
  // between 2^-500 and 2^500, so the square neither rounds nor leaves the normal range.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  return (bits & ((std::uint64_t{1} << 27) - 1)) == 0 && exponent > -500 && exponent < 500;
}
// Whether x * x, in `square`, is the very number pow(x, 2) gives. pow errs by less than
// half a unit in the last place and a little (0.52 ulp), so it gives the rounded product
// of every exact square, and of every square whose rounding moved it by at most 0.4 of a
// unit: the product's rounding error is found exactly (Dekker's split of x into two
// halves of 26 bits) and compared. Nearer a halfway point the last bit of pow can differ
// from the product's, and the square is left to pow.
inline bool SquareIsWhatPowGives(double x, double& square) {
  square = x * x;
  if (SquareIsExact(x)) return true;
  const int exponent = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FF) - 1023;
  if (exponent <= -500 || exponent >= 500) return false;
  const double split = 134217729.0 * x;  // 2^27 + 1
  const double high = split - (split - x);
  const double low = x - high;
  const double error = ((high * high - square) + 2 * high * low) + low * low;
  const double unit = std::bit_cast<double>(std::bit_cast<std::uint64_t>(square) & 0x7FF0000000000000) * 0x1p-52;
  return std::fabs(error) <= 0.4 * unit;
}
// a * b as the rounded product and its rounding error, which together hold the product
// exactly (Dekker's split of each into two halves of 26 bits), for numbers whose product
// and error stay in the normal range.
inline void ExactProduct(double a, double b, double& product, double& error) {
  product = a * b;
  const double splitA = 134217729.0 * a;  // 2^27 + 1
  const double highA = splitA - (splitA - a);
  const double lowA = a - highA;
  const double splitB = 134217729.0 * b;
  const double highB = splitB - (splitB - b);
  const double lowB = b - highB;
  error = ((highA * highB - product) + highA * lowB + lowA * highB) + lowA * lowB;
}
// The exact power head + tail (the tail a few units of the head's last place at most,
// itself off by far less than a unit) rounded, in `power`, and whether that is the very
// number pow gives: it is when the rounding moved the power by at most 0.4 of the
// spacing of numbers below it, as for squares.
inline bool RoundedPowerIsWhatPowGives(double head, double tail, double& power) {
  power = head + tail;
  const double moved = (head - power) + tail;
  const auto bits = std::bit_cast<std::uint64_t>(power);
  double spacing = std::bit_cast<double>(bits & 0x7FF0000000000000) * 0x1p-52;
  if ((bits & 0x000FFFFFFFFFFFFF) == 0) spacing *= 0.5;  // a power of two: the numbers below lie closer
  return std::fabs(moved) <= 0.4 * spacing;
}
// Whether x^3 or x^4 (`exponent`), multiplied, is the very number pow gives, in `power`:
// x * x with its rounding error, times x or squared, the rounding errors of each product
// summed. Magnitudes of x between 2^-220 and 2^220 only, so that no product nor error
// leaves the normal range.
inline bool SmallPowerIsWhatPowGives(double x, int exponent, double& power) {
  const int magnitude = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FF) - 1023;
  if (magnitude <= -220 || magnitude >= 220) return false;
  double square = 0;
  double squareError = 0;
  ExactProduct(x, x, square, squareError);
  double head = 0;
  double headError = 0;
  if (exponent == 3) {
    ExactProduct(square, x, head, headError);
    return RoundedPowerIsWhatPowGives(head, headError + squareError * x, power);
  }
  // (s + e)^2 = s^2 + 2se + e^2
  ExactProduct(square, square, head, headError);
  return RoundedPowerIsWhatPowGives(head, headError + (2 * square + squareError) * squareError, power);
}
// VarRealPower of every power but a square, cube or fourth power that multiplying gives
// as pow does (SquareIsWhatPowGives, SmallPowerIsWhatPowGives).
bool VarRealPowerByPow(double base, double exponent, double& power);
inline bool VarRealPower(double base, double exponent, double& power) {
  if (exponent == 2 && SquareIsWhatPowGives(base, power)) return true;
  if ((exponent == 3 || exponent == 4) && SmallPowerIsWhatPowGives(base, static_cast<int>(exponent), power)) return true;
  return VarRealPowerByPow(base, exponent, power);
}

// The value as operators and functions leave it: a complex number whose imaginary part
// is within max(1e-9 * |real part|, 1e-9) of zero becomes the real number of its real
// part; every other value is returned unchanged.
void SimplifyComplex(Variant& complexValue);
inline Variant VarSimplify(Variant value) {
  if (value.kind() == VarKind::Complex) SimplifyComplex(value);
  return value;
}

// The operation hooks of a custom kind.
class CustomVariantType {
 public:
  virtual ~CustomVariantType() = default;

  // `left` (of another kind) stands left of a value of this kind in `op`: false when this
  // kind cannot take it, else true with the value it takes part as in `promoted`.
  virtual bool LeftPromotion(const Variant& left, VarOp op, Variant& promoted) const = 0;
  // The same for a `right` operand of another kind.
  virtual bool RightPromotion(const Variant& right, VarOp op, Variant& promoted) const = 0;
  // Whether BinaryOp and Compare read an operand of another kind as it is, so that it
  // needs no promotion: asked before either promotion.
  virtual bool TakesAsIs(const Variant&) const { return false; }
  // After promotion: at least one operand is of this kind.
  virtual Variant BinaryOp(VarOp op, const Variant& left, const Variant& right) const = 0;
  virtual Variant UnaryOp(VarUnaryOp op, const Variant& operand) const = 0;
  virtual bool Compare(VarCompareOp op, const Variant& left, const Variant& right) const = 0;
};

// The left promotion of formatted numbers and ordered pairs: a text on the left of + or of
// a comparison stays a text, a value of another custom kind is refused, any other value
// is converted by `cast`.
bool PromoteLeftKeepingText(const Variant& left, VarOp op, Variant& promoted, Variant (*cast)(const Variant&));

// The hooks of a value's kind; nullptr for the plain kinds.
const CustomVariantType* CustomTypeOf(const Variant& value);
// The three custom kinds' hooks: TKRVVariantType (formatted numbers),
// TKRVOrderedPairVariantType and the complex kind.
const CustomVariantType& FormattedVariantType();
const CustomVariantType& OrderedPairVariantType();
const CustomVariantType& ComplexVariantType();

// -1, 0 or 1: a and b are equal when they differ by at most relativeTolerance times the
// smaller magnitude (exactly equal when either is 0 or infinite), else ordered by value.
// NaN raises the invalid-operation error.
int CompareReals(double a, double b, double relativeTolerance);
// -1, 0 or 1: texts ordered by their characters, case-sensitively.
int CompareTexts(const QString& a, const QString& b);
// Whether an order (-1, 0, 1) satisfies the comparison.
bool OrderSatisfies(VarCompareOp op, int order);

}  // namespace krv
