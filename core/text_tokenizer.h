#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/number_mask.h"

namespace krv {

class TQXEqTextParser;

// Token kinds of text runs; `TokenKindNames` gives their names.
enum class TQXEqTokenKind : unsigned char { None, Text, Integer, Float, Function, Comma, Variable };

QString TokenKindNames(TQXEqTokenKind kind);

// The currency whose sign a formula accepts inside numbers: the exercise's currency.
using TQXEqCurrency = TCurrencyType;

// Asked after a "~" in a text run: does a variable name start at the 1-based index
// `start` of `text`? On true, `count` is the length of the name.
using TQXEqVarExistsEvent =
    std::function<bool(const TQXEqTextParser& sender, const QString& text, int start, int& count)>;

// A function list sorted by the tokenizer's letter-case rule, with the names that can
// start at each ASCII character listed apart: scanning a text compares only those.
class TQXEqFunctionNames {
 public:
  explicit TQXEqFunctionNames(QStringList sorted);
  const QStringList& Names() const { return names_; }
  // The length of the longest name that `text` starts with (0 for none), letter case
  // ignored unless `caseSensitive`; "e" and "i" match only in lower case.
  qsizetype LongestMatch(QStringView text, bool caseSensitive) const;
  // Whether no name can start with `c`: known only for ASCII characters.
  bool NoneStartsWith(QChar c) const {
    return c.unicode() < byAsciiFirst_.size() && byAsciiFirst_[c.unicode()].empty();
  }

 private:
  // A name that may start at an ASCII character, with its second character when both
  // are ASCII (lower case; 0 otherwise): a text whose second character differs from it
  // in any letter case is passed over without comparing the name whole.
  struct Candidate {
    int index;
    char16_t second;
  };
  QStringList names_;
  // The names that may start at each ASCII character, longest first: the first that
  // matches is the longest.
  std::array<std::vector<Candidate>, 128> byAsciiFirst_;
  std::vector<int> all_;
};

// Splits the text of a formula's text run into tokens: numbers (with thousands groups,
// a currency sign and accounting parentheses as the settings allow), function names,
// separators, ~variables and plain text. It lives below the formula engine because the
// answer checker and the input fields ask it whether a text is one plain number.
class TQXEqTextParser {
 public:
  // Option bits of IsPlainNumber.
  enum : int {
    kCommaNumbers = 1,
    kDollarNumbers = 2,
    kMinus = 4,
    kNegParens = 8,
    kSIComma = 16,
    kSICommaDecimal = 32,
    kLeadingPoint = 64,
  };

  // Sorts a copy of the names by the tokenizer's letter-case rule.
  void SetFunctionList(const QStringList& names);
  // Takes a list made once (a formula document keeps its own), so that retokenizing a
  // text run neither sorts nor indexes the names again.
  void SetFunctionNames(std::shared_ptr<const TQXEqFunctionNames> names) { functions_ = std::move(names); }
  void ClearFunctionList() { functions_.reset(); }
  void SetText(const QString& text);
  // Takes the text over without copying it; TakeText hands it back. A caller that only
  // steps over the tokens of its own text lends it this way.
  void SetText(QString&& text);
  QString TakeText();
  bool HasMore() const { return Position <= text_.size(); }
  // The next token: its kind, its text in TokenText and, for a number, its value.
  TQXEqTokenKind NextToken();
  // Steps over the next token as NextToken would, without making its text or value:
  // the token is the text from the Position before the call to the Position after it.
  TQXEqTokenKind SkipToken();
  // Steps over the next token as SkipToken does, and when it is plain text over the
  // plain text characters that follow it too: each of those would be a text token of
  // its own. Cutting a run into its tokens joins adjacent plain text anyway.
  TQXEqTokenKind SkipTokenOrText();
  // The kind of `text` when it is plainly one token: ASCII digits only (an integer) or
  // plain text characters only; None when only scanning it can tell.
  TQXEqTokenKind PlainKindOf(QStringView text) const;

  QChar CommaChar() const { return SIComma ? SICommaChar : QChar(u','); }
  QChar DecimalChar() const { return SICommaDecimal ? QChar(u',') : QChar(u'.'); }

  // True when `text` is exactly one integer or decimal number under the option bits;
  // `value` receives its value.
  static bool IsPlainNumber(const QString& text, TQXEqCurrency currency, int flags, double& value);

  int Position = 1;
  QString TokenText;
  double Value = 0;
  bool CaseSensitive = false;
  bool AllowCommaNumbers = false;
  bool AllowDollarNumbers = false;
  bool AllowNegParens = false;
  TQXEqCurrency CurrencyType = currDollar;
  bool SIComma = false;
  QChar SICommaChar = QChar(u' ');
  bool SICommaDecimal = false;
  TQXEqVarExistsEvent OnVarExists;
  bool AllowMinus = false;
  bool AllowLeadingPoint = false;

 private:
  TQXEqTokenKind Scan(bool withValue);
  TQXEqTokenKind ScanNumber(bool withValue);
  TQXEqTokenKind ScanFunction();
  TQXEqTokenKind ScanVariable();
  // An entity written out ("&name;", as the markup keeps one it does not know): one
  // text token, whose letters are never read as functions. None when c starts none.
  TQXEqTokenKind ScanEntity();
  bool StartsNumber(QChar c) const;
  // Whether `c` can only be a text token of one character: it starts no number,
  // separator, variable, entity or function name.
  bool IsPlainTextChar(QChar c) const;

  QString text_;
  std::shared_ptr<const TQXEqFunctionNames> functions_;
};

}  // namespace krv
