/*
 * Computes arithmetic, comparisons and powers of tagged values. VarBinaryOp, VarCompare and
 * VarUnary sort out arrays and nulls, then send plain kinds to the plain helpers; if a custom kind
 * takes part, its hooks do the work, and for two operands promote picks the kind and converts the
 * other operand where needed. The plain helpers do not check for arrays themselves, so they must
 * be called after those tests. A plain comparison is reduced to an order of -1, 0 or 1, which
 * OrderSatisfies tests against the operator.
 */
#include "core/variant_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/complex_variant.h"
#include "core/float_checks.h"
#include "core/formatted_number.h"
#include "core/ordered_pair.h"
#include "core/real_comparison.h"

namespace krv {

namespace {
constexpr double kRealTolerance = 1e-8;

// Empty and booleans count as the integers 0 and -1, so True + True is the integer -2.
bool isWhole(const Variant& v) {
  const VarKind k = v.kind();
  return k == VarKind::Int64 || k == VarKind::Boolean || k == VarKind::Empty;
}

bool isTextLike(const Variant& v) { return v.isString() || v.isEmpty(); }

// A real or a formatted number: both take part in arithmetic by their number alone.
bool isRealNumber(const Variant& v) {
  const VarKind k = v.kind();
  return k == VarKind::Double || k == VarKind::Formatted;
}

// The four operations that the plain kinds and the formatted number compute alike on two
// real numbers.
bool isRealArithmetic(VarOp op) {
  return op == VarOp::Add || op == VarOp::Subtract || op == VarOp::Multiply || op == VarOp::Divide;
}

// A number as a complex one; reals and formatted numbers without the general conversion.
std::complex<double> complexOf(const Variant& v) {
  return isRealNumber(v) ? std::complex<double>(v.toDouble(), 0.0) : v.toComplex();
}

// Takes only Add, Subtract and Multiply; another operation would leave the result at 0. A text is
// not whole, so "2" + 3 gives the real 5.
Variant wholeOrReal(VarOp op, const Variant& l, const Variant& r) {
  if (isWhole(l) && isWhole(r)) {
    const std::int64_t a = l.toInt64();
    const std::int64_t b = r.toInt64();
    std::int64_t result = 0;
    bool overflow = false;
    if (op == VarOp::Add) overflow = __builtin_add_overflow(a, b, &result);
    if (op == VarOp::Subtract) overflow = __builtin_sub_overflow(a, b, &result);
    if (op == VarOp::Multiply) overflow = __builtin_mul_overflow(a, b, &result);
    // On overflow the result is worked out again in doubles: 9223372036854775807 + 1 gives the
    // real 9223372036854775808.
    if (!overflow) return result;
  }
  const double a = l.toDouble();
  const double b = r.toDouble();
  double result = 0;
  if (op == VarOp::Add) result = a + b;
  if (op == VarOp::Subtract) result = a - b;
  if (op == VarOp::Multiply) result = a * b;
  return CheckFloatResult(result, {a, b});
}

Variant plainBinary(VarOp op, const Variant& l, const Variant& r) {
  switch (op) {
    case VarOp::And:
    case VarOp::Or:
      // A boolean on either side makes the operation logical: True and 2 is True. A number with a
      // text is bitwise, so "6" and 3 gives 2. Both sides are converted before they are combined,
      // so a right operand that cannot be converted raises even when the left one settles the
      // answer.
      if (l.kind() == VarKind::Boolean || r.kind() == VarKind::Boolean || (l.isString() && r.isString())) {
        const bool a = l.toBool();
        const bool b = r.toBool();
        return op == VarOp::And ? (a && b) : (a || b);
      } else {
        const std::int64_t a = l.toInt64();
        const std::int64_t b = r.toInt64();
        return op == VarOp::And ? (a & b) : (a | b);
      }
    case VarOp::Add:
      // "1" + "2" gives "12". Two empties hold no text and add up to the integer 0; a text and a
      // boolean are added as numbers, so "2" + True is 1.
      if ((l.isString() || r.isString()) && isTextLike(l) && isTextLike(r)) return l.toText() + r.toText();
      return wholeOrReal(op, l, r);
    case VarOp::Subtract:
    case VarOp::Multiply: return wholeOrReal(op, l, r);
    case VarOp::Divide: return CheckedDivide(l.toDouble(), r.toDouble());
    // Each operand is rounded before dividing: 7.5 div 2 becomes 8 div 2.
    case VarOp::IntDivide: return CheckedIntDiv(l.toInt64(), r.toInt64());
    case VarOp::Modulus: return CheckedIntMod(l.toInt64(), r.toInt64());
    case VarOp::Compare: break;
  }
  RaiseInvalidVariantOperation();
}

int plainOrder(const Variant& l, const Variant& r) {
  if (l.isNull() || r.isNull()) return l.isNull() == r.isNull() ? 0 : (l.isNull() ? -1 : 1);
  if (isTextLike(l) && isTextLike(r)) return CompareTexts(l.toText(), r.toText());
  const bool boolAndText = (l.kind() == VarKind::Boolean && r.isString()) ||
                           (r.kind() == VarKind::Boolean && l.isString());
  // Right minus left, since True is -1 as a number and so orders below False, as it does between
  // two booleans.
  if (boolAndText) return static_cast<int>(r.toBool()) - static_cast<int>(l.toBool());
  // Kept apart from the real comparison, whose tolerance would make 1000000000 and 1000000001
  // equal.
  if (isWhole(l) && isWhole(r)) {
    const std::int64_t a = l.toInt64();
    const std::int64_t b = r.toInt64();
    return (a > b) - (a < b);
  }
  return CompareReals(l.toDouble(), r.toDouble(), kRealTolerance);
}

Variant plainUnary(VarUnaryOp op, const Variant& v) {
  if (op == VarUnaryOp::Negate) {
    // Texts negate as reals, even "5", while empty and booleans go on as integers: the negation of
    // True is 1.
    if (v.kind() == VarKind::Double || v.isString()) return -v.toDouble();
    const std::int64_t value = v.toInt64();
    // The smallest 64-bit integer has no positive counterpart, so its negation becomes the real
    // 2^63.
    if (value == INT64_MIN) return -static_cast<double>(value);
    return -value;
  }
  if (v.kind() == VarKind::Boolean) return !v.asBool();
  if (v.isString()) {
    if (const std::optional<bool> flag = BooleanText(v.asString())) return !*flag;
  }
  // Bitwise: not 5 is -6, and 2.5 is rounded to 2 first, giving -3.
  return ~v.toInt64();
}

// The two operands as one custom kind takes them, and that kind; an invalid operation
// when no kind can take both. The operand that kind takes as it is stays where it is:
// only the promoted one is made anew, in `promoted`.
struct Promoted {
  const CustomVariantType* type;
  const Variant& left;
  const Variant& right;
};

// Kinds are compared by the address of their hooks, so each accessor must return the same object
// on every call. Both sides are asked whether they take the other operand as it is before either
// converts, and then the left kind goes first. The result holds references, so the operands and
// the caller's `promoted` must outlive it.
Promoted promote(VarOp op, const Variant& l, const Variant& r, Variant& promoted) {
  const CustomVariantType* leftType = CustomTypeOf(l);
  const CustomVariantType* rightType = CustomTypeOf(r);
  if (leftType && leftType == rightType) return {leftType, l, r};
  if (leftType && leftType->TakesAsIs(r)) return {leftType, l, r};
  if (rightType && rightType->TakesAsIs(l)) return {rightType, l, r};
  if (leftType && leftType->RightPromotion(r, op, promoted)) return {leftType, l, promoted};
  if (rightType && rightType->LeftPromotion(l, op, promoted)) return {rightType, promoted, r};
  RaiseInvalidVariantOperation();
}
}  // namespace

int CompareReals(double a, double b, double relativeTolerance) {
  // Comes first because NaN would fall through to the last line and be reported as greater.
  CheckComparable(a, b);
  if (a == b) return 0;
  // At a tolerance of 1e-8, 100 and 100.0000005 are equal: they differ by 5e-7 and the limit is
  // 1e-6. Without the finite tests, opposite infinities would count as equal, since infinity <=
  // infinity holds. Such equality does not carry over: a may equal b and b equal c while a and c
  // differ, so this order does not suit a sort.
  if (a != 0 && b != 0 && std::isfinite(a) && std::isfinite(b) &&
      std::fabs(a - b) <= relativeTolerance * std::min(std::fabs(a), std::fabs(b))) {
    return 0;
  }
  return a < b ? -1 : 1;
}

int CompareTexts(const QString& a, const QString& b) {
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

bool OrderSatisfies(VarCompareOp op, int order) {
  switch (op) {
    case VarCompareOp::EQ: return order == 0;
    case VarCompareOp::NE: return order != 0;
    case VarCompareOp::LT: return order < 0;
    case VarCompareOp::LE: return order <= 0;
    case VarCompareOp::GT: return order > 0;
    case VarCompareOp::GE: return order >= 0;
  }
  return false;
}

// A formatted number on either side compares by its own tolerance, two doubles by the
// plain one (see VarCompare).
bool VarCompareReals(VarCompareOp op, double left, bool leftFormatted, double right, bool rightFormatted) {
  const double tolerance = leftFormatted || rightFormatted ? kFormattedTolerance : kRealTolerance;
  return OrderSatisfies(op, CompareReals(left, right, tolerance));
}

bool PromoteLeftKeepingText(const Variant& left, VarOp op, Variant& promoted, Variant (*cast)(const Variant&)) {
  // A text kept here reaches the kind's BinaryOp or Compare unconverted, so those hooks must deal
  // with a text on the left.
  if (left.isString() && (op == VarOp::Add || op == VarOp::Compare)) {
    promoted = left;
    return true;
  }
  if (left.isCustom()) return false;
  promoted = cast(left);
  return true;
}

const CustomVariantType* CustomTypeOf(const Variant& value) {
  switch (value.kind()) {
    case VarKind::Complex: return &ComplexVariantType();
    case VarKind::Formatted: return &FormattedVariantType();
    case VarKind::OrderedPair: return &OrderedPairVariantType();
    default: return nullptr;
  }
}

Variant VarBinaryOp(VarOp op, const Variant& left, const Variant& right) {
  // Settles two reals at once and yields a plain double, so the text of a formatted number does
  // not survive addition.
  if (isRealArithmetic(op) && isRealNumber(left) && isRealNumber(right)) {
    return VarRealArithmetic(op, left.toDouble(), right.toDouble());
  }
  // Arrays are refused before null is looked at, so null + array raises instead of giving null.
  if (left.isArray() || right.isArray() || op == VarOp::Compare) RaiseInvalidVariantOperation();
  if (left.isNull() || right.isNull()) return Variant::Null();
  if (!left.isCustom() && !right.isCustom()) return plainBinary(op, left, right);
  Variant promoted;
  const Promoted p = promote(op, left, right, promoted);
  return p.type->BinaryOp(op, p.left, p.right);
}

bool VarCompare(VarCompareOp op, const Variant& left, const Variant& right) {
  if (left.isArray() || right.isArray()) RaiseInvalidVariantOperation();
  // plainOrder settles a null before it reads anything else, so a custom value may stand opposite
  // one.
  if (left.isNull() || right.isNull() || (!left.isCustom() && !right.isCustom())) {
    return OrderSatisfies(op, plainOrder(left, right));
  }
  Variant promoted;
  const Promoted p = promote(VarOp::Compare, left, right, promoted);
  return p.type->Compare(op, p.left, p.right);
}

Variant VarUnary(VarUnaryOp op, const Variant& operand) {
  if (operand.isArray()) RaiseInvalidVariantOperation();
  if (operand.isNull()) return operand;
  if (const CustomVariantType* type = CustomTypeOf(operand)) return type->UnaryOp(op, operand);
  return plainUnary(op, operand);
}

Variant VarPower(const Variant& base, const Variant& exponent) {
  if (base.isArray() || exponent.isArray()) RaiseInvalidVariantOperation();
  if (base.isNull() || exponent.isNull()) return Variant::Null();
  const std::complex<double> b = complexOf(base);
  const std::complex<double> p = complexOf(exponent);
  // A zero base is settled first because VarRealPower refuses it. The real part of the exponent
  // decides: 0^(2+i) is 0, while 0^i and 0^-1 raise the error.
  if (b == 0.0) {
    if (p == 0.0) return 1.0;
    if (p.real() > 0) return 0.0;
    RaiseFloatDivisionByZero();
  }
  if (b.imag() == 0 && p.imag() == 0) {
    double power = 0;
    // Fails for a negative base with a fractional exponent, which the complex power below then
    // takes: (-8)^(1/3) gives about 1 + 1.732i, not -2.
    if (VarRealPower(b.real(), p.real(), power)) return power;
  }
  return CheckComplexResult(std::pow(b, p), b, p);
}

bool VarRealPowerByPow(double base, double exponent, double& power) {
  // (-2)^3 passes since 3 is whole; (-2)^0.5 returns false and leaves `power` untouched.
  if (base == 0 || !(base > 0 || exponent == std::trunc(exponent))) return false;
  power = CheckFloatResult(std::pow(base, exponent), {base, exponent});
  return true;
}

void SimplifyComplex(Variant& value) {
  const std::complex<double> c = value.asComplex();
  // The relative bound serves large numbers, so 5e9 + 3i becomes 5e9 (limit 5); the fixed one
  // serves real parts near zero, so 1e-10i becomes 0.
  if (std::fabs(c.imag()) <= std::max(1e-9 * std::fabs(c.real()), 1e-9)) value = c.real();
}

}  // namespace krv
