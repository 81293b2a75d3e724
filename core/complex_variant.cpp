/*
 * Gives variants their complex arithmetic, comparison and text. The promotions turn the other
 * operand into a complex number, or refuse it; BinaryOp and Compare then read both sides as
 * complex, so they rely on that step having been done. Arithmetic results pass through
 * CheckComplexResult, which raises an error when ordinary operands give a NaN or an infinity.
 */
#include "core/complex_variant.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/variant_ops.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {
constexpr double kComplexRealTolerance = 1e-8;

bool hasNaN(std::complex<double> c) { return std::isnan(c.real()) || std::isnan(c.imag()); }
bool isFinite(std::complex<double> c) { return std::isfinite(c.real()) && std::isfinite(c.imag()); }

// Complex numbers: + - * / with any number (a formatted number included, through its
// number); a text on the left of + appends the complex text; = and <> compare both parts
// as reals; order comparisons, div, mod, and, or and not are invalid.
class ComplexType final : public CustomVariantType {
 public:
  bool LeftPromotion(const Variant& left, VarOp op, Variant& promoted) const override {
    // Text stays text only on the left of +; for other operators, or on the right, it goes through
    // toComplex.
    if (left.isString() && op == VarOp::Add) {
      promoted = left;
      return true;
    }
    if (left.kind() == VarKind::OrderedPair) return false;
    promoted = Variant(left.toComplex());
    return true;
  }

  bool RightPromotion(const Variant& right, VarOp, Variant& promoted) const override {
    if (right.kind() == VarKind::OrderedPair) return false;
    promoted = Variant(right.toComplex());
    return true;
  }

  Variant BinaryOp(VarOp op, const Variant& left, const Variant& right) const override {
    if (left.isString()) {
      if (op != VarOp::Add) RaiseInvalidVariantOperation();
      return left.asString() + ComplexText(right.asComplex());
    }
    const std::complex<double> a = left.asComplex();
    const std::complex<double> b = right.asComplex();
    switch (op) {
      case VarOp::Add: return CheckComplexResult(a + b, a, b);
      case VarOp::Subtract: return CheckComplexResult(a - b, a, b);
      case VarOp::Multiply: return CheckComplexResult(a * b, a, b);
      case VarOp::Divide:
        // 0/0 is raised as an invalid operation and 1/0 as a division by zero. A NaN dividend
        // skips both and comes back as the quotient, unraised.
        if (b == 0.0 && !hasNaN(a)) {
          if (a == 0.0) RaiseInvalidOperation();
          RaiseFloatDivisionByZero();
        }
        return CheckComplexResult(a / b, a, b);
      default: RaiseInvalidVariantOperation();
    }
  }

  Variant UnaryOp(VarUnaryOp op, const Variant& operand) const override {
    if (op != VarUnaryOp::Negate) RaiseInvalidVariantOperation();
    return -operand.asComplex();
  }

  bool Compare(VarCompareOp op, const Variant& left, const Variant& right) const override {
    if (op != VarCompareOp::EQ && op != VarCompareOp::NE) RaiseInvalidVariantOperation();
    const std::complex<double> a = left.asComplex();
    const std::complex<double> b = right.asComplex();
    const bool equal = CompareReals(a.real(), b.real(), kComplexRealTolerance) == 0 &&
                       CompareReals(a.imag(), b.imag(), kComplexRealTolerance) == 0;
    // Turns the answer round for NE: equal operands give true for EQ and false for NE.
    return equal == (op == VarCompareOp::EQ);
  }
};
}  // namespace

// The sign is written apart from the imaginary part's magnitude: (3, -2) gives 3-2i and (0, -2)
// gives -2i. A zero real part is left out but a zero imaginary part is not, so (3, 0) gives 3+0i.
QString ComplexText(std::complex<double> value) {
  const QString imaginary = rtl::FloatToStr(std::fabs(value.imag())) + u'i';
  if (value.real() == 0) return value.imag() < 0 ? u'-' + imaginary : imaginary;
  return rtl::FloatToStr(value.real()) + (value.imag() < 0 ? u'-' : u'+') + imaginary;
}

std::complex<double> CheckComplexResult(std::complex<double> result, std::complex<double> a,
                                        std::complex<double> b) {
  // NaN is tested first because it also counts as not finite and would otherwise be raised as an
  // overflow. Infinity minus infinity is raised here, while 1e200 * 1e200 reaches the overflow
  // below. Infinity plus 1 is returned as it is, since an operand was already infinite.
  if (hasNaN(result) && !hasNaN(a) && !hasNaN(b)) RaiseInvalidOperation();
  if (!isFinite(result) && isFinite(a) && isFinite(b)) RaiseFloatOverflow();
  return result;
}

const CustomVariantType& ComplexVariantType() {
  // Made on the first call and shared by all callers; it holds no state of its own.
  static const ComplexType type;
  return type;
}

}  // namespace krv
