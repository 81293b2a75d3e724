#pragma once

#include <QString>

namespace krv {

// Terminal codes of the formula markup. Keywords have the codes of the keyword table
// (equation/markup_constructs.h); the parser's error texts are numbered by these codes.
enum TQXEqTerminal : int {
  tEOF = 0,
  tText = 1,
  tEntText = 2,
  tLiteral = 3,
  tOperator = 4,
  tMinus = 5,
  tDollar = 6,
  tParen = 7,
  tRParen = 8,
  tLParen = 9,
  tLBrace = 10,
  tRBrace = 11,
  tSemicolon = 14,
  tNumQuoted = 76,
  tCaret = 82,
  tUnderscore = 84,
  tNot = 108,
};

// One token: its terminal code, its text as written (a view into the scanned text,
// valid while the scanner lives), and where it starts (line and column as the parser's
// error positions count them).
struct TQXEqToken {
  int Kind = tEOF;
  QStringView Text;
  int Line = 1;
  int Column = 0;
};

// The scanner of the formula markup. It classifies characters by their code page 1252
// byte (a character the code page lacks counts as a text character), matches
// keywords, entities and escapes without regard to the letter case of a-z, skips the
// control characters 1 to 31 between tokens, and ends the text at U+001A. Tokens are
// the longest match from the current character; a keyword or entity that breaks off
// is an invalid token (code 108).
//
// Columns are counted from the last line break (a carriage return, or a line feed
// that does not follow one); on the first line the first character is column 2.
class TQXEqParserScanner {
 public:
  explicit TQXEqParserScanner(const QString& source);

  // The next token; EOF at the end, again and again.
  TQXEqToken Get();

 private:
  void NextCh();
  bool AtEnd() const { return pos_ >= source_.size() || source_[pos_] == QChar(char16_t(0x1A)); }
  QChar Current() const { return pos_ < source_.size() ? source_[pos_] : QChar(); }
  QChar Upper(int offset) const;
  int Column() const { return pos_ - lineStart_; }
  template <typename Predicate>
  void SkipRun(Predicate belongs);
  int ScanText();
  int ScanEntity();
  int ScanLiteral();
  int ScanKeyword();

  QString source_;
  int pos_ = 0;
  int line_ = 1;
  int lineStart_ = -2;
};

}  // namespace krv
