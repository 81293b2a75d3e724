#pragma once

#include <QStringList>

namespace krv {

// The eleven answer rules by number, as the answer field stores them ("rule") and the
// builder lists them.
enum {
  kRuleAnyForm,
  kRuleSimilarForm,
  kRuleExact,
  kRuleText,
  kRuleReducedNum,
  kRuleNumeric,
  kRuleNumericFrac,
  kRuleNumericMult,
  kRuleNoEvalFrac,
  kRuleNoReduceFrac,
  kRuleNoDecimalEquiv,
};

// "anyform", "similarform", ... "nodecimalequiv", in rule order.
const QStringList& AnswerRuleKeywords();
// "Accept any form", ... "Do not accept decimal equivalents", in rule order.
const QStringList& AnswerRuleDescriptions();

// Digit grouping of numbers of 1000 or more ("commanumber"), by number: "allowed",
// "notallowed", "required", and the builder's "Allowed", "Not allowed", "Required".
enum { kCommaAllowed, kCommaNotAllowed, kCommaRequired };
const QStringList& DigitGroupingKeywords();
const QStringList& DigitGroupingDescriptions();

}  // namespace krv
