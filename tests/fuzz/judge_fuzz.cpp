// Answer checks: the input is four lines, then the response:
//   RULE [pairs] [all] [enforce] [unformatted] [comma=KEYWORD] [tol=NUMBER]
//   correct answer
//   its format (a number mask, may be empty)
//   its unformatted text (may be empty)
//   the response (the rest of the input, line breaks included)
// as an answer field judges it against an empty exercise.
#include <algorithm>

#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/answer_evaluator.h"
#include "expr/answer_rules.h"
#include "fuzz_support.h"
#include "platform/rtl/convert.h"

using namespace krv;

namespace {

// Reads the first line into the evaluator's settings; false when it names no rule.
bool readSettings(const QString& line, TKRVEvaluator& evaluator) {
  const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return false;
  evaluator.Rule = XmlStrToIndex(words[0], AnswerRuleKeywords(), -1);
  if (evaluator.Rule < 0) return false;
  for (const QString& word : words.mid(1)) {
    if (word == u"pairs") evaluator.OrderedPairs = true;
    if (word == u"all") evaluator.AllSolutions = true;
    if (word == u"enforce") evaluator.EnforceFormatting = true;
    if (word == u"unformatted") evaluator.AcceptUnformatted = true;
    if (word.startsWith(u"comma=")) evaluator.CommaNumber = std::max(0, XmlStrToIndex(word.mid(6), DigitGroupingKeywords(), 0));
    if (word.startsWith(u"tol=")) evaluator.Tolerance = rtl::TryStrToFloat(word.mid(4)).value_or(0);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList fields = fuzz::inputFields(fuzz::inputText(data, size), 5);
  TKRVProblem problem;
  TKRVEvaluator evaluator(&problem);
  if (!readSettings(fields[0], evaluator)) return 0;
  evaluator.AddAnswer(fields[1], fields[2], fields[3]);
  evaluator.MonteCarloFormat = fields[2];
  evaluator.Response = fields[4];
  fuzz::ignoringErrors([&] { evaluator.Check(); });
  return 0;
}
