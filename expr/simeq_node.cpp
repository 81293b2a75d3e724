/*
 * Checks a response against an answer under a named rule and gives true or false. The constructor
 * turns the rule's name into an index or raises, so a finished node holds an index into the
 * keyword list. Evaluate expands both texts at each call and hands them with the index to the
 * host.
 */
#include "expr/simeq_node.h"

#include "document/xml_readers.h"
#include "expr/answer_rules.h"
#include "expr/expr_host.h"

namespace krv {

namespace {

QString inQuotes(const QString& text) { return u'"' + text + u'"'; }

QString invalidRuleMessage(const QString& ruleText) {
  QString message = inQuotes(ruleText) + QStringLiteral(" is not a valid answer rule.  Valid rules are: \r\n");
  const QStringList& keywords = AnswerRuleKeywords();
  for (qsizetype i = 0; i < keywords.size(); ++i) {
    // Descriptions are found by the keyword's index, so both lists must keep the same order and
    // length.
    message += QStringLiteral("\r\n  ") + inQuotes(keywords[i]).leftJustified(22) + QStringLiteral("\t- ") +
               AnswerRuleDescriptions()[i];
  }
  return message;
}

// The text with the document's "~" references expanded (an answer field named without a
// property gives the student's response); unchanged without a document.
QString expanded(TKRVProblem* problem, const QString& text) {
  if (!problem) return text;
  return exprHost().ExpandTextEx(*problem, text, 1);
}

}  // namespace

TKRVExprSimEq::TKRVExprSimEq(TKRVProblem* problem, QString responseText, QString answerText, QString ruleText)
    : ResponseText(std::move(responseText)),
      AnswerText(std::move(answerText)),
      RuleText(std::move(ruleText)),
      Problem(problem) {
  // Index 0 is a valid rule, so -1 marks an unknown name.
  const int rule = XmlStrToIndex(RuleText, AnswerRuleKeywords(), -1);
  if (rule < 0) {
    const QString message = invalidRuleMessage(RuleText);
    // The clipboard is filled before the throw, which ends the constructor.
    exprHost().SetClipboardText(message);
    throw KrvError(message);
  }
  Rule = static_cast<std::uint8_t>(rule);
}

Variant TKRVExprSimEq::Evaluate() const {
  ExprAnswerCheck check;
  check.Problem = Problem;
  check.Rule = Rule;
  check.Response = expanded(Problem, ResponseText);
  check.Answer = expanded(Problem, AnswerText);
  // The host reports a correct response as 0, so the comparison turns it into true.
  return exprHost().CheckAnswer(check) == 0;
}

QString TKRVExprSimEq::DebugText() const {
  return QStringLiteral("SYMEQ[") + inQuotes(ResponseText) + u',' + inQuotes(AnswerText) + u',' +
         inQuotes(AnswerRuleKeywords()[Rule]) + u']';
}

ExprPtr TKRVExprSimEq::Clone() const {
  return std::make_unique<TKRVExprSimEq>(Problem, ResponseText, AnswerText, RuleText);
}

}  // namespace krv
