#pragma once

#include <QStringList>
#include <string>

#include "expr/expr_parser.h"
#include "expr/expression_messages.h"
#include "expr/value_text.h"
#include "platform/exception_message.h"

namespace krv::test {

// The tree of a text as an expression holder parses it (bars marked first).
inline ExprPtr ParseText(const QString& text, TKRVExprParser& parser) {
  QString marked = text;
  TKRVExprParser::MarkAbsBars(marked);
  parser.Execute(marked);
  return std::move(parser.Root);
}

inline ExprPtr ParseText(const QString& text) {
  TKRVExprParserX parser;
  return ParseText(text, parser);
}

inline std::string Debug(const QString& text) { return ParseText(text)->DebugText().toStdString(); }

// What a holder shows for the text: the value, or its syntax or evaluation error.
inline std::string Outcome(const QString& text) {
  ExprPtr tree;
  try {
    tree = ParseText(text);
  } catch (const ExprSyntaxError& error) {
    return ExpressionSyntaxErrorMessage(text, error.Error).toStdString();
  }
  try {
    return ValueText(tree->Evaluate()).toStdString();
  } catch (const std::exception& error) {
    return ExpressionEvaluationErrorMessage(text, ExceptionMessage(error)).toStdString();
  }
}

// The text form of the tree (references as values), or the holder's evaluation error.
inline std::string TextForm(const QString& text) {
  const ExprPtr tree = ParseText(text);
  try {
    return tree->GetText(false).toStdString();
  } catch (const std::exception& error) {
    return ExpressionEvaluationErrorMessage(text, ExceptionMessage(error)).toStdString();
  }
}

// The parser's message and column for a text that does not parse, as "message @column".
inline std::string SyntaxErrorAt(const QString& text) {
  try {
    ParseText(text);
  } catch (const ExprSyntaxError& error) {
    return error.Error.Message.toStdString() + " @" + std::to_string(error.Error.Column - 1);
  }
  return "parsed";
}

}  // namespace krv::test
