#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "expr/variant.h"

namespace krv {

class TKRVProblem;

// The math server as MATH and MEVAL nodes use it. Failures of the server or the
// transport come back as a result text beginning with "Error: ", not as exceptions.
class ExprMathClient {
 public:
  virtual ~ExprMathClient() = default;
  virtual void SetEvaluate(bool evaluate) = 0;
  virtual QString Evaluate(const QString& expression) = 0;
};

// One answer check asked for by an expression (an "=" against an answer field, SYMEQ).
struct ExprAnswerCheck {
  TKRVProblem* Problem = nullptr;
  int Rule = 0;               // answer rule number (expr/answer_rules.h)
  bool OrderedPairs = false;  // ordered pairs allowed in the response
  QString Answer;             // the only correct answer
  QString Response;
};

// What expression nodes and the parser ask of the exercise document and of the
// subsystems above the engine. The document, the answer evaluator and the host fill
// these in at start-up (tests install fakes). Nodes use them only when they were built
// with a document; without one every node has its own document-free behaviour. A service
// that is needed and not installed raises "<name> is not available".
struct ExprDocumentServices {
  // The object manager's value of "object" or "object.property".
  std::function<Variant(TKRVProblem&, const QString& reference, bool keepMathResults)> EvaluateReference;
  std::function<Variant(TKRVProblem&, const QString& reference)> GetPropertyValue;
  // The referenced object's text parsed and written back as display text.
  std::function<QString(TKRVProblem&, const QString& reference)> ReparseObjectText;
  // "~" references in a text replaced by their values (flags of the document's expansion).
  std::function<QString(TKRVProblem&, const QString& text, int flags)> ExpandTextEx;
  // 1 when the reference names an answer field with the "text" rule, 2 for any other
  // answer field, 0 otherwise.
  std::function<int(TKRVProblem&, const QString& reference)> InputKind;
  std::function<int(TKRVProblem&, const QString& modelName)> ModelArgCount;
  std::function<Variant(TKRVProblem&, const QString& modelName, const Variant& arguments)> EvaluateModel;
  // A number shown by a mask with the document's currency and separators.
  std::function<QString(TKRVProblem&, const QString& mask, double value)> FormatNumber;
  // A formatted number's text as the source writes it: the document's group separator
  // removed and a decimal comma written as ".".
  std::function<QString(TKRVProblem&, const QString& text)> SourceNumberText;
  // A client configured from the document (its server address, host and caption), or
  // with default settings when there is none.
  std::function<std::unique_ptr<ExprMathClient>(TKRVProblem*)> CreateMathClient;
  // The check code of one answer check (0 is correct).
  std::function<int(const ExprAnswerCheck&)> CheckAnswer;
  // A line for the document's activity log.
  std::function<void(TKRVProblem&, const QString& line)> Log;
  std::function<void(const QString& text)> SetClipboardText;
};

ExprDocumentServices& DocumentServices();

// The service, or the error "<name> is not available" when it is not installed.
template <typename Service>
const Service& RequireService(const Service& service, const char* name) {
  if (!service) throw KrvError(QStringLiteral("%1 is not available").arg(QLatin1String(name)));
  return service;
}

}  // namespace krv
