/*
 * Runs a formula as a callable model. The constructor splits and checks the parameter list; the
 * first Evaluate parses the formula and keeps the tree, so later calls just evaluate it. Parsing
 * checks that each symbol is a parameter but binds no value: symbols ask ParameterValue during
 * evaluation, which reads the innermost frame of ArgumentStack.
 */
#include "expr/formula_model.h"

#include "expr/expr_parser.h"
#include "platform/exception_message.h"

namespace krv {

TKRVModelDefExpr::TKRVModelDefExpr(QString name, QString formula, const QString& parameterText)
    : TKRVModelDef(std::move(name), 0), Formula(std::move(formula)) {
  for (const QString& parameter : parameterText.split(u',')) {
    if (ParameterIndex(parameter) >= 0) throw KrvError("String list does not allow duplicates");
    Parameters.append(parameter);
  }
  ArgCount = static_cast<int>(Parameters.size());
}

int TKRVModelDefExpr::ParameterIndex(const QString& name) const {
  for (qsizetype i = 0; i < Parameters.size(); ++i) {
    // Case is ignored, so the list "A,a" counts as a duplicate.
    if (Parameters[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

Variant TKRVModelDefExpr::ParameterValue(const QString& name) const {
  const int index = ParameterIndex(name);
  if (ArgumentStack.empty() || index < 0) return Variant(0);
  const Variant& arguments = ArgumentStack.back();
  if (!arguments.isArray() || index >= static_cast<int>(arguments.asArray().size())) return Variant(0);
  return arguments.asArray()[index];
}

void TKRVModelDefExpr::Parse() {
  QString text = Formula;
  // Marking edits the text in place, so it works on a copy and Formula stays as written for the
  // error message.
  TKRVExprParser::MarkAbsBars(text);
  TKRVExprParserX parser;
  parser.SymbolicReferences = true;
  parser.OnSymbol = [this](TKRVExprSymbolicVar&, const QString& symbol) {
    if (ParameterIndex(symbol) < 0) {
      throw KrvError(QStringLiteral("Parameter %1 does not exist in model %2").arg(symbol, Name));
    }
  };
  parser.OnSymbolValue = [this](const TKRVExprSymbolicVar&, const QString& symbol) { return ParameterValue(symbol); };
  parser.OnError = [this](TKRVExprParser&, const ParseError& error) {
    ErrorColumn = error.Column;
    ErrorText = QStringLiteral("Model %1(%2): %3\r\n%4 near column %5")
                    .arg(Name, Parameters.join(u','), Formula, error.Message)
                    .arg(error.Column - 1);
    throw KrvError(ErrorText);
  };
  try {
    parser.Execute(text);
  } catch (const std::exception& error) {
    // A syntax error has already set ErrorText through OnError. Other failures, such as an unknown
    // parameter, get their text here so that Evaluate can repeat it.
    if (ErrorText.isEmpty()) {
      ErrorText = ExceptionMessage(error) + QStringLiteral(" near column %1").arg(parser.CurrentColumn - 1);
    }
    throw;
  }
  Tree = std::move(parser.Root);
}

void TKRVModelDefExpr::Evaluate(const Variant& arguments, Variant& value) {
  // A formula that failed once keeps failing with its first message rather than
  // answering a value it cannot compute.
  if (!ErrorText.isEmpty()) throw KrvError(ErrorText);
  if (!Tree) Parse();
  ArgumentStack.push_back(arguments);
  // The destructor pops the frame even when the tree throws; a frame left behind would give an
  // outer evaluation the wrong arguments.
  struct PopArguments {
    std::vector<Variant>& stack;
    ~PopArguments() { stack.pop_back(); }
  } pop{ArgumentStack};
  value = Tree->Evaluate();
}

QString TKRVModelDefExpr::Signature() const { return TKRVModelDef::Signature() + u'(' + Parameters.join(u',') + u')'; }

}  // namespace krv
