/*
 * Moves an algorithmic variable's settings between the document and the plain VariableSettings
 * value, and decides whether they may be written. Reading flattens the first constraint into rows
 * of operator and value; writing sorts those rows back into limits, inclusions and exclusions.
 * WriteVariableSettings runs CheckVariableSettings before its first setter, so refused settings
 * raise an error with the variable untouched. The check relies on ReferenceProblemIn, which
 * follows "~" references through the problem's objects to find missing names and circles. Nothing
 * but constants is kept between calls.
 */
#include "builder/variable_settings.h"

#include <memory>

#include <QHash>

#include "core/number_mask.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/reference_rename.h"
#include "expr/variable.h"
#include "platform/errors.h"

namespace krv {
namespace {

// The values are indexes into ConstraintOperators(), so both must keep the same order.
enum OperatorIndex { opEqual, opGreater, opGreaterEqual, opLess, opLessEqual, opNotEqual };

// Mirrors the limit cases in WriteVariableSettings, so a bound that is read and written back keeps
// its kind. A type outside the four cases leaves the switch and shows as ">".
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
  // One character is enough because the six operators all start differently; an added "<=" would
  // be taken for "<". Empty or unknown text gives -1, which matches no operator in the callers.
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

// Turns an evaluation error into a plain false, so that the check can name the row instead of
// raising.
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

// The name of the first "~" reference of the text that names no object; empty when none.
QString MissingReferenceIn(TKRVObjectManager& objects, const QString& text) {
  for (qsizetype at = text.indexOf(u'~'); at >= 0; at = text.indexOf(u'~', at + 1)) {
    if (MatchReferenceAt(objects, text, at + 1).object) continue;
    qsizetype end = at + 1;
    const bool bracketed = end < text.size() && text[end] == u'[';
    if (bracketed) {
      ++end;
      while (end < text.size() && text[end] != u'.' && text[end] != u']' && text[end] != u'\\') ++end;
    } else {
      while (end < text.size() && IsReferenceNameChar(text[end])) ++end;
    }
    // For "~[q.x]" at position 0 the scan stops at the "." in position 3, so this is mid(2, 1),
    // "q"; for "~q" it is mid(1, 1).
    const QString name = text.mid(at + 1 + (bracketed ? 1 : 0), end - at - 1 - (bracketed ? 1 : 0));
    // A "~" without a name after it is not reported; the search goes on with the next one.
    if (!name.isEmpty()) return name;
  }
  return {};
}

// The variables through which the text reads `variable`, from the text's own reference
// to the variable itself; empty when it reads the variable through none.
QStringList CircleThrough(TKRVObjectManager& objects, TKRVNamedObject& variable, const QString& text) {
  // A breadth-first search: `reached` is the queue, while `cameFrom` marks what has been seen,
  // which ends the search when other objects form a circle, and keeps the links for the path.
  QHash<TKRVNamedObject*, TKRVNamedObject*> cameFrom;  // reached -> what reads it (null: the text)
  std::vector<TKRVNamedObject*> reached;
  const auto follow = [&](TKRVNamedObject* reader, const QString& read) {
    for (TKRVNamedObject* object : ObjectsReferredToIn(objects, read)) {
      if (cameFrom.contains(object)) continue;
      cameFrom.insert(object, reader);
      reached.push_back(object);
    }
  };
  follow(nullptr, text);
  // Walked by index because follow() appends to the vector during the loop, which could invalidate
  // iterators.
  for (std::size_t i = 0; i < reached.size(); ++i) {
    TKRVNamedObject* object = reached[i];
    if (object == &variable) {
      QStringList path;
      // Walks back from the variable to the text. If q is given "~p" and p is written with "~q",
      // the path is p, q; a value "~q" gives q alone.
      for (TKRVNamedObject* step = object; step; step = cameFrom.value(step)) path.prepend(step->Name());
      return path;
    }
    // Objects of other kinds can be reached, but the search does not read through them.
    if (!ObjectIs(*object, ObjectKind::Variable) && !ObjectIs(*object, ObjectKind::Array)) continue;
    try {
      follow(object, WrittenElement(*object));
    } catch (const std::exception&) {
      // An object that cannot be written reads nothing here.
    }
  }
  return {};
}

}  // namespace

QString ReferenceProblemIn(TKRVVariable& variable, const QString& text) {
  TKRVProblem* problem = variable.Problem();
  // Without a problem there are no objects to look the names up in, so nothing is reported.
  if (!problem) return {};
  TKRVObjectManager& objects = problem->ObjectManager();
  const QString missing = MissingReferenceIn(objects, text);
  if (!missing.isEmpty()) return QStringLiteral("Variable <%1> does not exist.").arg(missing);
  const QStringList circle = CircleThrough(objects, variable, text);
  if (circle.isEmpty()) return {};
  return QStringLiteral("Variable %1 would read its own value in a circle: %2.")
      .arg(variable.Name(), (QStringList{variable.Name()} + circle).join(QStringLiteral(" -> ")));
}

const QStringList& ConstraintOperators() {
  // Built once and kept for the whole run, which lets OperatorOfLimit return references into the
  // list.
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
  // Zeros count as shown when the mask demands as many decimals as it allows: 2 of 2 gives true, 0
  // of 2 false, and 0 of 0 also true.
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
  // A variable without constraints keeps empty rows and the default prime fields; GetConstraint(0)
  // below needs at least one.
  if (variable.ConstraintCount() == 0) return settings;
  TKRVConstraint& constraint = variable.GetConstraint(0);
  // Rows are collected by kind, so a mixed order does not survive a write and a read: "= 1", "> 0"
  // comes back as "> 0", "= 1".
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
  // CheckName reports a bad name by raising; only KrvError is turned into a result, other
  // exceptions pass through.
  try {
    variable.CheckName(name);
  } catch (const KrvError& error) {
    return VariableSettingsError{error.message()};
  }
  // References are checked in every row whatever its operator, and the index goes along so that
  // the caller can point at the row.
  for (int row = 0; row < settings.rows.size(); ++row) {
    const QString problem = ReferenceProblemIn(variable, settings.rows[row].value);
    if (!problem.isEmpty()) return VariableSettingsError{problem, row};
  }
  // These two texts belong to no row, so their errors keep row -1.
  for (const QString& text : {settings.relativePrime, settings.emptyExpr}) {
    const QString problem = ReferenceProblemIn(variable, text);
    if (!problem.isEmpty()) return VariableSettingsError{problem};
  }
  if (settings.type != static_cast<int>(TKRVVarType::Text)) return std::nullopt;
  for (int row = 0; row < settings.rows.size(); ++row) {
    const ConstraintRow& entry = settings.rows[row];
    const QString value = entry.value.trimmed();
    // Blank rows are dropped on writing, and only "=" rows are held to the rule for text values.
    if (value.isEmpty() || OperatorIndexOf(entry.op) != opEqual) continue;
    if (!EvaluatesAsText(variable.Problem(), value)) return VariableSettingsError{kTextValueMessage, row};
  }
  return std::nullopt;
}

void WriteVariableSettings(TKRVVariable& variable, const VariableSettings& settings) {
  // The exception carries the message alone; a caller that needs the row has to call
  // CheckVariableSettings first.
  if (const auto error = CheckVariableSettings(variable, settings)) throw KrvError(error->message);
  variable.SetGroup(settings.group.trimmed());
  variable.SetName(settings.name.trimmed());
  variable.SetInstructorComments(settings.notes);
  variable.SetFormat(MaskOfFormatChoice(settings.format));
  variable.SetVarType(static_cast<TKRVVarType>(settings.type));
  variable.SetCommon(settings.common);
  variable.SetEmptyExpr(settings.emptyExpr);

  // Makes GetConstraint(0) below valid; the new constraint is handed over through its unique_ptr.
  if (variable.ConstraintCount() == 0) variable.AddConstraint(std::make_unique<TKRVConstraint>(variable.Problem()));
  TKRVConstraint& constraint = variable.GetConstraint(0);
  // The rows hold the complete new set, so the old entries must go first or they would remain
  // beside it.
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
      // A row whose operator is unknown is left out without an error.
      default: break;
    }
  }
  constraint.SetPrime(settings.prime);
  constraint.RelativePrime.SetText(settings.relativePrime);
}

// The expression is local and dropped again; returning without an exception is the whole result,
// and nothing is evaluated.
void ParseConstraintValue(TKRVProblem* problem, const QString& text) {
  TKRVExpression expression = TKRVExpression::CreateDefault(problem);
  expression.SetText(text.trimmed());
  expression.Parse();
}

}  // namespace krv
