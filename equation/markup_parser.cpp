/*
 * Reads formula markup with one token of lookahead and puts the nodes it makes straight into the
 * rows of the target document. Execute sets up a new scanner and loads lookahead_; the productions
 * choose their path by it, and Get moves it to token_, whose text they then use. EqRow and EqNode
 * call each other through groups and construct arguments, with depth_ limiting the recursion. The
 * keyword table gives a construct its argument shape and factory, and ArgumentRow finds the row an
 * argument is read into. Error ends the parse by an exception that Execute catches, while a
 * KrvError passes on to Execute's caller.
 */
#include "equation/markup_parser.h"

#include <algorithm>

#include "core/string_utils.h"
#include "equation/char_node.h"
#include "equation/composite.h"
#include "equation/formula_document.h"
#include "equation/markup_constructs.h"
#include "equation/mixed_number.h"
#include "equation/operator_node.h"
#include "equation/styled_rows.h"
#include "equation/symbol_node.h"
#include "equation/symbol_table.h"
#include "equation/text_run.h"
#include "equation/utils.h"
#include "platform/errors.h"
#include "platform/rtl/trim.h"

namespace krv {

namespace {

// Thrown past the productions once the error handler has had the first error.
struct ParseAborted {};

constexpr int kMinusOperator = 3;

// "^" and "_" have terminal codes of their own, so they are mapped here to the table entries of
// @SUP and @SUB and then read like any other construct.
const TQXEqMarkupKeyword& KeywordOf(int kind) {
  const TQXEqMarkupKeyword* keyword = nullptr;
  static const TQXEqMarkupKeyword* const superscript = FindMarkupKeyword(QStringLiteral("SUP"));
  static const TQXEqMarkupKeyword* const subscript = FindMarkupKeyword(QStringLiteral("SUB"));
  if (kind == tCaret) {
    keyword = superscript;
  } else if (kind == tUnderscore) {
    keyword = subscript;
  } else {
    keyword = MarkupKeywordByCode(kind);
  }
  if (!keyword) throw KrvError(QStringLiteral("Formula markup terminal %1 is no keyword").arg(kind));
  return *keyword;
}

bool IsConstructStart(int kind) {
  return kind == tCaret || kind == tUnderscore || MarkupKeywordByCode(kind) != nullptr;
}

// The text of NUM(...): the first character is the quote character; the text is what
// lies between it and its next single occurrence, a doubled quote character standing
// for one. Without a closing quote, what follows the opening one without its last
// character.
QString UnquoteNumText(const QString& text) {
  bool closed = false;
  QString result = ExtractQuoted(text, closed);
  if (!closed) result.chop(1);
  return result;
}

}  // namespace

// --- error texts ---------------------------------------------------------------

QString TQXEqParser::ErrorMessage(int code, const QString& data) {
  static const char* const kTokenNames[] = {"EOF",       "text_",   "enttext_", "literal_", "operator_",
                                            "minus_",    "dollar_", "paren_",   "rparen_",  "lparen_"};
  // Indexed by code minus 109: error 118 takes entry 9 and reads "invalid EqNode", 113 takes entry
  // 4, "EqNum3".
  static const char* const kInvalid[] = {"EqOverUnder", "EqMixedNum", "EqParenChar", "EqOperator", "EqNum3",
                                         "EqNum2",      "EqSub",      "EqSuper",     "EqText",     "EqNode"};
  auto quoted = [](const QString& terminal) { return u'"' + terminal + QStringLiteral("\" expected"); };
  if (code >= tEOF && code <= tLParen) return QLatin1String(kTokenNames[code]) + QStringLiteral(" expected");
  switch (code) {
    case tLBrace: return quoted(QStringLiteral("{"));
    case tRBrace: return quoted(QStringLiteral("}"));
    case tSemicolon: return quoted(QStringLiteral(";"));
    case tNumQuoted: return quoted(QStringLiteral("NUM("));
    case tCaret: return quoted(QStringLiteral("^"));
    case tUnderscore: return quoted(QStringLiteral("_"));
    case tNot: return QStringLiteral("not expected");
    case kErrTextAfterEnd: return QStringLiteral("Text after end of valid expression");
    case kErrNestedTooDeeply: return QStringLiteral("Formula nested too deeply");
    case kErrNotAvailable: return QStringLiteral("Formula construct %1 is not supported").arg(data);
    default: break;
  }
  if (const TQXEqMarkupKeyword* keyword = MarkupKeywordByCode(code)) {
    return quoted(u'@' + QLatin1String(keyword->name));
  }
  if (code >= 109 && code <= 118) return QStringLiteral("invalid ") + QLatin1String(kInvalid[code - 109]);
  QString text = QStringLiteral("Error: ") + QString::number(code);
  if (!data.isEmpty()) text += QStringLiteral(" (") + data + u')';
  return text;
}

// --- machinery -----------------------------------------------------------------

bool TQXEqParser::Execute(const QString& source) {
  token_ = lookahead_ = TQXEqToken();  // they view the text of the scanner replaced here
  scanner_.emplace(source);
  // An aborted parse skips the CloseBrace calls still due and leaves depth_ raised; without this
  // reset a parser used again would reach kMaxNesting too early.
  depth_ = 0;
  try {
    // This first Get fills lookahead_ alone: token_ takes the blank token set above and holds no
    // markup until the next Get.
    Get();
    EqExpression();
  } catch (const ParseAborted&) {
    return false;
  }
  return true;
}

// Uses the parser's own scanner, so an escaped "\{" is a literal token and adds no depth. "{a{b}}"
// gives 2; a "}" without an open brace is passed over, which keeps the count from going below 0.
int TQXEqParser::Nesting(const QString& markup) {
  TQXEqParserScanner scanner(markup);
  int depth = 0;
  int deepest = 0;
  for (TQXEqToken token = scanner.Get(); token.Kind != tEOF; token = scanner.Get()) {
    if (token.Kind == tLBrace) deepest = std::max(deepest, ++depth);
    if (token.Kind == tRBrace && depth > 0) --depth;
  }
  return deepest;
}

void TQXEqParser::Get() {
  token_ = lookahead_;
  lookahead_ = scanner_->Get();
}

void TQXEqParser::Expect(int kind) {
  if (lookahead_.Kind != kind) Error(kind, lookahead_);
  Get();
}

// The handler runs before the throw. With no handler set the parse ends just the same, and the
// false from Execute is the one sign of it.
void TQXEqParser::Error(int code, const TQXEqToken& at, const QString& data) {
  if (OnError) OnError(*this, TQXEqParserError{code, at.Line, at.Column, data});
  throw ParseAborted();
}

void TQXEqParser::OpenBrace() {
  // The limit is tested only when a brace is really there, so a missing one is still reported as
  // "{" expected. With depth_ at 512 the next brace is refused. Inner rows are read only between
  // braces, so this also bounds the recursion.
  if (lookahead_.Kind == tLBrace && depth_ >= kMaxNesting) Error(kErrNestedTooDeeply, lookahead_);
  Expect(tLBrace);
  ++depth_;
}

void TQXEqParser::CloseBrace() {
  Expect(tRBrace);
  --depth_;
}

// --- rows and leaves -----------------------------------------------------------

void TQXEqParser::EqExpression() {
  EqRow(target_);
  // EqRow also stops at "}", ";" and tNot, which nothing takes at the outermost level: "a;b" adds
  // the node of "a" and then fails here.
  if (lookahead_.Kind != tEOF) Error(kErrTextAfterEnd, lookahead_);
}

// Leaves the token that ends the row for the caller to check. A row may be empty, as in "{}". The
// loop ends because EqNode either takes a token or raises an error.
void TQXEqParser::EqRow(TQXEqList& row) {
  for (;;) {
    const int kind = lookahead_.Kind;
    if (kind == tEOF || kind == tRBrace || kind == tSemicolon || kind == tNot) return;
    EqNode(row);
  }
}

void TQXEqParser::EqNode(TQXEqList& row) {
  switch (lookahead_.Kind) {
    case tText:
    case tLiteral:
      EqText(row);
      return;
    case tEntText:
      EqEntity(row);
      return;
    case tOperator:
    case tMinus:
      EqOperator(row);
      return;
    case tDollar:
      Get();
      row.Add(std::make_unique<TQXEqText>(token_.Text.toString()));
      return;
    case tParen:
    case tLParen:
    case tRParen:
      EqParenChar(row);
      return;
    case tLBrace:
      // A group makes no node: its nodes go into the current row.
      OpenBrace();
      EqRow(row);
      CloseBrace();
      return;
    case tNumQuoted:
      EqNumQuoted(row);
      return;
    default:
      break;
  }
  if (!IsConstructStart(lookahead_.Kind)) Error(118, lookahead_);
  EqConstruct(row);
}

void TQXEqParser::EqText(TQXEqList& row) {
  if (lookahead_.Kind == tText) {
    Get();
    row.Add(std::make_unique<TQXEqText>(token_.Text.toString()));
  } else if (lookahead_.Kind == tLiteral) {
    Get();
    // A literal token is the backslash and the character it escapes, so index 1 is the character
    // itself.
    row.Add(std::make_unique<TQXEqChar>(token_.Text.at(1)));
  } else {
    Error(117, lookahead_);
  }
}

void TQXEqParser::EqEntity(TQXEqList& row) {
  const TQXEqToken at = lookahead_;
  Expect(tEntText);
  const QStringView entity = token_.Text;
  int code = 0;
  int symbol = 0;
  QChar bracket;
  // The first lookup that knows the entity decides, so their order matters for a name known to two
  // of them. The symbol lookup takes the bare name, "alpha" out of "&alpha;". An entity none of
  // them knows stays as text with its "&" and ";".
  if (OperatorFromMarkup(entity, code)) {
    row.Add(std::make_unique<TQXEqOp>(code));
  } else if (SymbolFromEntity(entity.mid(1, entity.size() - 2), symbol)) {
    row.Add(std::make_unique<TQXEqSymbolW>(symbol));
  } else if (ParenFromEntity(entity, bracket)) {
    row.Add(std::make_unique<TQXEqParen>(bracket));
  } else if (const TQXEqMarkupEntity* construct = FindMarkupEntity(entity)) {
    if (!construct->create) Error(kErrNotAvailable, at, QLatin1String(construct->entity));
    row.Add(construct->create(QString()));
  } else {
    row.Add(std::make_unique<TQXEqText>(entity.toString()));
  }
}

void TQXEqParser::EqOperator(TQXEqList& row) {
  if (lookahead_.Kind != tOperator && lookahead_.Kind != tMinus) Error(112, lookahead_);
  Get();
  int code = 0;
  if (OperatorFromMarkup(token_.Text, code)) {
    row.Add(std::make_unique<TQXEqOp>(code));
  } else {
    row.Add(std::make_unique<TQXEqText>(token_.Text.toString()));
  }
}

void TQXEqParser::EqParenChar(TQXEqList& row) {
  const int kind = lookahead_.Kind;
  if (kind != tParen && kind != tLParen && kind != tRParen) Error(111, lookahead_);
  Get();
  row.Add(std::make_unique<TQXEqParen>(token_.Text.at(0)));
}

// --- constructs ----------------------------------------------------------------

TQXEqNode& TQXEqParser::AddConstruct(TQXEqList& row, const TQXEqMarkupKeyword& keyword, const TQXEqToken& at,
                                     const QString& name) {
  // Tested before Add, so a keyword without a factory leaves no node in the row.
  if (!keyword.create) Error(kErrNotAvailable, at, u'@' + QLatin1String(keyword.name));
  return *row.Add(keyword.create(name));
}

TQXEqRow& TQXEqParser::ArgumentRow(TQXEqNode& node, int index, bool startsLine) {
  TQXEqRow* row = nullptr;
  // A node that hands out its own rows is asked first, even if it is a composite too; otherwise
  // argument `index` is child `index`. A missing row means that table and node disagree, which is
  // no markup error, hence the KrvError.
  if (TQXEqMarkupArguments* arguments = node.AsMarkupArguments()) {
    row = arguments->MarkupRow(index, startsLine);
  } else if (TQXEqComposite* composite = node.AsEqComposite(); composite && index < composite->Count()) {
    row = composite->Child(index);
  }
  if (!row) throw KrvError(QStringLiteral("%1 has no argument row %2").arg(node.Name()).arg(index + 1));
  return *row;
}

void TQXEqParser::EqConstruct(TQXEqList& row) {
  const TQXEqToken at = lookahead_;
  const TQXEqMarkupKeyword& keyword = KeywordOf(at.Kind);
  switch (keyword.shape) {
    case TQXEqArgShape::Inline:
      Get();
      OpenBrace();
      EqRow(row);
      CloseBrace();
      return;
    case TQXEqArgShape::FormattedNumber:
      if (QLatin1String(keyword.name) == QLatin1String("CNUM")) {
        EqCNum(row);
      } else if (QLatin1String(keyword.name) == QLatin1String("CURR")) {
        EqCurr(row);
      } else {
        EqNegP(row);
      }
      return;
    case TQXEqArgShape::MixedNumber:
      EqMixedNum(row, at);
      return;
    case TQXEqArgShape::Name:
      EqInput(row, keyword, at);
      return;
    default:
      break;
  }
  Get();
  TQXEqNode& node = AddConstruct(row, keyword, at);
  EqArguments(node, keyword);
  // Called only once the closing brace has been read: a parse that fails within the arguments
  // leaves the construct without it.
  if (TQXEqMarkupArguments* arguments = node.AsMarkupArguments()) arguments->MarkupComplete();
}

void TQXEqParser::EqArguments(TQXEqNode& node, const TQXEqMarkupKeyword& keyword) {
  switch (keyword.shape) {
    case TQXEqArgShape::Size:
      EqSize(node);
      return;
    case TQXEqArgShape::Grid:
      EqGrid(node);
      return;
    case TQXEqArgShape::Check:
      EqCheck(node);
      return;
    case TQXEqArgShape::OptionalRow:
      OpenBrace();
      EqRow(ArgumentRow(node, 0));
      if (lookahead_.Kind == tSemicolon) {
        Get();
        EqRow(ArgumentRow(node, 1));
      }
      CloseBrace();
      return;
    case TQXEqArgShape::Limits: {
      // Both limits exist before either is read.
      TQXEqRow& lower = ArgumentRow(node, 0);
      TQXEqRow& upper = ArgumentRow(node, 1);
      OpenBrace();
      EqRow(lower);
      Expect(tSemicolon);
      EqRow(upper);
      CloseBrace();
      return;
    }
    default:
      OpenBrace();
      for (int i = 0; i < keyword.rows; ++i) {
        // The separator stands before each row but the first: with `rows` 2 the form is "{a;b}",
        // and a further ";" fails at CloseBrace.
        if (i > 0) Expect(tSemicolon);
        EqRow(ArgumentRow(node, i));
      }
      CloseBrace();
      return;
  }
}

// "{" row [";" [operator_ | minus_] text_] "}"
void TQXEqParser::EqSize(TQXEqNode& node) {
  OpenBrace();
  EqRow(ArgumentRow(node, 0));
  if (lookahead_.Kind == tSemicolon) {
    Get();
    QString size;
    // The sign is a token of its own and is joined to the digits again: "{x;-2}" gives the text
    // "-2". Without ";" SetPointsText is not called.
    if (lookahead_.Kind == tOperator || lookahead_.Kind == tMinus) {
      Get();
      size = token_.Text.toString();
    }
    Expect(tText);
    size += token_.Text;
    if (auto* bigger = dynamic_cast<TQXEqBigger*>(&node)) bigger->SetPointsText(size);
  }
  CloseBrace();
}

// "{" group {";" group} "}", group = "{" row {";" row} "}": each row is a cell, and the
// first cell of a group starts a line.
void TQXEqParser::EqGrid(TQXEqNode& node) {
  OpenBrace();
  int cell = 0;
  for (;;) {
    OpenBrace();
    // `cell` runs on across the groups: "{{a;b};{c;d}}" asks for rows 0 to 3, with 0 and 2
    // starting a line.
    EqRow(ArgumentRow(node, cell++, true));
    while (lookahead_.Kind == tSemicolon) {
      Get();
      EqRow(ArgumentRow(node, cell++));
    }
    CloseBrace();
    if (lookahead_.Kind != tSemicolon) break;
    Get();
  }
  CloseBrace();
}

// "{" row ";" list ";" list "}", list = "{" row {";" row} "}": the rows of both lists
// follow the first row in order; the first row of each list is marked.
void TQXEqParser::EqCheck(TQXEqNode& node) {
  OpenBrace();
  int index = 0;
  EqRow(ArgumentRow(node, index++));
  for (int list = 0; list < 2; ++list) {
    Expect(tSemicolon);
    OpenBrace();
    // `index` runs on from list to list: "{a;{b;c};{d}}" uses rows 0 to 3, with 1 and 3 marked.
    EqRow(ArgumentRow(node, index++, true));
    while (lookahead_.Kind == tSemicolon) {
      Get();
      EqRow(ArgumentRow(node, index++));
    }
    CloseBrace();
  }
  CloseBrace();
}

// "@INPUT" "{" text_ "}": the token names the box.
void TQXEqParser::EqInput(TQXEqList& row, const TQXEqMarkupKeyword& keyword, const TQXEqToken& at) {
  Get();
  OpenBrace();
  Expect(tText);
  // The name is in token_ only until the next Get, so the node has to be made before CloseBrace.
  AddConstruct(row, keyword, at, token_.Text.toString());
  CloseBrace();
}

// (@MNUM | @MIX) "{" whole ";" numerator ";" denominator "}". In authoring one
// mixed-number node; otherwise the whole part's nodes and a fraction.
void TQXEqParser::EqMixedNum(TQXEqList& row, const TQXEqToken& at) {
  const TQXEqMarkupKeyword* fraction = FindMarkupKeyword(QStringLiteral("DIV"));
  const bool authoring = target_.Authoring();
  // Tested before a token is taken, so the row does not receive the whole part when the fraction
  // cannot be made. The error names the keyword that was written, in upper case, not @DIV.
  if (!authoring && !fraction->create) Error(kErrNotAvailable, at, u'@' + at.Text.mid(1).toString().toUpper());
  Get();
  if (authoring) {
    TQXEqNode& node = *row.Add(std::make_unique<TQXEqMnum>());
    OpenBrace();
    for (int i = 0; i < 3; ++i) {
      if (i > 0) Expect(tSemicolon);
      EqRow(ArgumentRow(node, i));
    }
    CloseBrace();
    return;
  }
  OpenBrace();
  // The whole part goes into the current row itself, so the fraction can be added only after it:
  // "{1;2;3}" gives the nodes of "1", then a fraction with the rows "2" and "3".
  EqRow(row);
  Expect(tSemicolon);
  TQXEqNode& node = AddConstruct(row, *fraction, at);
  EqRow(ArgumentRow(node, 0));
  Expect(tSemicolon);
  EqRow(ArgumentRow(node, 1));
  CloseBrace();
}

// --- number forms --------------------------------------------------------------

QString TQXEqParser::EqNumberText() {
  Expect(tText);
  QString text = token_.Text.toString();
  // The scanner ends a text at a comma, so "1,234.5" arrives as text "1", operator "," and text
  // "234.5" and is joined again here. A minus has its own kind and ends the number.
  while (lookahead_.Kind == tOperator) {
    Get();
    text += token_.Text;
    Expect(tText);
    text += token_.Text;
  }
  return text;
}

// "NUM(" text_ {minus_ text_} ")": one text run of the quoted text.
void TQXEqParser::EqNumQuoted(TQXEqList& row) {
  Expect(tNumQuoted);
  Expect(tText);
  QString text = token_.Text.toString();
  // Quote characters and spaces are text to the scanner, but a minus splits it, so the pieces are
  // joined first and the quotes taken off afterwards.
  while (lookahead_.Kind == tMinus) {
    Get();
    Expect(tText);
    text += u'-';
    text += token_.Text;
  }
  Expect(tRParen);
  // Trimmed first, since UnquoteNumText takes the first character as the quote, and a leading
  // space would be used as one.
  row.Add(std::make_unique<TQXEqText>(UnquoteNumText(rtl::Trim(text))));
}

// ("(" number ")" | number): the number's text, trimmed; anything else is error
// `errorCode`.
QString TQXEqParser::EqNumberForm(int errorCode, bool& parens) {
  parens = lookahead_.Kind == tLParen;
  QString number;
  if (parens) {
    Get();
    number = EqNumberText();
    Expect(tRParen);
  } else if (lookahead_.Kind == tText) {
    number = EqNumberText();
  } else {
    Error(errorCode, lookahead_);
  }
  return rtl::Trim(number);
}

// The nodes of a currency or formatted number: a minus operator, the sign, the shown
// text, in brackets when it was written in parentheses.
void TQXEqParser::AddNumberNodes(TQXEqList& row, bool minus, const QString& sign, bool parens,
                                 const QString& shown) {
  if (minus) row.Add(std::make_unique<TQXEqOp>(kMinusOperator));
  if (!sign.isEmpty()) row.Add(std::make_unique<TQXEqText>(sign));
  if (parens) row.Add(std::make_unique<TQXEqParen>(u'('));
  row.Add(std::make_unique<TQXEqText>(shown));
  if (parens) row.Add(std::make_unique<TQXEqParen>(u')'));
}

// "@CNUM" "{" [minus_] [dollar_] ("(" number ")" | number) "}": the number formatted
// with thousands separators.
void TQXEqParser::EqCNum(TQXEqList& row) {
  Get();
  OpenBrace();
  const bool minus = lookahead_.Kind == tMinus;
  if (minus) Get();
  QString sign;
  if (lookahead_.Kind == tDollar) {
    Get();
    sign = token_.Text.toString();
  }
  bool parens = false;
  const QString number = EqNumberForm(114, parens);
  const std::optional<QString> shown = target_.CNumText(number);
  // Comes before AddNumberNodes, so an argument that is no number leaves none of its nodes in the
  // row. This error does not go through OnError.
  if (!shown) throw KrvError("Argument of CNUM must be a number");
  AddNumberNodes(row, minus, sign, parens, *shown);
  CloseBrace();
}

// "@CURR" "{" [[minus_] ("(" number ")" | number)] "}": the document's currency sign
// and the number as written, with the document's decimal separator.
void TQXEqParser::EqCurr(TQXEqList& row) {
  Get();
  OpenBrace();
  bool minus = false;
  bool parens = false;
  QString number;
  const int kind = lookahead_.Kind;
  // Empty braces are accepted and give the sign with the shown form of an empty number. After a
  // minus a number is required, or EqNumberForm raises 113. Other tokens are left for CloseBrace
  // to refuse.
  if (kind == tMinus || kind == tLParen || kind == tText) {
    minus = kind == tMinus;
    if (minus) Get();
    number = EqNumberForm(113, parens);
  }
  AddNumberNodes(row, minus, QString(CurrencyChar(target_.CurrencyType())), parens, target_.ShownNumberText(number));
  CloseBrace();
}

// "@NEGP" "{" [minus_] number "}": a positive number shows in parentheses (negative
// in accounting style); a negative one shows without sign.
void TQXEqParser::EqNegP(TQXEqList& row) {
  Get();
  OpenBrace();
  // The minus counts only as the first token after the brace. A space is a text character, so in
  // "{ -5}" the number is read from the space and CloseBrace then fails at the minus.
  const bool minus = lookahead_.Kind == tMinus;
  if (minus) Get();
  const QString number = target_.ShownNumberText(rtl::Trim(EqNumberText()));
  if (!minus) row.Add(std::make_unique<TQXEqParen>(u'('));
  row.Add(std::make_unique<TQXEqText>(number));
  if (!minus) row.Add(std::make_unique<TQXEqParen>(u')'));
  CloseBrace();
}

}  // namespace krv
