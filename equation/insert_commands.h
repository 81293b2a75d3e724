#pragma once

#include <QString>

#include "equation/node.h"

namespace krv {

// The construct commands of the formula editor, in table order. Each inserts a
// ready-made construct with empty boxes at the caret, or wraps the selection into it.
enum class TQXEqCommand {
  Sqrt,
  NthRoot,
  Fraction,
  SmallFraction,
  MixedFraction,
  Pair,
  Symbol,
  Operator,
  OverUnder,
  Over,
  Under,
  LongDivision,
  LongDivisionQuotient,
  CIS,
  SyntheticDivision,
  Abs,
  AbsLeft,
  AbsRight,
  Norm,
  NormLeft,
  NormRight,
  Superscript,
  Subscript,
  BaseWithSuperscript,
  DoubleSubscript,
  SupSub,
  Bar,
  Underbar,
  Ovdbbar,
  Undbbar,
  ArrowL,
  ArrowR,
  ArrowDB,
  RayL,
  RayR,
  RayDb,
  OverBrc,
  UnderBrc,
  Arc,
  Slash,
  Hat,
  Tilde,
  Accent,
  Umlaut,
  Sidot,
  Prime,
  Prime2,
  Prime3,
  Matrix,
  MatKind,
  AugmentL,
  AugmentR,
  MatRow,
  MatRowL,
  MatRowR,
  Column,
  ColumnL,
  ColumnR,
  Tab,
  TabL,
  TabR,
  Table,
  TableL,
  TableR,
  Check,
  CheckN,
  Integral,
  IntegralWithLimits,
  IntegralSign,
  Sum,
  SumWithLimits,
  SumSign,
  Fence,
  CBraceL,
  CBraceR,
  Paren,
  ParenL,
  ParenR,
  Brace,
  BraceL,
  BraceR,
  Vector,
  VectorL,
  VectorR,
  Grint,
  DBraceL,
  DBraceR,
  HBrace,
  HBraceT,
  HBraceB,
  Bold,
  Italic,
  Size,
  InputBox,
};

// What a parameterised command is given: the symbol index or operator code (Symbol,
// Operator), the pair count (CheckN), the size change in points (Size), the grid
// shape (Matrix) and the box name (InputBox).
struct TQXEqCommandArgs {
  int number = 0;
  int groups = 0;
  int boxesPerGroup = 0;
  int kind = 0;
  QString name;

  static TQXEqCommandArgs Number(int number) {
    TQXEqCommandArgs args;
    args.number = number;
    return args;
  }
};

// One command: the editor method that runs it, the nodes it inserts, the index of
// the node among them that takes the caret, and what the editor does around it.
struct TQXEqInsertCommand {
  enum Flags : unsigned {
    // A space operator goes first when the caret follows a text run (mixed fractions).
    kSpaceAfterText = 1,
    // Fonts below the caret change: the document drops its measurements.
    kRefreshFonts = 2,
    // Refused in an empty superscript (subscript) box outside authoring.
    kSuperscriptGuard = 4,
    kSubscriptGuard = 8,
  };

  TQXEqCommand command;
  const char* name;
  TQXEqNodeList (*make)(const TQXEqCommandArgs& args);
  int caretNode;
  unsigned flags;
};

const TQXEqInsertCommand& InsertCommand(TQXEqCommand command);
// Every command in table order.
const TQXEqInsertCommand* InsertCommands(int& count);
// The command whose editor method is `name` ("InsertFraction"); none when unknown.
const TQXEqInsertCommand* FindInsertCommand(const QString& name);

}  // namespace krv
