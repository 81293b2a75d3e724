#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/variant.h"
#include "expr/expression.h"
#include "figure/element_expression.h"
#include "support/error_of.h"

namespace krv::fig {
namespace {

// The value an expression holder of the exercise's language gives a text, as a double,
// or its error.
struct Outcome {
  double value = 0;
  std::string error;
};

template <typename Evaluation>
Outcome OutcomeOf(Evaluation evaluate) {
  Outcome outcome;
  outcome.error = errorOf([&] { outcome.value = evaluate(); });
  return outcome;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Plain numbers are read without the parser: they must give the very value (sign of
// zero included) that parsing gives, and every other text what the holder gives.
TEST(ElementExpression, EveryTextGivesWhatTheExpressionHolderGives) {
  const char* texts[] = {"0",  "1",   "-3",     "12.5", "-0",  "-0.0",      "007",   "1.50",      "0.0001",
                         "123456789.1234", "-98765.4321", "0.1", "99999999999999999999999", "1234567890123456789012345",
                         "2*3", " 5", "5.", ".5", "1e3", "-(2)", "--1", "1.2.3", "x", "", "1,5", "-",
                         // about the length kept inside the element, and characters beyond Latin-1
                         "1234567", "12345678", "-123.4567", "2\xc2\xb2", "\xe2\x88\x9a" "4", "\xc3\xa9"};
  for (const char* text : texts) {
    TKRVExpression holder(nullptr, QString::fromUtf8(text));
    const Outcome expected = OutcomeOf([&] { return holder.Evaluate().toDouble(); });
    ElementExpression compact(QString::fromUtf8(text));
    const Outcome got = OutcomeOf([&] { return compact.Evaluate(nullptr); });
    EXPECT_EQ(got.error, expected.error) << text;
    if (expected.error.empty() && std::isfinite(expected.value)) {
      EXPECT_TRUE(SameBits(got.value, expected.value)) << text << ": " << got.value << " vs " << expected.value;
    }
    EXPECT_EQ(compact.Text(), QString::fromUtf8(text));
  }
}

TEST(ElementExpression, ANewTextIsReadAgain) {
  ElementExpression expression(QStringLiteral("2"));
  EXPECT_EQ(expression.Evaluate(nullptr), 2);
  expression.SetText(QStringLiteral("3*2"));
  EXPECT_EQ(expression.Evaluate(nullptr), 6);
  expression.SetText(QStringLiteral("-7.5"));
  EXPECT_EQ(expression.Evaluate(nullptr), -7.5);
  expression.SetText(QStringLiteral("7.5+"));
  EXPECT_FALSE(errorOf([&] { expression.Evaluate(nullptr); }).empty());
}

// A text set over another, whichever kind each is (kept inside or in a part of its own, a
// number or not, read already or not), reads as a new one of that text.
TEST(ElementExpression, ATextSetOverAnyOtherReadsAsANewOne) {
  static_assert(sizeof(ElementExpression) == 16, "a figure holds eleven of them per element");
  const char* texts[] = {"2", "3*2", "", "12345678", "2*3+4*5", "2\xc2\xb2", "7.5+", "-0"};
  for (const char* from : texts) {
    for (const char* to : texts) {
      for (const bool readFirst : {false, true}) {
        ElementExpression expression(QString::fromUtf8(from));
        if (readFirst) errorOf([&] { expression.Evaluate(nullptr); });
        expression.SetText(QString::fromUtf8(to));
        ElementExpression fresh(QString::fromUtf8(to));
        const Outcome expected = OutcomeOf([&] { return fresh.Evaluate(nullptr); });
        const Outcome got = OutcomeOf([&] { return expression.Evaluate(nullptr); });
        const std::string trace = std::string(from) + " -> " + to + (readFirst ? " (read first)" : "");
        EXPECT_EQ(expression.Text(), QString::fromUtf8(to)) << trace;
        EXPECT_EQ(got.error, expected.error) << trace;
        if (expected.error.empty()) {
          EXPECT_TRUE(SameBits(got.value, expected.value)) << trace;
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv::fig
