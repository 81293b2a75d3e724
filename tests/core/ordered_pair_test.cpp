/*
 * Checks ordered pairs held in a Variant: building them from text or from two values, the few
 * operators that take them, equality, and payload sharing between copies. Refusals go through
 * errorOf, which turns a thrown error into its message, so the exact wording of most refusals is
 * pinned too.
 */
#include "core/ordered_pair.h"

#include <gtest/gtest.h>

#include "core/formatted_number.h"
#include "core/variant_ops.h"
#include "support/error_of.h"

namespace krv {
namespace {

TEST(OrderedPair, ConvertsFromTextAtTheFirstComma) {
  const Variant pair = VarAsOrderedPair("2,5");
  EXPECT_TRUE(IsOrderedPairVariant(pair));
  EXPECT_EQ(pair.VarType(), OrderedPairVarType());
  EXPECT_EQ(OrderedPairX(pair).asString(), "2");
  EXPECT_EQ(OrderedPairY(pair).asString(), "5");
  // The accessors also take plain text and convert it first; the split is at the first comma, so
  // the rest, "2,3", stays whole in the second item.
  EXPECT_EQ(OrderedPairY("1,2,3").asString(), "2,3");
  EXPECT_EQ(errorOf([] { VarAsOrderedPair("25"); }), "Can not convert 25 to an ordered pair");
  EXPECT_EQ(errorOf([] { VarAsOrderedPair(2.5); }), "Invalid variant type conversion");
  EXPECT_EQ(errorOf([&] { pair.toDouble(); }), "Invalid variant type conversion");
}

TEST(OrderedPair, OnlyARealScalesIt) {
  const Variant pair = VarOrderedPairCreate(1, 2);
  EXPECT_EQ(pair.toText(), "(1,2)");
  const Variant scaled = VarMultiply(pair, 3.0);
  EXPECT_EQ(scaled.toText(), "(3,6)");
  EXPECT_EQ(VarMultiply(pair, "2").toText(), "(2,4)");
  EXPECT_EQ(VarAdd("p=", pair).asString(), "p=(1,2)");
  // The order of operands matters: the pair must stand on the left. Here any error will do; its
  // wording is left open.
  EXPECT_FALSE(errorOf([&] { VarMultiply(3.0, pair); }).empty());
  EXPECT_EQ(errorOf([&] { VarAdd(pair, pair); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { VarUnary(VarUnaryOp::Negate, pair); }), "Invalid variant operation");
  // A number literal is a formatted number, which a pair does not take.
  EXPECT_EQ(errorOf([&] { VarMultiply(pair, VarFormattedCreate("3", 3)); }), "Invalid variant operation");
  EXPECT_EQ(errorOf([&] { VarMultiply(VarFormattedCreate("3", 3), pair); }), "Invalid variant operation");
}

TEST(OrderedPair, EqualWhenBothItemsAre) {
  const Variant pair = VarOrderedPairCreate(1, 2);
  EXPECT_TRUE(VarEquals(pair, VarOrderedPairCreate(1, 2)));
  EXPECT_TRUE(VarEquals(pair, VarAsOrderedPair("1,2")));  // item texts compare as numbers
  EXPECT_TRUE(VarCompare(VarCompareOp::NE, pair, VarOrderedPairCreate(1, 3)));
  // The text matches the pair's text form, parentheses included.
  EXPECT_TRUE(VarEquals("(1,2)", pair));
  EXPECT_EQ(errorOf([&] { VarCompare(VarCompareOp::LT, pair, pair); }), "Invalid variant operation");
}

TEST(OrderedPair, CopyingSharesThePayload) {
  const Variant pair = VarOrderedPairCreate(QStringLiteral("x"), 2);
  const Variant copy = pair;
  // Addresses are compared, since equal items alone would not prove sharing.
  EXPECT_EQ(&copy.asOrderedPair(), &pair.asOrderedPair());
}

}  // namespace
}  // namespace krv
