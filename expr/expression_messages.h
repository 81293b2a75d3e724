#pragma once

#include <QString>

namespace krv {

struct ParseError;

// The expression holder's two messages, filled with the source text:
// "Error in expression: <text>\r\n<parser message> near column <column - 1>" (on the
// first line, column - 1 is the 1-based position of the offending token) and
// "Error evaluating expression: <text>\r\n<message>".
QString ExpressionSyntaxErrorMessage(const QString& sourceText, const ParseError& error);
QString ExpressionEvaluationErrorMessage(const QString& sourceText, const QString& message);

}  // namespace krv
