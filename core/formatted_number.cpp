/*
 * Implements arithmetic, comparison and conversion for numbers that carry their own text. Operands
 * of other kinds are promoted or taken as they are; BinaryOp and Compare then work on doubles,
 * except that a string on the left selects the text path. Arithmetic goes through the float
 * checks, so a fault the operands did not bring in raises an exception. Results are plain values:
 * a computed number does not inherit an operand's text.
 */
#include "core/formatted_number.h"

#include "core/float_checks.h"
#include "core/number_mask.h"
#include "core/real_comparison.h"
#include "core/variant_ops.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// The other operand of an operation with a formatted number. Only a text operand's
// text is read there (it is appended or compared); any other operand takes part by its
// number alone, so it is not written out as text first.
Variant AsOperand(const Variant& value) {
  if (value.isString()) return VarAsFormatted(value);
  return TKRVData(QString(), value.toDouble());
}

class TKRVVariantType final : public CustomVariantType {
 public:
  bool LeftPromotion(const Variant& left, VarOp op, Variant& promoted) const override {
    return PromoteLeftKeepingText(left, op, promoted, AsOperand);
  }

  bool RightPromotion(const Variant& right, VarOp, Variant& promoted) const override {
    // Another custom kind is refused, and promoted is left untouched.
    if (right.isCustom()) return false;
    promoted = AsOperand(right);
    return true;
  }

  // A plain number takes part by its number, which BinaryOp and Compare read as they
  // would read the promoted one's.
  bool TakesAsIs(const Variant& other) const override { return !other.isCustom() && !other.isString(); }

  Variant BinaryOp(VarOp op, const Variant& left, const Variant& right) const override {
    // A left string is joined, not parsed: "x = " plus a number shown as 1.50 gives "x = 1.50".
    if (left.isString()) {
      if (op != VarOp::Add) RaiseInvalidVariantOperation();
      return left.asString() + right.asFormatted().Formatted;
    }
    const double a = left.toDouble();
    const double b = right.toDouble();
    switch (op) {
      case VarOp::Add: return CheckFloatResult(a + b, {a, b});
      case VarOp::Subtract: return CheckFloatResult(a - b, {a, b});
      case VarOp::Multiply: return CheckFloatResult(a * b, {a, b});
      case VarOp::Divide: return CheckedDivide(a, b);
      // The quotient is truncated, not the operands: 7 div 0.5 is 14 and 7.5 div 2 is 3.
      case VarOp::IntDivide: return TruncToInt64(CheckedDivide(a, b));
      // Both operands are truncated first: 7.9 mod 3.9 is 7 mod 3, which is 1, while a divisor of
      // 0.5 becomes 0 and raises "Division by zero".
      case VarOp::Modulus: return CheckedIntMod(TruncToInt64(a), TruncToInt64(b));
      default: RaiseInvalidVariantOperation();
    }
  }

  Variant UnaryOp(VarUnaryOp op, const Variant& operand) const override {
    if (op != VarUnaryOp::Negate) RaiseInvalidVariantOperation();
    return -operand.asFormatted().Number;
  }

  bool Compare(VarCompareOp op, const Variant& left, const Variant& right) const override {
    const int order = left.isString()
                          ? CompareTexts(left.asString(), right.asFormatted().Formatted)
                          : CompareReals(left.toDouble(), right.toDouble(), kFormattedTolerance);
    return OrderSatisfies(op, order);
  }
};
}  // namespace

void TKRVData::SetFormatted(const QString& text) {
  // Parsing comes first, so both fields keep their old values if it throws. "$1,234.50" gives
  // 1234.5 while the text stays as written.
  Number = ParseFormattedNumber(text, currDollar);
  Formatted = text;
}

Variant VarFormattedCreate(const QString& text, double number) { return TKRVData(text, number); }

Variant VarFormattedCreate(QString&& text, double number) { return TKRVData(std::move(text), number); }

Variant VarFormattedFromInt(int number, const QString& text) { return TKRVData(number, text); }

int FormattedVarType() { return static_cast<int>(VarKind::Formatted); }

bool IsFormattedVariant(const Variant& value) { return value.kind() == VarKind::Formatted; }

const QString& FormattedText(const TKRVData& data) { return data.Formatted; }

Variant VarAsFormatted(const Variant& value) {
  switch (value.kind()) {
    case VarKind::Formatted: return value;
    case VarKind::String:
      // A text that cannot be read is reported as a failed conversion between the two kinds, in
      // place of the parser's own error.
      try {
        return TKRVData(value.asString());
      } catch (const KrvError&) {
        RaiseConversionError(VarKind::String, VarKindName(VarKind::Formatted));
      }
    default: {
      const double number = value.toDouble();
      return TKRVData(rtl::FloatToStr(number), number);
    }
  }
}

const CustomVariantType& FormattedVariantType() {
  // Built on the first call and shared by all later ones; the type has no fields, so sharing it
  // carries no state.
  static const TKRVVariantType type;
  return type;
}

}  // namespace krv
