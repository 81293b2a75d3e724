#pragma once

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/number_mask.h"
#include "expr/expr_node.h"
#include "platform/errors.h"

namespace krv {

class TKRVExprParserX;

// The response has the right value in a wrong form; the message is for the student.
class TKRVBadFormException : public KrvError {
 public:
  using KrvError::KrvError;
};

// The response is wrong and the message says why.
class TKRVIncorrectException : public KrvError {
 public:
  using KrvError::KrvError;
};

// The answer or the response cannot be evaluated at this Monte Carlo point.
class TKRVTryAgainException : public KrvError {
 public:
  using KrvError::KrvError;
};

// A symbolic variable of the correct answer and its value in the current draw.
struct TKRVEvalSymVar {
  QString Name;
  double Value = 0;
};

// Result codes of TKRVEvaluator::Check.
enum {
  kCheckCorrect = 0,
  kCheckBadForm = 1,      // right value, wrong form; Message may explain
  kCheckIncorrect = 2,
  kCheckUnparsable = 3,   // Message holds the parse error
  kCheckExplained = 4,    // wrong, Message says why
};

// Judges one typed answer against one or more correct answers under an answer rule: by
// value (with tolerance and number formats), or by a Monte Carlo identity test when the
// answers hold symbols, then by the rule's form tests. The owner sets the inputs, adds
// the answers and calls Check.
class TKRVEvaluator {
 public:
  explicit TKRVEvaluator(TKRVProblem* problem);
  TKRVEvaluator(const TKRVEvaluator&) = delete;
  TKRVEvaluator& operator=(const TKRVEvaluator&) = delete;
  ~TKRVEvaluator();

  TKRVProblem* Problem;
  QString Response;
  int CurrentAnswer = -1;
  QString Message;
  int Rule = 0;
  int CommaNumber = 0;  // numbers of 1000 or more: 0 grouping allowed, 1 not allowed, 2 required
  bool OrderedPairs = false;
  bool AllSolutions = false;
  QString MonteCarloFormat;
  double Tolerance = 0;
  bool EnforceFormatting = false;
  bool AcceptUnformatted = false;
  int MatchedAnswer = -1;
  bool MonteCarlo = false;
  double Factor = 1;
  int DrawCount = 0;

  // One correct answer with its number format and its unformatted text (both may be empty).
  void AddAnswer(const QString& answer, const QString& format, const QString& unformatted);
  int AnswerCount() const { return static_cast<int>(answers_.size()); }
  // What AddAnswer received, in order.
  const QStringList& Answers() const { return answers_; }
  const QStringList& AnswerFormats() const { return formats_; }
  const QStringList& UnformattedAnswers() const { return unformatted_; }

  // The kCheck code; raises nothing. Runs with round-to-nearest and restores the caller's
  // rounding mode afterwards.
  int Check();

 private:
  ExprPtr ParseForCheck(const QString& text, bool strict);
  int CheckOne(int index);
  int CheckAllSolutions();
  int CompareOne(const TKRVExpr& answer, const TKRVExpr& response, const TKRVExpr* unformatted,
                 const QString& format);
  int ValueCompare(const TKRVExpr& answer, const TKRVExpr& response, const TKRVExpr* unformatted,
                   const QString& format);
  int MonteCarloCompare(const TKRVExpr& answer, const TKRVExpr& response);
  void CheckNumericFormat(const TKRVExpr& response, const QString& format);
  void CheckNegativeParentheses(const TKRVExpr& response, const TNumberMask& mask);
  void CheckStructure(const TKRVExpr& answer, const TKRVExpr& response);
  int SimilarCheck(const TKRVExpr& answer, const TKRVExpr& response);
  void RaiseFormMessage(const TKRVExpr& answer, const TKRVExpr& response);

  void ClearSymbols();
  TKRVEvalSymVar* FindSymbol(const QString& name) const;
  void Log(const QString& line) const;

  QStringList answers_;
  QStringList formats_;
  QStringList unformatted_;
  std::vector<std::unique_ptr<TKRVEvalSymVar>> symbols_;
  QHash<QString, TKRVEvalSymVar*> symbolIndex_;  // keys in lower case
};

}  // namespace krv
