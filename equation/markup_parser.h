#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "equation/markup_scanner.h"

namespace krv {

class TQXEqDocument;
class TQXEqList;
class TQXEqNode;
class TQXEqRow;
struct TQXEqMarkupKeyword;

// A markup error: its code (the terminal expected, an invalid production, or one of
// the parser's own codes), where the offending token starts, and data some codes name.
struct TQXEqParserError {
  int Code = 0;
  int Line = 1;
  int Column = 0;
  QString Data;
};

// Reads formula markup into a document by recursive descent, one function per
// production, building the nodes straight into the document: a construct is added to
// its row before its arguments are read, so a failed parse leaves the partial tree.
// The first error goes to OnError and ends the parse.
class TQXEqParser {
 public:
  enum : int {
    kErrTextAfterEnd = 200,
    kErrNestedTooDeeply = 201,
    kErrNotAvailable = 202,
  };
  // Groups and construct arguments nest at most this deep; markup comes from the
  // network, and much deeper input would exhaust the stack. The formula editor holds
  // its formulas to the same limit.
  static constexpr int kMaxNesting = 512;

  using ErrorHandler = std::function<void(const TQXEqParser& parser, const TQXEqParserError& error)>;

  explicit TQXEqParser(TQXEqDocument& target) : target_(target) {}

  // How deep groups and construct arguments nest in `markup`, counted as the parser
  // counts them against kMaxNesting.
  static int Nesting(const QString& markup);

  // Parses `source` into the target; false when an error was reported.
  bool Execute(const QString& source);

  // The text of an error code; codes nothing uses give "Error: n" (and " (data)").
  static QString ErrorMessage(int code, const QString& data = QString());

  ErrorHandler OnError;

 private:
  void Get();
  void Expect(int kind);
  [[noreturn]] void Error(int code, const TQXEqToken& at, const QString& data = QString());
  void OpenBrace();
  void CloseBrace();

  void EqExpression();
  void EqRow(TQXEqList& row);
  void EqNode(TQXEqList& row);
  void EqText(TQXEqList& row);
  void EqEntity(TQXEqList& row);
  void EqOperator(TQXEqList& row);
  void EqParenChar(TQXEqList& row);
  void EqConstruct(TQXEqList& row);
  void EqArguments(TQXEqNode& node, const TQXEqMarkupKeyword& keyword);
  void EqSize(TQXEqNode& node);
  void EqGrid(TQXEqNode& node);
  void EqCheck(TQXEqNode& node);
  void EqInput(TQXEqList& row, const TQXEqMarkupKeyword& keyword, const TQXEqToken& at);
  void EqMixedNum(TQXEqList& row, const TQXEqToken& at);
  void EqNumQuoted(TQXEqList& row);
  void EqCNum(TQXEqList& row);
  void EqCurr(TQXEqList& row);
  void EqNegP(TQXEqList& row);
  // text_ {operator_ text_}: the token texts joined.
  QString EqNumberText();
  QString EqNumberForm(int errorCode, bool& parens);
  void AddNumberNodes(TQXEqList& row, bool minus, const QString& sign, bool parens, const QString& shown);

  // Makes the keyword's node and adds it to `row`; reports a keyword without one.
  TQXEqNode& AddConstruct(TQXEqList& row, const TQXEqMarkupKeyword& keyword, const TQXEqToken& at,
                          const QString& name = QString());
  // The row that receives argument `index` of a construct.
  TQXEqRow& ArgumentRow(TQXEqNode& node, int index, bool startsLine = false);

  TQXEqDocument& target_;
  std::optional<TQXEqParserScanner> scanner_;
  TQXEqToken token_;      // the token read last
  TQXEqToken lookahead_;  // the token that decides what comes next
  int depth_ = 0;
};

}  // namespace krv
