#pragma once

#include <functional>
#include <memory>

#include "expr/expr_node.h"
#include "expr/expr_scanner.h"
#include "expr/reference_nodes.h"

namespace krv {

// Error numbers beyond the token numbers: 200 tokens left after a complete expression,
// 201 an expression nested deeper than kMaxExprNesting, 202 more than kMaxExprNesting
// operations one after another (a long flat sum builds a tree as tall as its terms).
inline constexpr int kErrorTextAfterEnd = 200;
inline constexpr int kErrorNestedTooDeeply = 201;
inline constexpr int kErrorTooManyInARow = 202;
// The deepest nesting of brackets and the tallest node tree a text may build. Deeper
// input would exhaust the stack while parsing, evaluating or freeing the tree.
inline constexpr int kMaxExprNesting = 1000;

// A syntax error: the error number, the line and column of the offending token (columns
// as the scanner counts them) and the error's message.
struct ParseError {
  int Number = 0;
  int Line = 0;
  int Column = 0;
  QString Message;
};

// The exception that ends a parse at its first syntax error.
class ExprSyntaxError : public KrvError {
 public:
  explicit ExprSyntaxError(ParseError error) : KrvError(error.Message), Error(std::move(error)) {}
  ParseError Error;
};

// Reads one text of the expression language into a node tree: recursive descent with
// one token of lookahead. A parser serves one parse: set the options and callbacks, call
// Execute, take Root.
class TKRVExprParser {
 public:
  TKRVExprParser() = default;
  TKRVExprParser(const TKRVExprParser&) = delete;
  TKRVExprParser& operator=(const TKRVExprParser&) = delete;
  virtual ~TKRVExprParser() = default;

  TKRVProblem* Problem = nullptr;    // handed to the nodes that need the document
  bool SymbolicReferences = false;   // ~name becomes a symbolic variable
  bool KeepMathResults = false;      // handed to reference and string nodes
  bool FunctionPowers = false;       // FunctionPowerMark of the powers of factors and arguments
  bool MarkEquations = false;        // "=" evaluates to the difference of its sides
  int SplitLetterToken = tkSymbolic;
  TKRVSymbolEvent OnSymbol;
  TKRVSymbolValueEvent OnSymbolValue;
  TKRVInputValueEvent OnInputValue;
  TKRVNamedObjectEvent OnNamedObject;
  // Told of the syntax error that ends the parse; may raise an exception of its own.
  std::function<void(TKRVExprParser& parser, const ParseError& error)> OnError;

  // The tree of the last successful parse; the caller takes it.
  ExprPtr Root;
  // The scanner's column of the token being looked at, kept while parsing, so that a
  // callback's failure can say where it happened.
  int CurrentColumn = 0;

  static QString Version() { return QStringLiteral("0.0.0.410"); }

  // Marks absolute-value bars for the grammar: every second "|" outside quotes becomes
  // "?", so |x| reads as "|" x "?". Callers apply it before parsing.
  static void MarkAbsBars(QString& text);

  // Parses the text into Root. The first syntax error goes to OnError and then ends the
  // parse with ExprSyntaxError; exceptions of callbacks, of node checks and of number
  // conversion pass unchanged. A failed parse keeps nothing it built.
  void Execute(const QString& text);

  // The message of an error number.
  virtual QString ErrorMessage(int number, const QString& data) const;
  // The node of an "@" object token; receives OnInputValue and OnNamedObject.
  virtual std::unique_ptr<TKRVExprObject> CreateObjectNode(const QString& tokenText);

 protected:
  virtual std::unique_ptr<TKRVExprParserScanner> CreateScanner(const QString& text) const;
};

// A number token's value as the parser reads it: the formatted number of its text.
Variant NumberTokenValue(const QString& text);

// The parser every caller creates: its scanner splits runs of letters that are not
// keywords into one-letter symbols (2ab is 2*a*b).
class TKRVExprParserX : public TKRVExprParser {
 protected:
  std::unique_ptr<TKRVExprParserScanner> CreateScanner(const QString& text) const override;
};

}  // namespace krv
