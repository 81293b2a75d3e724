#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace krv {

class TQXEqNode;
class TQXEqRow;

// How the arguments of a markup keyword are written between "{" and "}".
enum class TQXEqArgShape : unsigned char {
  Rows,            // a fixed number of rows separated by ";"
  OptionalRow,     // one row, or two rows when the first is followed by ";" (@RT)
  Size,            // a row, then optionally ";" and a signed whole number (@SIZE)
  Grid,            // groups "{row;row...}" separated by ";"; each group is one line
  Check,           // a row, then two lists "{row;row...}" (@CHECK)
  Limits,          // two limit rows, made before either is read (@INTEGRAL, @SUM)
  Name,            // one text token naming an input box (@INPUT)
  MixedNumber,     // whole;numerator;denominator (@MNUM, @MIX)
  Inline,          // one row whose nodes go into the current row (@NUM)
  FormattedNumber, // number forms read by the parser itself (@CNUM, @CURR, @NEGP)
};

// Makes the node of a construct. `name` is the input box name for @INPUT and empty
// for every other construct.
using TQXEqConstructFactory = std::unique_ptr<TQXEqNode> (*)(const QString& name);

// One keyword of the markup: its name without "@" (upper case), its terminal code in
// the parser's error texts, its argument shape, the rows of a Rows shape, and the
// factory of its node (none for the forms the parser reads itself, and for
// constructs not available yet: the parser then reports the keyword).
struct TQXEqMarkupKeyword {
  const char* name;
  int code;
  TQXEqArgShape shape;
  int rows;
  TQXEqConstructFactory create;
};

// An entity that makes a construct ("&sum;" ...), written with "&" and ";".
struct TQXEqMarkupEntity {
  const char* entity;
  TQXEqConstructFactory create;
};

// The keyword table, sorted by name; none for an unknown name.
const TQXEqMarkupKeyword* FindMarkupKeyword(const QString& upperName);
// The scanner's longest match, a letter at a time and without building texts: the
// keywords that start with the letters taken so far.
class TQXEqKeywordMatch {
 public:
  TQXEqKeywordMatch();
  // Takes the next (upper-case) letter when some keyword goes on with it.
  bool Extend(QChar upper);
  // The keyword spelled exactly by the letters taken; none when only a longer one starts so.
  const TQXEqMarkupKeyword* Exact() const;

 private:
  std::uint16_t node_ = 0;  // in the tree of the keywords' letters
};
// The keyword whose terminal code is `code`; none when no keyword has it.
const TQXEqMarkupKeyword* MarkupKeywordByCode(int code);
// The construct entity written `entity` (letter case ignored); none for others.
const TQXEqMarkupEntity* FindMarkupEntity(QStringView entity);

// Replaces the factory of a keyword ("DIV") or construct entity ("&sum;") and answers
// the one it had (none for an unknown name). Tests stand in constructs with it.
TQXEqConstructFactory SetMarkupConstructFactory(const QString& name, TQXEqConstructFactory create);

// A factory for constructs whose constructor takes compile-time arguments, for the
// tables: &MakeConstruct<TQXEqOverUnder, 2>.
template <typename T, auto... Args>
std::unique_ptr<TQXEqNode> MakeConstruct(const QString& /*name*/) {
  return std::make_unique<T>(Args...);
}

// Constructs whose argument rows are not simply the rows their constructor made
// (grids hand out cells, roots add an index, checks add their list rows, integrals
// and sums are told when their limits are complete) implement this, so that the
// markup reader asks them for each row. Other constructs are filled row by row.
class TQXEqMarkupArguments {
 public:
  virtual ~TQXEqMarkupArguments() = default;
  // The row that receives argument `index` (0-based, in markup order); `startsLine`
  // marks the first cell of a grid group and the first row of each @CHECK list.
  virtual TQXEqRow* MarkupRow(int index, bool startsLine) = 0;
  // After the closing "}" of the construct.
  virtual void MarkupComplete() {}
};

}  // namespace krv
