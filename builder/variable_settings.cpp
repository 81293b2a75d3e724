#include "builder/variable_settings.h"

#include <memory>

#include "core/number_mask.h"
#include "expr/variable.h"
#include "platform/errors.h"

namespace krv {
namespace {

enum OperatorIndex { opEqual, opGreater, opGreaterEqual, opLess, opLessEqual, opNotEqual };

const QString& OperatorOfLimit(TKRVLimitType type) {
  switch (type) {
    case TKRVLimitType::Gt: return ConstraintOperators()[opGreater];
    case TKRVLimitType::Ge: return ConstraintOperators()[opGreaterEqual];
    case TKRVLimitType::Lt: return ConstraintOperators()[opLess];
    case TKRVLimitType::Le: return ConstraintOperators()[opLessEqual];
  }
  return ConstraintOperators()[opGreater];
}

// A row is known by the first character of its operator.
int OperatorIndexOf(const QString& op) {
  if (op.isEmpty()) return -1;
  for (int index = 0; index < ConstraintOperators().size(); ++index) {
    if (ConstraintOperators()[index].front() == op.front()) return index;
  }
  return -1;
}

const QString kTextValueMessage = QStringLiteral(
    "Since you've selected the \"text or symbol\" algorithmic value type, each value needs to be enclosed in single- "
    "or double-quotation marks. Either change the algorithmic value type, or add quotation marks to any listed "
    "value(s).");

bool EvaluatesAsText(TKRVProblem* problem, const QString& value) {
  try {
    TKRVExpression expression = TKRVExpression::CreateDefault(problem);
    expression.SetText(value);
    expression.Evaluate();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

const QStringList& ConstraintOperators() {
  static const QStringList operators{QStringLiteral("="), QStringLiteral(">"), QStringLiteral("\u2265"),
                                     QStringLiteral("<"), QStringLiteral("\u2264"), QStringLiteral("\u2260")};
  return operators;
}

QStringList ConstraintOperatorsForType(int type) {
  if (type == static_cast<int>(TKRVVarType::Text)) return {ConstraintOperators()[opEqual]};
  return ConstraintOperators();
}

NumberFormatChoice FormatChoiceOf(const QString& mask) {
  const TNumberMask parsed = ParseNumberMask(mask);
  NumberFormatChoice choice;
  choice.places = parsed.MaxDecimals;
  choice.zeros = parsed.MinDecimals >= parsed.MaxDecimals;
  choice.grouping = mask.contains(u',');
  return choice;
}

QString MaskOfFormatChoice(const NumberFormatChoice& choice) {
  return MakeNumberMask(choice.places, choice.zeros, choice.grouping);
}

VariableSettings ReadVariableSettings(TKRVVariable& variable) {
  VariableSettings settings;
  settings.name = variable.Name();
  settings.type = static_cast<int>(variable.VarType());
  settings.format = FormatChoiceOf(variable.GetFormat());
  settings.group = variable.Group();
  settings.emptyExpr = variable.EmptyExpr();
  settings.notes = variable.InstructorComments();
  settings.common = variable.Common();
  if (variable.ConstraintCount() == 0) return settings;
  TKRVConstraint& constraint = variable.GetConstraint(0);
  for (int index = 0; index < constraint.LimitCount(); ++index) {
    TKRVConstraintLimit& limit = constraint.GetLimit(index);
    settings.rows.append({OperatorOfLimit(limit.LimitType()), limit.Bound.Text()});
  }
  for (int index = 0; index < constraint.InclusionCount(); ++index)
    settings.rows.append({ConstraintOperators()[opEqual], constraint.GetInclusion(index).Text()});
  for (int index = 0; index < constraint.ExclusionCount(); ++index)
    settings.rows.append({ConstraintOperators()[opNotEqual], constraint.GetExclusion(index).Text()});
  settings.prime = constraint.Prime();
  settings.relativePrime = constraint.RelativePrime.Text();
  return settings;
}

std::optional<VariableSettingsError> CheckVariableSettings(TKRVVariable& variable, const VariableSettings& settings) {
  const QString name = settings.name.trimmed();
  if (name.isEmpty()) return VariableSettingsError{QStringLiteral("Variable name must be filled in.")};
  try {
    variable.CheckName(name);
  } catch (const KrvError& error) {
    return VariableSettingsError{error.message()};
  }
  if (settings.type != static_cast<int>(TKRVVarType::Text)) return std::nullopt;
  for (int row = 0; row < settings.rows.size(); ++row) {
    const ConstraintRow& entry = settings.rows[row];
    const QString value = entry.value.trimmed();
    if (value.isEmpty() || OperatorIndexOf(entry.op) != opEqual) continue;
    if (!EvaluatesAsText(variable.Problem(), value)) return VariableSettingsError{kTextValueMessage, row};
  }
  return std::nullopt;
}

void WriteVariableSettings(TKRVVariable& variable, const VariableSettings& settings) {
  if (const auto error = CheckVariableSettings(variable, settings)) throw KrvError(error->message);
  variable.SetGroup(settings.group.trimmed());
  variable.SetName(settings.name.trimmed());
  variable.SetInstructorComments(settings.notes);
  variable.SetFormat(MaskOfFormatChoice(settings.format));
  variable.SetVarType(static_cast<TKRVVarType>(settings.type));
  variable.SetCommon(settings.common);
  variable.SetEmptyExpr(settings.emptyExpr);

  if (variable.ConstraintCount() == 0) variable.AddConstraint(std::make_unique<TKRVConstraint>(variable.Problem()));
  TKRVConstraint& constraint = variable.GetConstraint(0);
  constraint.ClearLimits();
  constraint.ClearInclusions();
  constraint.ClearExclusions();
  for (const ConstraintRow& row : settings.rows) {
    const QString value = row.value.trimmed();
    if (value.isEmpty()) continue;
    switch (OperatorIndexOf(row.op)) {
      case opEqual: constraint.AddInclusion(value); break;
      case opGreater: constraint.AddLimit(TKRVLimitType::Gt, value); break;
      case opGreaterEqual: constraint.AddLimit(TKRVLimitType::Ge, value); break;
      case opLess: constraint.AddLimit(TKRVLimitType::Lt, value); break;
      case opLessEqual: constraint.AddLimit(TKRVLimitType::Le, value); break;
      case opNotEqual: constraint.AddExclusion(value); break;
      default: break;
    }
  }
  constraint.SetPrime(settings.prime);
  constraint.RelativePrime.SetText(settings.relativePrime);
}

void ParseConstraintValue(TKRVProblem* problem, const QString& text) {
  TKRVExpression expression = TKRVExpression::CreateDefault(problem);
  expression.SetText(text.trimmed());
  expression.Parse();
}

}  // namespace krv
