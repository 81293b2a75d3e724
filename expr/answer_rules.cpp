/*
 * Holds the stored keywords and the builder's labels for the answer rules and for digit grouping.
 * A number from the header's enums is the index into both lists of a pair, so they must stay in
 * the same order: rule 4 is "reducednum" in one and "Fully-Reduced Number, Fraction or Mixed
 * Number" in the other.
 */
#include "expr/answer_rules.h"

namespace krv {

const QStringList& AnswerRuleKeywords() {
  static const QStringList words{
      "anyform",     "similarform", "exact",       "text",        "reducednum",     "numeric",
      "numericfrac", "numericmult", "noevalfrac", "noreducefrac", "nodecimalequiv",
  };
  return words;
}

const QStringList& AnswerRuleDescriptions() {
  static const QStringList descriptions{
      "Accept any form",
      "Accept similar form",
      "Accept only specified answer",
      "Text comparison",
      "Fully-Reduced Number, Fraction or Mixed Number",
      "Any Numeric",
      "Numeric Fraction no operations",
      "Numeric with multiplication only",
      "Single non-reduced fraction",
      "Any non-reduced fraction",
      "Do not accept decimal equivalents",
  };
  return descriptions;
}

const QStringList& DigitGroupingKeywords() {
  static const QStringList words{"allowed", "notallowed", "required"};
  return words;
}

const QStringList& DigitGroupingDescriptions() {
  static const QStringList descriptions{"Allowed", "Not allowed", "Required"};
  return descriptions;
}

}  // namespace krv
