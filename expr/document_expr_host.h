#pragma once

#include "expr/expr_host.h"

namespace krv {

// The expression engine's host over the exercise document: each question goes to the
// document's facade, its object manager or its model manager.
class DocumentExprHost : public ExprHost {
 public:
  void Log(TKRVProblem& problem, const QString& line) override;
  QString ExpandTextEx(TKRVProblem& problem, const QString& text, int flags) override;
  Variant EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults) override;
  Variant EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults,
                            TKRVObjectLookup& lookup) override;
  bool ReferencedNumber(TKRVProblem& problem, const QString& reference, TKRVObjectLookup& lookup, double& number,
                        bool& formatted) override;
  Variant GetPropertyValue(TKRVProblem& problem, const QString& reference) override;
  QString ReparseObjectText(TKRVProblem& problem, const QString& reference) override;
  std::optional<int> AnswerFieldRule(TKRVProblem& problem, const QString& reference) override;
  std::optional<int> AnswerFieldRule(TKRVProblem& problem, const QString& reference, TKRVObjectLookup& lookup) override;
  QString FormatNumber(TKRVProblem& problem, const QString& mask, double value) override;
  QString FormatNumberRec(TKRVProblem& problem, const TNumberMask& mask, double value) override;
  double StrToNumber(TKRVProblem& problem, const QString& text) override;
  QChar GroupSeparator(TKRVProblem& problem) override;
  bool DecimalComma(TKRVProblem& problem) override;
  TCurrencyType Currency(TKRVProblem& problem) override;
  int ModelArgCount(TKRVProblem& problem, const QString& modelName) override;
  Variant EvaluateModel(TKRVProblem& problem, const QString& modelName, const Variant& arguments) override;
  // NewMathClient configured with the document's server address (when it has one), its
  // host control and its caption as the source identifier.
  std::unique_ptr<ExprMathClient> CreateMathClient(TKRVProblem* problem) override;
  int VersionMode(TKRVProblem& problem) override;
  int VersionIndex(TKRVProblem& problem, int count) override;
  TKRVGroupInfo* FindGroup(TKRVProblem& problem, const QString& name) override;
  void AddGroup(TKRVProblem& problem, std::unique_ptr<TKRVGroupInfo> group) override;
  // Raises "The answer evaluator is not available" until the evaluator is built in.
  int CheckAnswer(const ExprAnswerCheck& check) override;
  // The system clipboard of a GUI application; nothing without one.
  void SetClipboardText(const QString& text) override;

 protected:
  // A client of the math server (TMathClient) with default settings.
  virtual std::unique_ptr<ExprMathClient> NewMathClient();
};

}  // namespace krv
