#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "platform/canvas/canvas_style.h"

namespace krv {

// A fixed table of names looked up with letter case ignored, as QString::compare
// ignores it; of equal names the first wins. Only names of the text's length whose
// first letter folds to the text's are compared.
class CaselessNames {
 public:
  explicit CaselessNames(const QStringList& names);
  // The index of the first name equal to `text`, or -1.
  int IndexOf(QStringView text) const;

 private:
  static quint32 KeyOf(qsizetype length, QChar first);
  QStringList names_;
  QHash<quint32, QList<int>> candidates_;
  // The first name of each single ASCII character (lower case), or -1: most operators
  // are one character. Unused when a name of one other character is in the table,
  // since some of those fold to ASCII letters.
  std::array<int, 128> singleAscii_;
  bool singleAsciiOnly_ = true;
};

// Width of "m" in the font: the em every spacing percentage refers to.
int EmWidth(const CanvasFont& font);

// ( ) [ ] { }
bool IsBracketChar(QChar c);
// Characters that start or continue a text run: $ , . digits, ASCII letters, ~ and
// the euro, pound and yen signs.
bool IsTextRunChar(QChar c);
// Operator code of a typed character: + 2, - 3, * 4, / 5, = 6, ^ 7, < 8, > 9.
bool CharToOperator(QChar c, int& code);
// Operator code whose markup equals `text`, letter case ignored.
bool OperatorFromMarkup(QStringView text, int& code);
// The bracket of "&lbracket;", "&rbracket;", "&lbrace;" or "&rbrace;", letter case
// ignored.
bool ParenFromEntity(QStringView text, QChar& bracket);
// The entity written for "[", "]", "{" or "}"; empty for any other character.
QString ParenEntity(QChar bracket);

}  // namespace krv
