/*
 * Gives values, texts and copies for the nodes whose result mostly comes from outside the tree:
 * symbols, document references, quoted strings, object calls, model calls and math server calls,
 * plus a node that prints its operand with rounded constants. Most hold a plain pointer to the
 * document and pass it, with a name or a text, to exprHost(), which does the lookup or expansion.
 * Without a document some raise an error and others fall back to the plain text. Object calls go
 * to callbacks stored in the node instead. GetText(true) keeps references in the printed form,
 * while GetText(false) may evaluate to get its text.
 */
#include "expr/reference_nodes.h"

#include "core/variant_ops.h"
#include "expr/answer_rules.h"

namespace krv {

namespace {

// "(" + the arguments' texts joined by "," + ")", or nothing without arguments.
template <typename Text>
QString argumentPart(const std::vector<ExprPtr>& arguments, Text text) {
  // A call without arguments prints no parentheses at all, so it reads "@name" and not "@name()".
  if (arguments.empty()) return {};
  return u'(' + JoinTexts(arguments, text) + u')';
}

QString quoted(const QString& text) {
  QString doubled = text;
  // Quotes inside the text are doubled before the outer pair is added: a"b becomes "a""b".
  doubled.replace(u'"', QLatin1String("\"\""));
  return u'"' + doubled + u'"';
}

}  // namespace

Variant ArgumentValues(const std::vector<ExprPtr>& arguments) {
  // No arguments give an empty value, not an array of length zero, so receivers must handle both
  // shapes. Otherwise the arguments are evaluated from left to right, and an error in one stops
  // the rest.
  if (arguments.empty()) return {};
  VariantArray values;
  values.reserve(arguments.size());
  for (const ExprPtr& argument : arguments) values.push_back(argument->Evaluate());
  return Variant(std::move(values));
}

// ---- TKRVExprSymbolicVar

TKRVExprSymbolicVar::TKRVExprSymbolicVar(TKRVProblem* problem, QString name)
    : TKRVExpr(TKRVExprForm::Symbol), Name(std::move(name)), Problem(problem) {}

bool TKRVExprSymbolicVar::IsEqual(const TKRVExpr& other) const {
  const auto* symbol = ExprAs<TKRVExprSymbolicVar>(other);
  // Names match without regard to case, so x equals X. The binding, the callback and the document
  // play no part.
  return symbol && symbol->Name.compare(Name, Qt::CaseInsensitive) == 0;
}

void TKRVExprSymbolicVar::BindValue(const double* value) {
  boundValue_ = value;
  // Programs compiled for the nodes above use the old binding and must be dropped. Changing only
  // the number behind the pointer needs no such call, because it is read again at each evaluation.
  SubtreeChanged();
}

ExprPtr TKRVExprSymbolicVar::Clone() const { return std::make_unique<TKRVExprSymbolicVar>(Problem, Name); }

// ---- TKRVExprVariable

TKRVExprVariable::TKRVExprVariable(TKRVProblem* problem, const QString& reference) : Problem(problem) {
  Name = reference;
  // Every bracket is removed, wherever it stands, so [a.b] and a.b give the same Name and compare
  // as equal.
  Name.remove(u'[');
  Name.remove(u']');
}

Variant TKRVExprVariable::Evaluate() const {
  if (!Problem) throw KrvError(QStringLiteral("Object or variable <%1> not found.").arg(Name));
  // lookup_ is handed over so that the host can reuse the object found at the last read; it is
  // mutable because this happens in a const method.
  return exprHost().EvaluateReference(*Problem, Name, KeepMathResults, lookup_);
}

bool TKRVExprVariable::ReadNumber(double& number, bool& formatted) const {
  // Without a document the host is not asked and both outputs stay as they were. The caller then
  // has to use Evaluate, which raises the error for the absent document.
  return Problem && exprHost().ReferencedNumber(*Problem, Name, lookup_, number, formatted);
}

Variant TKRVExprVariable::EvaluateAsText() const {
  if (!Problem) throw KrvError(QStringLiteral("Object or variable <%1> not found.").arg(Name));
  return exprHost().GetPropertyValue(*Problem, Name);
}

// Gives 0 when there is no document or the host reports no answer rule for the name, 1 when the
// rule is the text rule, and 2 for any other rule.
int TKRVExprVariable::InputKind() const {
  if (!Problem) return 0;
  const std::optional<int> rule = exprHost().AnswerFieldRule(*Problem, Name, lookup_);
  if (!rule) return 0;
  return *rule == kRuleText ? 1 : 2;
}

bool TKRVExprVariable::IsEqual(const TKRVExpr& other) const {
  const auto* reference = ExprAs<TKRVExprVariable>(other);
  return reference && reference->Name.compare(Name, Qt::CaseInsensitive) == 0;
}

ExprPtr TKRVExprVariable::Clone() const { return std::make_unique<TKRVExprVariable>(Problem, Name); }

QString TKRVExprVariable::GetText(bool keepReferences) const {
  if (keepReferences) return u'~' + Name;
  // Only the printed reference above works without a document; the object's own text has to come
  // from the host.
  if (!Problem) throw KrvError(QStringLiteral("KRVProblem object not set for variable ") + Name);
  return exprHost().ReparseObjectText(*Problem, Name);
}

// ---- TKRVExprStringLiteral

TKRVExprStringLiteral::TKRVExprStringLiteral(TKRVProblem* problem, bool keepMathResults, QString text)
    : Problem(problem), Text(std::move(text)), KeepMathResults(keepMathResults) {}

Variant TKRVExprStringLiteral::Evaluate() const {
  if (!Problem) return Variant(Text);
  // The flags are 6 when math results are kept and 0 otherwise. Without a document nothing is
  // expanded and the stored text is the value.
  const int flags = KeepMathResults ? 2 + 4 : 0;
  return Variant(exprHost().ExpandTextEx(*Problem, Text, flags));
}

bool TKRVExprStringLiteral::IsEqual(const TKRVExpr& other) const {
  const auto* literal = ExprAs<TKRVExprStringLiteral>(other);
  // The expanded texts are compared, not the stored ones, so literals written differently can be
  // equal. Each comparison evaluates both literals and can raise what their expansion raises.
  return literal && literal->Evaluate().toText().compare(Evaluate().toText(), Qt::CaseInsensitive) == 0;
}

ExprPtr TKRVExprStringLiteral::Clone() const {
  return std::make_unique<TKRVExprStringLiteral>(Problem, false, Text);
}

QString TKRVExprStringLiteral::GetText(bool keepReferences) const {
  return keepReferences ? quoted(Text) : Evaluate().toText();
}

// ---- TKRVExprObject

TKRVExprObject::TKRVExprObject(const QString& text) {
  // Only the first dot splits the token: "@a.b.c" gives the object a and the member "b.c".
  const qsizetype dot = text.indexOf(u'.');
  ObjectName = dot < 0 ? text : text.left(dot);
  Member = dot < 0 ? QString() : text.mid(dot + 1);
  // The order matters. "@@x" first loses one "@" and becomes "@x", then the "@" still in front
  // turns into "$", giving "$x". A plain "@x" ends as "x" after the first step.
  if (ObjectName.startsWith(u'@')) ObjectName.remove(0, 1);
  if (ObjectName.startsWith(u'@')) ObjectName[0] = u'$';
}

void TKRVExprObject::CheckArguments() {
  if (OnNamedObject) OnNamedObject(*this, ObjectName, static_cast<int>(Arguments.size()), Member);
}

Variant TKRVExprObject::Evaluate() const {
  // The callback decides everything when it is set, and the arguments are evaluated only for it.
  // Without one, a call with a member raises, and a call without a member gives its own name as
  // text, whatever its arguments.
  if (OnInputValue) return OnInputValue(*this, ObjectName, ArgumentValues(Arguments), Member);
  if (!Member.isEmpty()) {
    throw KrvError(QStringLiteral("No event setup for object <%1.%2>").arg(ObjectName, Member));
  }
  return Variant(u'@' + ObjectName);
}

QString TKRVExprObject::DebugText() const {
  QString text = u'@' + ObjectName;
  if (!Member.isEmpty()) text += u'.' + Member;
  return text + argumentPart(Arguments, [](const TKRVExpr& e) { return e.DebugText(); });
}

ExprPtr TKRVExprObject::Clone() const {
  // The fields are copied one by one because the name is already split and converted. Both
  // callbacks go along, so the copy is answered by the same owner.
  auto clone = std::make_unique<TKRVExprObject>(QString());
  clone->ObjectName = ObjectName;
  clone->Member = Member;
  clone->Arguments = CloneAll(Arguments);
  clone->OnInputValue = OnInputValue;
  clone->OnNamedObject = OnNamedObject;
  return clone;
}

QString TKRVExprObject::GetText(bool keepReferences) const {
  QString text = u'@' + ObjectName;
  if (!Member.isEmpty()) text += u'.' + Member;
  return text + argumentPart(Arguments, [&](const TKRVExpr& e) { return e.GetText(keepReferences); });
}

// ---- TKRVExprModel

TKRVExprModel::TKRVExprModel(TKRVProblem* problem, QString modelName)
    : Problem(problem), ModelName(std::move(modelName)) {}

void TKRVExprModel::CheckArguments() {
  if (!Problem) return;
  const int declared = exprHost().ModelArgCount(*Problem, ModelName);
  const int given = static_cast<int>(Arguments.size());
  // A negative count is a minimum: with -2, one argument raises, while two or more pass. Zero or a
  // positive count must be met exactly, so 0 rejects any argument.
  if (declared < 0 && given < -declared) {
    throw KrvError(QStringLiteral("Model %1 requires a minimum of %2 argument(s).  Only %3 arguments specified")
                       .arg(ModelName)
                       .arg(-declared)
                       .arg(given));
  }
  if (declared >= 0 && given != declared) {
    throw KrvError(QStringLiteral("Model %1 expected %2 arguments.  Only %3 arguments specified")
                       .arg(ModelName)
                       .arg(declared)
                       .arg(given));
  }
}

Variant TKRVExprModel::Evaluate() const {
  // The arguments are evaluated before the document is checked, so an error in an argument is
  // raised first.
  const Variant arguments = ArgumentValues(Arguments);
  if (!Problem) throw KrvError("No problem has been assigned to Model manager");
  return exprHost().EvaluateModel(*Problem, ModelName, arguments);
}

QString TKRVExprModel::DebugText() const {
  return ModelName + argumentPart(Arguments, [](const TKRVExpr& e) { return e.DebugText(); });
}

ExprPtr TKRVExprModel::Clone() const {
  auto clone = std::make_unique<TKRVExprModel>(Problem, ModelName);
  clone->Arguments = CloneAll(Arguments);
  return clone;
}

QString TKRVExprModel::GetText(bool keepReferences) const {
  return ModelName + argumentPart(Arguments, [&](const TKRVExpr& e) { return e.GetText(keepReferences); });
}

// ---- TKRVExprMath

TKRVExprMath::TKRVExprMath(TKRVProblem* problem, bool evaluates, ExprPtr inner)
    : Problem(problem), Inner(std::move(inner)), Evaluates(evaluates), Client(exprHost().CreateMathClient(problem)) {}

Variant TKRVExprMath::Evaluate() const {
  // The operand's value may itself hold references, so it is turned into text first and expanded
  // after. The client is told the mode before each call, since its Evaluate takes only the text.
  QString text = Inner->Evaluate().toText();
  if (Problem) text = exprHost().ExpandTextEx(*Problem, text, 2);
  Client->SetEvaluate(Evaluates);
  return Variant(Client->Evaluate(text));
}

bool TKRVExprMath::IsEqual(const TKRVExpr& other) const {
  const auto* math = ExprAs<TKRVExprMath>(other);
  // MATH and MEVAL of the same operand are different nodes, so the mode has to match too.
  return math && math->Evaluates == Evaluates && math->Inner->IsEqual(*Inner);
}

// The constructor asks the host for a new client, so a copy does not share this node's client.
ExprPtr TKRVExprMath::Clone() const { return std::make_unique<TKRVExprMath>(Problem, Evaluates, Inner->Clone()); }

QString TKRVExprMath::GetText(bool keepReferences) const {
  if (!keepReferences) return Evaluate().toText();
  return (Evaluates ? QStringLiteral("meval(") : QStringLiteral("math(")) + Inner->GetText(true) + u')';
}

// ---- TKRVExprReduce

TKRVExprReduce::TKRVExprReduce(TKRVProblem* problem, QString formatMask, ExprPtr inner)
    : Problem(problem), Inner(std::move(inner)), FormatMask(std::move(formatMask)) {}

// The mask has no effect on the value; it is used only when the node is printed by GetText.
Variant TKRVExprReduce::Evaluate() const { return VarSimplify(Inner->Evaluate()); }

QString TKRVExprReduce::DebugText() const { return QStringLiteral("Reduce[") + Inner->GetText(false) + u']'; }

TKRVExpr* TKRVExprReduce::Child(int index) const {
  if (index != 0) RaiseExpressionIndexError();
  return Inner.get();
}

void TKRVExprReduce::SetChild(int index, ExprPtr node) {
  if (index != 0) RaiseExpressionIndexError();
  Inner = std::move(node);
}

bool TKRVExprReduce::IsEqual(const TKRVExpr& other) const {
  const auto* reduce = ExprAs<TKRVExprReduce>(other);
  // The masks are not compared: two nodes with equal operands are equal even when they print
  // differently.
  return reduce && reduce->Inner->IsEqual(*Inner);
}

bool TKRVExprReduce::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* reduce = ExprAs<TKRVExprReduce>(other);
  return reduce && reduce->Inner->IsSimilar(*Inner, flag);
}

ExprPtr TKRVExprReduce::Clone() const { return std::make_unique<TKRVExprReduce>(Problem, FormatMask, Inner->Clone()); }

QString TKRVExprReduce::GetText(bool keepReferences) const {
  // The rounded tree is owned here and freed once its text is made. A null result prints as empty
  // text.
  const ExprPtr folded = Inner->RoundConstants(Problem, FormatMask);
  return folded ? folded->GetText(keepReferences) : QString();
}

}  // namespace krv
