/*
 * Joins the source text and the failure message with CR LF into one string; the syntax variant
 * also reads ParseError, whose definition comes from the parser header.
 */
#include "expr/expression_messages.h"

#include "expr/expr_parser.h"

namespace krv {

QString ExpressionSyntaxErrorMessage(const QString& sourceText, const ParseError& error) {
  return QStringLiteral("Error in expression: ") + sourceText + QStringLiteral("\r\n") + error.Message +
         QStringLiteral(" near column ") + QString::number(error.Column - 1);
}

QString ExpressionEvaluationErrorMessage(const QString& sourceText, const QString& message) {
  return QStringLiteral("Error evaluating expression: ") + sourceText + QStringLiteral("\r\n") + message;
}

}  // namespace krv
