#pragma once

#include <QString>

namespace krv {

// Token numbers of the expression language; they are also the numbers of the parser's
// "... expected" errors. 60..79 are the trigonometric keywords SIN..COTGH, 84..111 the
// one-argument function keywords ABS..ARCCOTGH, 112..128 the two-argument ones DIV..NEQCASE.
enum TKRVExprTokenKind : int {
  tkEOF, tkInteger, tkFloat, tkDollar, tkVariable, tkSymbolic, tkEntity, tkObject, tkModel, tkString,
  tkOr, tkAnd, tkNot, tkEq, tkLt, tkGt, tkLe, tkGe, tkNe, tkContains,
  tkOnly, tkLBracket, tkComma, tkRBracket, tkBar, tkQuestion, tkPlus, tkMinus, tkStar, tkSlash,
  tkTimesEntity, tkDivEntity, tkCaret, tkBang, tkSupOpen, tkRBrace, tkRtOpen, tkSemicolon, tkAbsOpen, tkLParen,
  tkRParen, tkDivOpen, tkLBracketEntity, tkRBracketEntity, tkLBraceEntity, tkRBraceEntity, tkPi, tkE, tkPiEntity,
  tkExpEntity,
  tkInfEntity, tkMath, tkMeval, tkMin, tkMax, tkFillArray, tkSubArray, tkFrac2Mnum, tkSymeq, tkReduce,
  tkFirstTrig = 60, tkLastTrig = 79,
  tkIfThen = 80, tkLog, tkSub, tkLBrace,
  tkFirstFunction1 = 84, tkLastFunction1 = 111,
  tkFirstFunction2 = 112, tkLastFunction2 = 128,
  tkMnumOpen = 129, tkNum, tkCnumOpen, tkCurrOpen, tkNegpOpen, tkTrue, tkFalse,
  tkNoSym = 136,
};

// The token's name as error messages spell it: "integer_" for 1, "OR" for 10, ")" for 40.
QString TokenName(int kind);

// One token: its number, where it starts (index into the text, line from 1 and column)
// and its length. The column of the first line's first character is 2; after a line
// break the next character has column 1.
struct TKRVExprToken {
  int Kind = tkEOF;
  int Pos = 0;
  int Len = 0;
  int Line = 1;
  int Col = 0;
};

// Splits expression text into tokens. Recognition is case-insensitive (ASCII letters
// upper-cased), token texts keep the case they were typed in. A run of letters follows
// the keywords as far as it can and never backs off to a shorter keyword, so COSEX is one
// unusable token (tkNoSym). A character 26 ends the text. The scanner never fails.
class TKRVExprParserScanner {
 public:
  explicit TKRVExprParserScanner(const QString& text);
  virtual ~TKRVExprParserScanner() = default;

  virtual TKRVExprToken Get();
  QString TokenText(const TKRVExprToken& token) const { return text_.mid(token.Pos, token.Len); }

 protected:
  TKRVExprToken Scan();
  // Scanning goes on at `pos` (before or at the current position).
  void ResumeAt(int pos) { pos_ = pos; }
  QChar At(int pos) const { return pos < end_ ? text_[pos] : QChar(); }

 private:
  int ScanToken(int& length);
  int ScanWord(int& length) const;
  int ScanNumber(int& length) const;
  int ScanVariable(int& length) const;
  int ScanEntity(int& length) const;
  int ScanObject(int& length) const;
  int ScanString(int& length) const;
  int ScanOperator(int& length) const;
  int NameEnd(int pos) const;
  void TrackLines(int upTo);

  QString text_;
  int end_ = 0;
  int pos_ = 0;
  int tracked_ = 0;
  int line_ = 1;
  int lineStart_ = -2;
};

// The scanner every parser uses: an unusable token that begins with a letter becomes a
// one-letter token of kind `splitLetterToken` (symbolic) and scanning resumes at its
// second character, so a product of one-letter variables needs no signs (ab, COSEX). The
// split letter is not looked up as a keyword: a split E is a variable, not the constant e.
class TKRVExprParserScannerX : public TKRVExprParserScanner {
 public:
  TKRVExprParserScannerX(const QString& text, int splitLetterToken);
  TKRVExprToken Get() override;

 private:
  int SplitLetterToken;
};

}  // namespace krv
