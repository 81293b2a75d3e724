#include "expr/expression_services.h"

#include "document/borrowed_services.h"
#include "expr/expr_parser.h"
#include "expr/expression.h"
#include "expr/model_registration.h"

namespace krv {

namespace {

// The text parsed for the document and written back with references shown as values;
// a syntax error raises "Error <message> near column <column>".
QString reparse(TKRVProblem& problem, const QString& text) {
  TKRVExprParserX parser;
  parser.Problem = &problem;
  QString marked = text;
  TKRVExprParser::MarkAbsBars(marked);
  try {
    parser.Execute(marked);
  } catch (const ExprSyntaxError& error) {
    throw KrvError(QStringLiteral("Error %1 near column %2").arg(error.Error.Message).arg(error.Error.Column));
  }
  return parser.Root->GetText(false);
}

// A feedback condition: a blank text is 0, and "~" references stay reference nodes that
// ask the objects for their values. Substituted as text, "~S1" would stand for the
// field's correct answer (its "output"), never for what the student typed.
Variant evaluate(TKRVProblem& problem, const QString& text) {
  TKRVExpression expression(&problem, text);
  expression.EmptyIsZero = true;
  return expression.Evaluate();
}

QString normalize(TKRVProblem& problem, const QString& text) { return TKRVExpression(&problem, text).GetText(); }

}  // namespace

void registerExpressionServices() {
  BorrowedServices::Expressions& expressions = borrowedServices().expressions;
  expressions.reparse = reparse;
  expressions.normalize = normalize;
  expressions.evaluate = evaluate;
  expressions.registerModels = RegisterModels;
}

}  // namespace krv
