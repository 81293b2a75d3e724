/*
 * Connects the expression engine to the document by passing its requests to the problem and its
 * object manager. Reference calls can carry a lookup that the caller keeps, which saves resolving
 * the same name again while the document's names are unchanged. Math clients are also created and
 * set up here, and single answers are judged with a short-lived evaluator.
 */
#include "expr/document_expr_host.h"

#include <QClipboard>
#include <QGuiApplication>

#include "document/math_client.h"
#include "document/named_object.h"
#include "document/object_lookup.h"
#include "document/object_facts.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/answer_evaluator.h"
#include "platform/errors.h"

namespace krv {

namespace {

// The math-server client as the expression engine sees it.
class ServerMathClient final : public ExprMathClient {
 public:
  void SetURL(const QString& url) override { client_.SetURL(url); }
  void SetHostControl(QWidget* control) override { client_.SetHostingControl(control); }
  void SetSourceID(const QString& id) override { client_.SetSourceID(id); }
  void SetEvaluate(bool evaluate) override { client_.SetEvaluate(evaluate); }
  QString Evaluate(const QString& expression) override { return client_.Evaluate(expression); }
  bool Error() const override { return client_.Error(); }

 private:
  // Held by value, so each wrapper has a client and settings of its own.
  TMathClient client_;
};

}  // namespace

void DocumentExprHost::Log(TKRVProblem& problem, const QString& line) { problem.Log(line); }

QString DocumentExprHost::ExpandTextEx(TKRVProblem& problem, const QString& text, int flags) {
  return problem.ExpandTextEx(text, flags);
}

Variant DocumentExprHost::EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults) {
  // This form resolves the reference with a lookup that is dropped on return; a caller that
  // evaluates the same reference repeatedly can keep one and use the other overload.
  TKRVObjectLookup lookup;
  return EvaluateReference(problem, reference, keepMathResults, lookup);
}

Variant DocumentExprHost::EvaluateReference(TKRVProblem& problem, const QString& reference, bool keepMathResults,
                                            TKRVObjectLookup& lookup) {
  Variant value;
  problem.ObjectManager().GetValue(reference, keepMathResults, value, lookup);
  return value;
}

// The object manager's GetValue reads a variable's own value unless a property or the
// unformatted values are asked for. The lookup is the reference's own: while the
// document's names stay the same it holds without being asked again.
bool DocumentExprHost::ReferencedNumber(TKRVProblem& problem, const QString& reference, TKRVObjectLookup& lookup,
                                        double& number, bool& formatted) {
  // On this path neither the lookup nor the two output arguments are touched.
  if (UnformattedEvaluation()) return false;
  // The stored result counts only for the same problem and the same names version. If the lookup
  // was made at version 7 and the problem is now at 8, the name is resolved again; without this
  // test the variable pointer could belong to an object since renamed or removed.
  if (lookup.problem != &problem || lookup.namesVersion != problem.ObjectNamesVersion()) {
    problem.ObjectManager().LookUp(reference, lookup);
  }
  // The variable test guards the call after it. A reference to something other than a variable, or
  // to a property of one, gives false.
  return lookup.variable && lookup.property.isEmpty() && lookup.variable->ReadNumber(number, formatted);
}

Variant DocumentExprHost::GetPropertyValue(TKRVProblem& problem, const QString& reference) {
  Variant value;
  problem.GetPropertyValue(reference, value);
  return value;
}

QString DocumentExprHost::ReparseObjectText(TKRVProblem& problem, const QString& reference) {
  return problem.ReparseObjectText(reference);
}

std::optional<int> DocumentExprHost::AnswerFieldRule(TKRVProblem& problem, const QString& reference) {
  TKRVObjectLookup lookup;
  return AnswerFieldRule(problem, reference, lookup);
}

std::optional<int> DocumentExprHost::AnswerFieldRule(TKRVProblem& problem, const QString& reference,
                                                     TKRVObjectLookup& lookup) {
  // No value means that the reference was not found or is not an input field. It has to differ
  // from 0, which is a real rule (kRuleAnyForm).
  if (!problem.ObjectManager().LookUp(reference, lookup) || !lookup.inputField) return std::nullopt;
  return lookup.inputField->AnswerRule();
}

QString DocumentExprHost::FormatNumber(TKRVProblem& problem, const QString& mask, double value) {
  return problem.FormatNumber(mask, value);
}

QString DocumentExprHost::FormatNumberRec(TKRVProblem& problem, const TNumberMask& mask, double value) {
  return problem.FormatNumberRec(mask, value);
}

double DocumentExprHost::StrToNumber(TKRVProblem& problem, const QString& text) { return problem.StrToNumber(text); }

QChar DocumentExprHost::GroupSeparator(TKRVProblem& problem) { return problem.GroupSeparator(); }

bool DocumentExprHost::DecimalComma(TKRVProblem& problem) { return problem.SICommaDecimal(); }

TCurrencyType DocumentExprHost::Currency(TKRVProblem& problem) {
  // A plain cast with no range check, so the problem's currency numbers must match the values of
  // TCurrencyType.
  return static_cast<TCurrencyType>(problem.Currency());
}

int DocumentExprHost::ModelArgCount(TKRVProblem& problem, const QString& modelName) {
  return problem.ModelArgCount(modelName);
}

Variant DocumentExprHost::EvaluateModel(TKRVProblem& problem, const QString& modelName, const Variant& arguments) {
  Variant value;
  problem.EvaluateModel(modelName, arguments, value);
  return value;
}

// Without a problem the client is returned with no settings applied. Otherwise the server address
// and host control are set only when the problem has them, so that an empty path does not
// overwrite the client's own address, and the problem's caption becomes the source ID.
std::unique_ptr<ExprMathClient> DocumentExprHost::CreateMathClient(TKRVProblem* problem) {
  std::unique_ptr<ExprMathClient> client = NewMathClient();
  if (!problem) return client;
  if (!problem->MathServerPath().isEmpty()) client->SetURL(problem->MathServerPath());
  if (QWidget* control = problem->HostControl()) client->SetHostControl(control);
  client->SetSourceID(problem->GetCaption());
  return client;
}

std::unique_ptr<ExprMathClient> DocumentExprHost::NewMathClient() { return std::make_unique<ServerMathClient>(); }

int DocumentExprHost::VersionMode(TKRVProblem& problem) { return problem.VersionMode(); }

int DocumentExprHost::VersionIndex(TKRVProblem& problem, int count) { return problem.VersionIndex(count); }

TKRVGroupInfo* DocumentExprHost::FindGroup(TKRVProblem& problem, const QString& name) {
  return problem.ObjectManager().FindGroup(name);
}

void DocumentExprHost::AddGroup(TKRVProblem& problem, std::unique_ptr<TKRVGroupInfo> group) {
  // Ownership of the group passes to the object manager.
  problem.ObjectManager().AddGroup(std::move(group));
}

int DocumentExprHost::CheckAnswer(const ExprAnswerCheck& check) {
  // Only the rule, the ordered-pairs flag, the response and one answer are set. The rest keeps the
  // evaluator's defaults, such as a tolerance of 0, digit grouping allowed and no number format.
  TKRVEvaluator evaluator(check.Problem);
  evaluator.Rule = check.Rule;
  evaluator.OrderedPairs = check.OrderedPairs;
  evaluator.Response = check.Response;
  evaluator.AddAnswer(check.Answer, {}, {});
  // Only the code leaves this function, since the evaluator's Message ends with it: a result of 4
  // (kCheckExplained) tells the caller that the answer is wrong but not why.
  return evaluator.Check();
}

void DocumentExprHost::SetClipboardText(const QString& text) {
  // The clipboard needs a GUI application. Under a plain QCoreApplication, or with no application
  // object, the cast gives null and the text is dropped without an error.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::clipboard()->setText(text);
}

}  // namespace krv
