#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace krv {

class TKRVProblem;
class TKRVVariable;

// The relational operators of the variable dialog's constraint rows, as shown:
// "=" (a value to choose from), ">", "≥", "<", "≤" (bounds) and "≠" (a value to avoid).
const QStringList& ConstraintOperators();
// The operators a variable of the type (its stored number) offers: "=" alone for text.
QStringList ConstraintOperatorsForType(int type);

struct ConstraintRow {
  QString op;     // one of ConstraintOperators()
  QString value;  // expression text as the author wrote it
  bool operator==(const ConstraintRow&) const = default;
};

// The number format as the dialog shows it.
struct NumberFormatChoice {
  int places = 0;         // digit places after the point, shown or optional
  bool zeros = false;     // trailing zeros shown
  bool grouping = false;  // digit groups separated
};
NumberFormatChoice FormatChoiceOf(const QString& mask);
QString MaskOfFormatChoice(const NumberFormatChoice& choice);

// Everything the variable dialog edits of a variable.
struct VariableSettings {
  QString name;
  int type = 0;  // TKRVVarType's number
  // The first constraint's limits, then its values, then its values to avoid.
  QList<ConstraintRow> rows;
  bool prime = false;
  QString relativePrime;
  NumberFormatChoice format;
  QString group;
  QString emptyExpr;
  QString notes;  // instructor comments
  bool common = false;
};

VariableSettings ReadVariableSettings(TKRVVariable& variable);

// What OK refuses, with the constraint row it concerns (-1: none).
struct VariableSettingsError {
  QString message;
  int row = -1;
};

// Checks everything WriteVariableSettings would write; nothing is changed.
std::optional<VariableSettingsError> CheckVariableSettings(TKRVVariable& variable, const VariableSettings& settings);
// Writes the settings (checked first) into the variable. Only the first constraint's
// bounds, values, prime flag and relative-prime text are rebuilt; its condition and every
// further constraint stay. A variable without constraints gets one.
void WriteVariableSettings(TKRVVariable& variable, const VariableSettings& settings);

// Parses a constraint value as the grid does when a cell is left (blank counts as 0);
// raises the parser's error.
void ParseConstraintValue(TKRVProblem* problem, const QString& text);

// What is wrong with the "~" references of a value of `variable`: one that names no
// object ("Variable <q> does not exist."), or one through which the value would read
// the variable itself, named with the circle ("q -> p -> q"); empty when neither.
QString ReferenceProblemIn(TKRVVariable& variable, const QString& text);

}  // namespace krv
