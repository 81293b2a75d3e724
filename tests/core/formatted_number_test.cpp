/*
 * Exercises variants that carry a number together with the text it was shown as. Comparison and
 * arithmetic mostly use the number, while joining to a string or comparing with a string on the
 * left uses the text. Arithmetic gives back plain kinds, so the text does not survive a
 * calculation. The last tests cover casts into this kind, mixing with complex numbers and sharing
 * of the text between copies.
 */
#include "core/formatted_number.h"

#include <gtest/gtest.h>

#include "core/variant_ops.h"
#include "support/error_of.h"

namespace krv {
namespace {

Variant formatted(double number) { return VarAsFormatted(number); }

TEST(FormattedNumber, KeepsItsTextAndComparesAsANumber) {
  const Variant f = VarFormattedCreate("1,234.50", 1234.5);
  EXPECT_TRUE(IsFormattedVariant(f));
  EXPECT_EQ(f.VarType(), FormattedVarType());
  EXPECT_EQ(f.toText(), "1,234.50");
  EXPECT_EQ(f.toDouble(), 1234.5);
  EXPECT_TRUE(VarEquals(f, 1234.5));
  EXPECT_TRUE(VarEquals(1234.5, f));
  EXPECT_TRUE(VarEquals(f, "1234.5"));          // a text on the right is read as a number
  EXPECT_FALSE(VarEquals("1234.5", f));         // a text on the left compares with the text
  EXPECT_TRUE(VarEquals("1,234.50", f));
  EXPECT_TRUE(VarCompare(VarCompareOp::LT, formatted(1), formatted(2)));
  EXPECT_TRUE(VarEquals(formatted(1), formatted(1 + 1e-13)));   // within 1e-12 relative
  EXPECT_FALSE(VarEquals(formatted(1), formatted(1 + 1e-11)));
  // The tolerance is relative, so it gives no room beside zero: 1e-300 differs from 0 by its whole
  // size.
  EXPECT_FALSE(VarEquals(formatted(0), formatted(1e-300)));
}

TEST(FormattedNumber, ArithmeticGivesPlainNumbers) {
  const Variant f = VarFormattedCreate("1,234.50", 1234.5);
  const Variant sum = VarAdd(f, 1);
  EXPECT_EQ(sum.kind(), VarKind::Double);
  EXPECT_EQ(sum.asDouble(), 1235.5);
  // A string on the left makes the addition a concatenation, and the text with its comma is what
  // gets appended.
  EXPECT_EQ(VarAdd("a", f).asString(), "a1,234.50");
  const Variant negated = VarUnary(VarUnaryOp::Negate, f);
  EXPECT_EQ(negated.kind(), VarKind::Double);
  EXPECT_EQ(negated.asDouble(), -1234.5);
  EXPECT_EQ(errorOf([&] { VarUnary(VarUnaryOp::Not, f); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { VarBinaryOp(VarOp::And, f, f); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { VarMultiply("a", f); }), "Could not convert variant of type (String) into type (Formatted)");

  // Both operands lose their fraction first: 7.9 and 2.9 become 7 and 2, remainder 1, where
  // rounding to 8 and 3 would leave 2. The quotient is cut toward zero too, so -7 by 2 gives -3.
  struct Case {
    VarOp op;
    double a, b;
    std::int64_t result;
  } cases[] = {
      {VarOp::IntDivide, 7, 2, 3}, {VarOp::Modulus, 7, 2, 1}, {VarOp::IntDivide, -7, 2, -3},
      {VarOp::IntDivide, 7.9, 2, 3}, {VarOp::Modulus, 7.9, 2.9, 1},  // truncated, not rounded
  };
  for (const Case& c : cases) {
    const Variant result = VarBinaryOp(c.op, formatted(c.a), formatted(c.b));
    EXPECT_EQ(result.kind(), VarKind::Int64);
    EXPECT_EQ(result.asInt64(), c.result) << c.a << " " << c.b;
  }
  // The two operators report a zero divisor with different messages, and callers can see which one
  // they get.
  EXPECT_EQ(errorOf([] { VarBinaryOp(VarOp::Modulus, formatted(7), formatted(0)); }), "Division by zero");
  EXPECT_EQ(errorOf([] { VarBinaryOp(VarOp::IntDivide, formatted(7), formatted(0)); }),
            "Floating point division by zero");
}

TEST(FormattedNumber, CastsFromOtherValues) {
  const Variant fromText = VarAsFormatted("$1,234.50");
  EXPECT_EQ(fromText.asFormatted().Number, 1234.5);
  EXPECT_EQ(fromText.asFormatted().Formatted, "$1,234.50");
  // Parentheses mean a negative amount, as in accounting.
  EXPECT_EQ(VarAsFormatted("(12)").toDouble(), -12);
  EXPECT_EQ(VarAsFormatted(2.5).toText(), "2.5");
  // A number cast without a text gets one of at most fifteen significant digits.
  EXPECT_EQ(VarAsFormatted(1.0 / 3).toText(), "0.333333333333333");
  EXPECT_EQ(VarAsFormatted(true).toDouble(), -1);
  EXPECT_EQ(errorOf([] { VarAsFormatted("abc"); }),
            "Could not convert variant of type (String) into type (Formatted)");
  EXPECT_EQ(VarFormattedFromInt(5, "5.00").toDouble(), 5);
}

TEST(FormattedNumber, MeetsComplexNumbersAsAComplexNumber) {
  const Variant c(std::complex<double>(1, 2));
  EXPECT_EQ(VarAdd(c, formatted(3)).asComplex(), std::complex<double>(4, 2));
  EXPECT_EQ(VarAdd(formatted(3), c).asComplex(), std::complex<double>(4, 2));
}

TEST(FormattedNumber, CopyingSharesTheText) {
  const Variant f = VarFormattedCreate(QString::fromUtf8("1,234.50"), 1234.5);
  const Variant copy = f;
  // Equal addresses prove sharing; comparing the strings would pass for a separate copy as well.
  EXPECT_EQ(copy.asFormatted().Formatted.constData(), f.asFormatted().Formatted.constData());
}

}  // namespace
}  // namespace krv
