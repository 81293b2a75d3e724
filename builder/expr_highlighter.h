#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

namespace krv {

// The token kinds of the expression highlighter; the numbers are what an editor receives.
enum class ExprTokenKind : std::uint8_t {
  Comment = 0,
  Identifier = 1,
  Key = 2,
  Model = 3,
  Null = 4,  // end of line
  Number = 5,
  Object = 6,
  Space = 7,
  String = 8,
  Test = 9,
  Unknown = 10,  // any other character
  Variable = 11,
};

// The painting attributes, in their published order.
enum ExprAttribute : int {
  CommentAttri,
  IdentifierAttri,
  KeyAttri,
  ModelAttri,
  NumberAttri,
  ObjectAttri,
  SpaceAttri,
  StringAttri,
  TestAttri,
  VariableAttri,
  ExprAttributeCount
};

struct ExprAttributeStyle {
  const char* displayName;
  bool bold;
  bool italic;
  bool hasColor;  // false: the editor's own text colour
  std::uint8_t red, green, blue;
};

// The ten attributes with their display names, styles and colours.
const std::array<ExprAttributeStyle, ExprAttributeCount>& ExprAttributeStyles();

// Line-by-line tokenizer of expression text and of the grapher's test rules: "~"
// variables, "@" objects, "$" models, numbers, double-quoted strings, the words "and",
// "or", "not", the test words, and comments in braces or between "/*" and "*/". The
// range (0 none, 1 in a "{" comment, 2 in a "/*" comment, 3 in a string) carries the
// comments from one line to the next. Tokens are views into the line: nothing is
// allocated while scanning.
class TKRVSDGEditorSyn {
 public:
  enum Range : int { rsUnknown = 0, rsBraceComment = 1, rsCComment = 2, rsString = 3 };

  // Keeps the line (which must outlive the scan) and scans its first token.
  void SetLine(QStringView line, int lineNumber);
  void Next();
  bool GetEol() const { return kind_ == ExprTokenKind::Null; }
  QStringView GetToken() const { return line_.mid(start_, pos_ - start_); }
  int GetTokenPos() const { return start_; }
  int GetTokenKind() const { return static_cast<int>(kind_); }
  ExprTokenKind TokenKind() const { return kind_; }
  // The attribute of the token; -1 at the end of the line.
  int GetTokenAttribute() const;
  int GetRange() const { return range_; }
  void SetRange(int range) { range_ = range; }
  void ResetRange() { range_ = rsUnknown; }
  int LineNumber() const { return lineNumber_; }

  // Word characters of the language: letters and "_" (digits are not).
  static bool IsIdentChar(QChar c);

 private:
  char16_t At(int index) const { return index < line_.size() ? line_[index].unicode() : u'\0'; }
  void ContinueComment();
  void ScanComment(int from, bool brace);
  void ScanSpace();
  void ScanString();
  void ScanNamed(ExprTokenKind kind);
  void ScanWord();
  void ScanNumber();
  void ScanOther();

  QStringView line_;
  int lineNumber_ = 0;
  int pos_ = 0;
  int start_ = 0;
  int range_ = rsUnknown;
  ExprTokenKind kind_ = ExprTokenKind::Null;
};

}  // namespace krv
