/*
 * Gives variants an ordered-pair kind: two variants held together in constant shared data, with
 * the operators that work on them. The promotions bring a plain operand to the form that BinaryOp
 * and Compare test for, a Double as multiplier and a pair otherwise. Text becomes a pair through
 * VarAsOrderedPair, which the promotions and the strict item readers share.
 */
#include "core/ordered_pair.h"

#include "core/variant_ops.h"

namespace krv {

namespace {
Variant makePair(Variant x, Variant y) {
  return Variant(std::make_shared<const TKRVOrderedPairData>(TKRVOrderedPairData{std::move(x), std::move(y)}));
}

class TKRVOrderedPairVariantType final : public CustomVariantType {
 public:
  bool LeftPromotion(const Variant& left, VarOp op, Variant& promoted) const override {
    return PromoteLeftKeepingText(left, op, promoted, VarAsOrderedPair);
  }

  bool RightPromotion(const Variant& right, VarOp op, Variant& promoted) const override {
    if (right.isCustom()) return false;
    // Multiplication scales a pair, so its right operand becomes a number; for other operators it
    // must be convertible to a pair.
    if (op == VarOp::Multiply) {
      promoted = Variant(right.toDouble());
      return true;
    }
    promoted = VarAsOrderedPair(right);
    return true;
  }

  Variant BinaryOp(VarOp op, const Variant& left, const Variant& right) const override {
    // With a pair on the right only text + pair is defined, and it joins the texts: "P" + (1,2)
    // gives "P(1,2)".
    if (right.kind() == VarKind::OrderedPair) {
      if (!left.isString() || op != VarOp::Add) RaiseInvalidVariantOperation();
      return left.asString() + OrderedPairText(right.asOrderedPair());
    }
    if (op != VarOp::Multiply || left.kind() != VarKind::OrderedPair || right.kind() != VarKind::Double) {
      RaiseInvalidVariantOperation();
    }
    const TKRVOrderedPairData& pair = left.asOrderedPair();
    return makePair(VarMultiply(pair.Item1, right), VarMultiply(pair.Item2, right));
  }

  Variant UnaryOp(VarUnaryOp, const Variant&) const override { RaiseInvalidVariantOperation(); }

  bool Compare(VarCompareOp op, const Variant& left, const Variant& right) const override {
    const TKRVOrderedPairData& r = right.asOrderedPair();
    // Against text the pair is compared by its written form, so ordering operators work here; two
    // pairs can only be equal or unequal.
    if (left.isString()) return OrderSatisfies(op, CompareTexts(left.asString(), OrderedPairText(r)));
    if (op != VarCompareOp::EQ && op != VarCompareOp::NE) RaiseInvalidVariantOperation();
    const TKRVOrderedPairData& l = left.asOrderedPair();
    const bool equal = VarEquals(l.Item1, r.Item1) && VarEquals(l.Item2, r.Item2);
    // For NE the right side is false, so the result is true exactly when some item differs.
    return equal == (op == VarCompareOp::EQ);
  }
};
}  // namespace

Variant VarOrderedPairCreate(const Variant& x, const Variant& y) { return makePair(x, y); }

int OrderedPairVarType() { return static_cast<int>(VarKind::OrderedPair); }

bool IsOrderedPairVariant(const Variant& value) { return value.kind() == VarKind::OrderedPair; }

// Text is converted first, so a value that is neither a pair nor text with a comma raises an
// error; OrderedPairXOrValue returns such a value unchanged.
Variant OrderedPairX(const Variant& value) { return VarAsOrderedPair(value).asOrderedPair().Item1; }

Variant OrderedPairY(const Variant& value) { return VarAsOrderedPair(value).asOrderedPair().Item2; }

Variant OrderedPairXOrValue(const Variant& value) {
  return IsOrderedPairVariant(value) ? value.asOrderedPair().Item1 : value;
}

Variant OrderedPairYOrValue(const Variant& value) {
  return IsOrderedPairVariant(value) ? value.asOrderedPair().Item2 : value;
}

QString OrderedPairText(const TKRVOrderedPairData& pair) {
  return u'(' + pair.Item1.toText() + u',' + pair.Item2.toText() + u')';
}

Variant VarAsOrderedPair(const Variant& value) {
  if (value.kind() == VarKind::OrderedPair) return value;
  if (!value.isString()) RaiseCastError();
  const QString& text = value.asString();
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) throw VariantError(QStringLiteral("Can not convert %1 to an ordered pair").arg(text));
  // Only the first comma splits, and both items stay untrimmed text: "1,2,3" gives "1" and "2,3".
  return makePair(text.left(comma), text.mid(comma + 1));
}

const CustomVariantType& OrderedPairVariantType() {
  static const TKRVOrderedPairVariantType type;
  return type;
}

}  // namespace krv
