#pragma once

#include <QChar>
#include <QString>
#include <memory>
#include <optional>

#include "core/number_mask.h"
#include "core/variant.h"

class QWidget;

namespace krv {

class TKRVProblem;
struct TKRVGroupInfo;
struct TKRVObjectLookup;

// The math server as MATH and MEVAL nodes use it. Failures of the server or the
// transport come back as a result text beginning with "Error: ", not as exceptions.
class ExprMathClient {
 public:
  virtual ~ExprMathClient() = default;
  // The server's address; the client's default endpoint until set.
  virtual void SetURL(const QString& url) = 0;
  // The control whose downloads run in its container's context.
  virtual void SetHostControl(QWidget* control) = 0;
  // Sent with every request to name the exercise.
  virtual void SetSourceID(const QString& id) = 0;
  virtual void SetEvaluate(bool evaluate) = 0;
  virtual QString Evaluate(const QString& expression) = 0;
  // The last answer is an error text.
  virtual bool Error() const = 0;
};

// One answer check asked for by an expression (an "=" against an answer field, SYMEQ).
struct ExprAnswerCheck {
  TKRVProblem* Problem = nullptr;
  int Rule = 0;               // answer rule number (expr/answer_rules.h)
  bool OrderedPairs = false;  // ordered pairs allowed in the response
  QString Answer;             // the only correct answer
  QString Response;
};

// Everything the expression engine asks of the exercise document and of the subsystems
// around it: the document's values, texts, numbers, models, versions and log, the math
// server, the answer evaluator and the clipboard. Nodes and holders reach it through
// exprHost() and only when they are bound to a document; without one every node has its
// own document-free behaviour. The one implementation is DocumentExprHost, over
// TKRVProblem; tests put fakes in with SetExprHost.
class ExprHost {
 public:
  virtual ~ExprHost() = default;

  // A line for the document's activity log.
  virtual void Log(TKRVProblem& problem, const QString& line) = 0;

  // The text with its "~" references replaced by their values (TKRVExpandFlag flags).
  virtual QString ExpandTextEx(TKRVProblem& problem, const QString& text, int flags) = 0;
  QString ExpandText(TKRVProblem& problem, const QString& text) { return ExpandTextEx(problem, text, 0); }
  // The object manager's value of "object" or "object.property"; unless keepMathResults,
  // a math variable's value comes as expression text.
  virtual Variant EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults) = 0;
  // The same through the lookup the caller keeps for the reference.
  virtual Variant EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults,
                                    TKRVObjectLookup& lookup) = 0;
  // What EvaluateReference gives for a reference to a number variable, without a
  // Variant: its number, and whether it is a formatted number. False when the reference
  // reads anything else or reads it another way (a property, the unformatted values);
  // the caller then evaluates the reference. `lookup` is kept for this reference alone.
  virtual bool ReferencedNumber(TKRVProblem& /*problem*/, const QString& /*reference*/, TKRVObjectLookup& /*lookup*/,
                                double& /*number*/, bool& /*formatted*/) {
    return false;
  }
  virtual Variant GetPropertyValue(TKRVProblem& problem, const QString& reference) = 0;
  // The referenced object's text parsed and written back as display text.
  virtual QString ReparseObjectText(TKRVProblem& problem, const QString& reference) = 0;
  // The answer rule of the answer field the reference names; none when it names no
  // answer field.
  virtual std::optional<int> AnswerFieldRule(TKRVProblem& problem, const QString& reference) = 0;
  virtual std::optional<int> AnswerFieldRule(TKRVProblem& problem, const QString& reference,
                                             TKRVObjectLookup& lookup) = 0;

  // Numbers shown by a mask with the document's currency and separators, and read back.
  virtual QString FormatNumber(TKRVProblem& problem, const QString& mask, double value) = 0;
  virtual QString FormatNumberRec(TKRVProblem& problem, const TNumberMask& mask, double value) = 0;
  virtual double StrToNumber(TKRVProblem& problem, const QString& text) = 0;
  virtual QChar GroupSeparator(TKRVProblem& problem) = 0;
  // Numbers are written with a decimal comma.
  virtual bool DecimalComma(TKRVProblem& problem) = 0;
  virtual TCurrencyType Currency(TKRVProblem& problem) = 0;

  // The declared argument count of a named model (negative: at least that many; 0 for a
  // name that is no model) and a model's value.
  virtual int ModelArgCount(TKRVProblem& problem, const QString& modelName) = 0;
  virtual Variant EvaluateModel(TKRVProblem& problem, const QString& modelName, const Variant& arguments) = 0;

  // A math-server client configured from the document, or with default settings when
  // there is none.
  virtual std::unique_ptr<ExprMathClient> CreateMathClient(TKRVProblem* problem) = 0;

  // Alternate versions: the document's version mode, and its version index, drawn from
  // 0 .. count - 1 the first time it is asked for.
  virtual int VersionMode(TKRVProblem& problem) = 0;
  virtual int VersionIndex(TKRVProblem& problem, int count) = 0;
  // The variable groups' records of one generation pass.
  virtual TKRVGroupInfo* FindGroup(TKRVProblem& problem, const QString& name) = 0;
  virtual void AddGroup(TKRVProblem& problem, std::unique_ptr<TKRVGroupInfo> group) = 0;

  // The check code of one answer check (0 is correct).
  virtual int CheckAnswer(const ExprAnswerCheck& check) = 0;
  virtual void SetClipboardText(const QString& text) = 0;
};

// The host in use: the document adapter unless a test put another in.
ExprHost& exprHost();
// Puts `host` in (null: the document adapter) and returns the one it replaces.
ExprHost* SetExprHost(ExprHost* host);

}  // namespace krv
