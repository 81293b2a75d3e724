/*
 * Maps each construct command of the formula editor to a function that builds its nodes. A caller
 * gets a table row by enum value, by method name or by walking the table, calls its make function
 * with the arguments, and receives a list of new nodes that it owns. The row also says which of
 * those nodes takes the caret and which flags apply around the insertion. Nothing here touches a
 * document or a caret; the builders only create nodes.
 */
#include "equation/insert_commands.h"

#include <iterator>

#include "equation/char_node.h"
#include "equation/check_layout.h"
#include "equation/decoration.h"
#include "equation/fence.h"
#include "equation/fraction.h"
#include "equation/input_box.h"
#include "equation/integral_sum.h"
#include "equation/long_division.h"
#include "equation/matrix.h"
#include "equation/operator_node.h"
#include "equation/prime.h"
#include "equation/root.h"
#include "equation/scripts.h"
#include "equation/styled_rows.h"
#include "equation/symbol_node.h"

namespace krv {

namespace {

// Starts a list with one node. The pointer is moved in because a unique_ptr cannot be copied;
// builders with several nodes append to the result.
TQXEqNodeList Nodes(std::unique_ptr<TQXEqNode> node) {
  TQXEqNodeList nodes;
  nodes.push_back(std::move(node));
  return nodes;
}

// An empty row with the margin for inserted boxes. MixedFraction and Pair use it, while the base
// rows of the script builders are plain rows without that argument.
std::unique_ptr<TQXEqRow> InsertedBox() { return std::make_unique<TQXEqRow>(TQXEqRow::kInsertedBoxMargin); }

// Builds a single node whose constructor arguments are fixed at compile time. Having them as
// template arguments gives each instantiation the plain function signature that the table's make
// pointer needs, without a hand-written function per command. One<TQXEqDivide, true> makes
// TQXEqDivide(true), the small fraction; with no values after the type, the node is
// default-constructed.
template <typename T, auto... A>
TQXEqNodeList One(const TQXEqCommandArgs&) {
  return Nodes(std::make_unique<T>(A...));
}

// The same for grids of fixed shape. The parameter order is that of the TQXEqMat constructor, with
// the kind in the middle: Grid<3, 4, 2> is 3 lines of kind 4 with 2 cells each.
template <int Lines, int Kind, int Cells>
TQXEqNodeList Grid(const TQXEqCommandArgs&) {
  return Nodes(std::make_unique<TQXEqMat>(Lines, Kind, Cells));
}

// The whole number gets a box of its own in front of the fraction. It is node 0, which the table
// names as the caret's place, so typing begins with the whole number.
TQXEqNodeList MixedFraction(const TQXEqCommandArgs&) {
  TQXEqNodeList nodes = Nodes(InsertedBox());
  nodes.push_back(std::make_unique<TQXEqDivide>());
  return nodes;
}

// Yields five nodes: parenthesis, box, comma, box, parenthesis. The first box is node 1, hence the
// caret index 1 in the table; a change of the order here has to change that index too.
TQXEqNodeList Pair(const TQXEqCommandArgs&) {
  TQXEqNodeList nodes = Nodes(std::make_unique<TQXEqParen>(u'('));
  nodes.push_back(InsertedBox());
  nodes.push_back(std::make_unique<TQXEqChar>(u','));
  nodes.push_back(InsertedBox());
  nodes.push_back(std::make_unique<TQXEqParen>(u')'));
  return nodes;
}

TQXEqNodeList Symbol(const TQXEqCommandArgs& args) { return Nodes(std::make_unique<TQXEqSymbolW>(args.number)); }

TQXEqNodeList Operator(const TQXEqCommandArgs& args) { return Nodes(std::make_unique<TQXEqOp>(args.number)); }

// Brings its own empty base, which as node 0 takes the caret. The table row therefore differs from
// that of Superscript, which inserts the script alone and carries the superscript guard.
TQXEqNodeList BaseWithSuperscript(const TQXEqCommandArgs&) {
  TQXEqNodeList nodes = Nodes(std::make_unique<TQXEqRow>());
  nodes.push_back(std::make_unique<TQXEqSuperScript>());
  return nodes;
}

// An empty base between two subscripts. The caret goes to node 0, the leading subscript, and not
// to the base.
TQXEqNodeList DoubleSubscript(const TQXEqCommandArgs&) {
  TQXEqNodeList nodes = Nodes(std::make_unique<TQXEqSubScript>());
  nodes.push_back(std::make_unique<TQXEqRow>());
  nodes.push_back(std::make_unique<TQXEqSubScript>());
  return nodes;
}

// The grid whose shape is chosen at run time. The three values default to 0 in the arguments, so
// the caller has to fill them in.
TQXEqNodeList Matrix(const TQXEqCommandArgs& args) {
  return Nodes(std::make_unique<TQXEqMat>(args.groups, args.kind, args.boxesPerGroup));
}

// Like the Check command, but with the pair count from the arguments where Check fixes it at 3.
TQXEqNodeList CheckN(const TQXEqCommandArgs& args) { return Nodes(std::make_unique<TQXEqCheck>(args.number)); }

TQXEqNodeList Size(const TQXEqCommandArgs& args) { return Nodes(std::make_unique<TQXEqBigger>(args.number)); }

// Stores just the name. The widget is asked of the document later, when the box is first measured.
TQXEqNodeList InputBox(const TQXEqCommandArgs& args) { return Nodes(std::make_unique<TQXEqObject>(args.name)); }

// The rows must stand in the order of TQXEqCommand, because InsertCommand uses the enum value as
// the index: Fraction has the value 2 and is the third row. A new command needs its enumerator and
// its row at the same place, or the commands after it run the wrong builder. The columns after the
// builder are the caret node and the flags. The bare numbers in the rows go to the node
// constructors as kind or form codes, so renumbering a node class means changing them here as
// well.
const TQXEqInsertCommand kCommands[] = {
    {TQXEqCommand::Sqrt, "InsertSqrt", &One<TQXEqSqrt, false>, 0, 0},
    {TQXEqCommand::NthRoot, "InsertNthRoot", &One<TQXEqSqrt, true>, 0, 0},
    {TQXEqCommand::Fraction, "InsertFraction", &One<TQXEqDivide, false>, 0, 0},
    {TQXEqCommand::SmallFraction, "InsertSmallFraction", &One<TQXEqDivide, true>, 0, 0},
    {TQXEqCommand::MixedFraction, "InsertMixedFraction", &MixedFraction, 0, TQXEqInsertCommand::kSpaceAfterText},
    {TQXEqCommand::Pair, "InsertPair", &Pair, 1, 0},
    {TQXEqCommand::Symbol, "InsertSymbol", &Symbol, 0, 0},
    {TQXEqCommand::Operator, "InsertOperator", &Operator, 0, 0},
    {TQXEqCommand::OverUnder, "InsertOverUnder", &One<TQXEqOverUnder, TQXEqOverUnder::kOverUnder>, 0, 0},
    {TQXEqCommand::Over, "InsertOver", &One<TQXEqOverUnder, TQXEqOverUnder::kOver>, 0, 0},
    {TQXEqCommand::Under, "InsertUnder", &One<TQXEqOverUnder, TQXEqOverUnder::kUnder>, 0, 0},
    {TQXEqCommand::LongDivision, "InsertLongDivision", &One<TQXEqLDiv, false>, 0, 0},
    {TQXEqCommand::LongDivisionQuotient, "InsertLongDivisionQuotient", &One<TQXEqLDiv, true>, 0, 0},
    {TQXEqCommand::CIS, "InsertCIS", &One<TQXEqCIS, TQXEqCIS::kCIS>, 0, 0},
    {TQXEqCommand::SyntheticDivision, "InsertSyntheticDivision", &One<TQXEqCIS, TQXEqCIS::kSynDiv>, 0, 0},
    {TQXEqCommand::Abs, "InsertAbs", &One<TQXEqABS, TQXEqABS::kAbs>, 0, 0},
    {TQXEqCommand::AbsLeft, "InsertAbsLeft", &One<TQXEqABS, TQXEqABS::kAbsLeft>, 0, 0},
    {TQXEqCommand::AbsRight, "InsertAbsRight", &One<TQXEqABS, TQXEqABS::kAbsRight>, 0, 0},
    {TQXEqCommand::Norm, "InsertNorm", &One<TQXEqABS, TQXEqABS::kNorm>, 0, 0},
    {TQXEqCommand::NormLeft, "InsertNormLeft", &One<TQXEqABS, TQXEqABS::kNormLeft>, 0, 0},
    {TQXEqCommand::NormRight, "InsertNormRight", &One<TQXEqABS, TQXEqABS::kNormRight>, 0, 0},
    {TQXEqCommand::Superscript, "InsertSuperscript", &One<TQXEqSuperScript>, 0, TQXEqInsertCommand::kSuperscriptGuard},
    {TQXEqCommand::Subscript, "InsertSubscript", &One<TQXEqSubScript>, 0, TQXEqInsertCommand::kSubscriptGuard},
    {TQXEqCommand::BaseWithSuperscript, "InsertBaseWithSuperscript", &BaseWithSuperscript, 0, 0},
    {TQXEqCommand::DoubleSubscript, "InsertDoubleSubscript", &DoubleSubscript, 0, 0},
    {TQXEqCommand::SupSub, "InsertSupSub", &One<TQXEqSupSub>, 0, 0},
    {TQXEqCommand::Bar, "InsertBar", &One<TQXEqBAR, 0>, 0, 0},
    {TQXEqCommand::Underbar, "InsertUnderbar", &One<TQXEqBAR, 1>, 0, 0},
    {TQXEqCommand::Ovdbbar, "InsertOvdbbar", &One<TQXEqBAR, 2>, 0, 0},
    {TQXEqCommand::Undbbar, "InsertUndbbar", &One<TQXEqBAR, 3>, 0, 0},
    {TQXEqCommand::ArrowL, "InsertArrowL", &One<TQXEqBAR, 4>, 0, 0},
    {TQXEqCommand::ArrowR, "InsertArrowR", &One<TQXEqBAR, 5>, 0, 0},
    {TQXEqCommand::ArrowDB, "InsertArrowDB", &One<TQXEqBAR, 6>, 0, 0},
    {TQXEqCommand::RayL, "InsertRayL", &One<TQXEqBAR, 7>, 0, 0},
    {TQXEqCommand::RayR, "InsertRayR", &One<TQXEqBAR, 8>, 0, 0},
    {TQXEqCommand::RayDb, "InsertRayDb", &One<TQXEqBAR, 9>, 0, 0},
    {TQXEqCommand::OverBrc, "InsertOverBrc", &One<TQXEqBAR, 10>, 0, 0},
    {TQXEqCommand::UnderBrc, "InsertUnderBrc", &One<TQXEqBAR, 11>, 0, 0},
    {TQXEqCommand::Arc, "InsertArc", &One<TQXEqBAR, 12>, 0, 0},
    {TQXEqCommand::Slash, "InsertSlash", &One<TQXEqBAR, 13>, 0, 0},
    {TQXEqCommand::Hat, "InsertHat", &One<TQXEqBAR, 14>, 0, 0},
    {TQXEqCommand::Tilde, "InsertTilde", &One<TQXEqBAR, 15>, 0, 0},
    {TQXEqCommand::Accent, "InsertAccent", &One<TQXEqBAR, 16>, 0, 0},
    {TQXEqCommand::Umlaut, "InsertUmlaut", &One<TQXEqBAR, 17>, 0, 0},
    {TQXEqCommand::Sidot, "InsertSidot", &One<TQXEqBAR, TQXEqBAR::kDot>, 0, 0},
    {TQXEqCommand::Prime, "InsertPrime", &One<TQXEqPrime, 0>, 0, 0},
    {TQXEqCommand::Prime2, "InsertPrime2", &One<TQXEqPrime, 1>, 0, 0},
    {TQXEqCommand::Prime3, "InsertPrime3", &One<TQXEqPrime, 2>, 0, 0},
    {TQXEqCommand::Matrix, "InsertMatrix", &Matrix, 0, 0},
    {TQXEqCommand::MatKind, "InsertMatKind", &Grid<3, 4, 2>, 0, 0},
    {TQXEqCommand::AugmentL, "InsertAugmentL", &Grid<3, 5, 2>, 0, 0},
    {TQXEqCommand::AugmentR, "InsertAugmentR", &Grid<3, 6, 2>, 0, 0},
    {TQXEqCommand::MatRow, "InsertMatRow", &Grid<3, 7, 3>, 0, 0},
    {TQXEqCommand::MatRowL, "InsertMatRowL", &Grid<3, 8, 3>, 0, 0},
    {TQXEqCommand::MatRowR, "InsertMatRowR", &Grid<3, 9, 3>, 0, 0},
    {TQXEqCommand::Column, "InsertColumn", &Grid<3, 10, 3>, 0, 0},
    {TQXEqCommand::ColumnL, "InsertColumnL", &Grid<3, 11, 3>, 0, 0},
    {TQXEqCommand::ColumnR, "InsertColumnR", &Grid<3, 12, 3>, 0, 0},
    {TQXEqCommand::Tab, "InsertTab", &Grid<3, 13, 3>, 0, 0},
    {TQXEqCommand::TabL, "InsertTabL", &Grid<3, 14, 3>, 0, 0},
    {TQXEqCommand::TabR, "InsertTabR", &Grid<3, 15, 3>, 0, 0},
    {TQXEqCommand::Table, "InsertTable", &Grid<3, 16, 3>, 0, 0},
    {TQXEqCommand::TableL, "InsertTableL", &Grid<3, 17, 3>, 0, 0},
    {TQXEqCommand::TableR, "InsertTableR", &Grid<3, 18, 3>, 0, 0},
    {TQXEqCommand::Check, "InsertCheck", &One<TQXEqCheck, 3>, 0, 0},
    {TQXEqCommand::CheckN, "InsertCheckN", &CheckN, 0, 0},
    {TQXEqCommand::Integral, "InsertIntegral", &One<TQXEqIntegral, TQXEqIntegral::kWithoutLimits>, 0, 0},
    {TQXEqCommand::IntegralWithLimits, "InsertIntegralWithLimits", &One<TQXEqIntegral, TQXEqIntegral::kWithLimits>, 0, 0},
    {TQXEqCommand::IntegralSign, "InsertIntegralSign", &One<TQXEqIntegral, TQXEqIntegral::kSign>, 0, 0},
    {TQXEqCommand::Sum, "InsertSum", &One<TQXEqSum, TQXEqSum::kWithoutLimits>, 0, 0},
    {TQXEqCommand::SumWithLimits, "InsertSumWithLimits", &One<TQXEqSum, TQXEqSum::kWithLimits>, 0, 0},
    {TQXEqCommand::SumSign, "InsertSumSign", &One<TQXEqSum, TQXEqSum::kSign>, 0, 0},
    {TQXEqCommand::Fence, "InsertFence", &One<TQXEqCBrace, 1>, 0, 0},
    {TQXEqCommand::CBraceL, "InsertCBraceL", &One<TQXEqCBrace, 2>, 0, 0},
    {TQXEqCommand::CBraceR, "InsertCBraceR", &One<TQXEqCBrace, 3>, 0, 0},
    {TQXEqCommand::Paren, "InsertParen", &One<TQXEqCBrace, 4>, 0, 0},
    {TQXEqCommand::ParenL, "InsertParenL", &One<TQXEqCBrace, 5>, 0, 0},
    {TQXEqCommand::ParenR, "InsertParenR", &One<TQXEqCBrace, 6>, 0, 0},
    {TQXEqCommand::Brace, "InsertBrace", &One<TQXEqCBrace, 7>, 0, 0},
    {TQXEqCommand::BraceL, "InsertBraceL", &One<TQXEqCBrace, 8>, 0, 0},
    {TQXEqCommand::BraceR, "InsertBraceR", &One<TQXEqCBrace, 9>, 0, 0},
    {TQXEqCommand::Vector, "InsertVector", &One<TQXEqCBrace, 10>, 0, 0},
    {TQXEqCommand::VectorL, "InsertVectorL", &One<TQXEqCBrace, 11>, 0, 0},
    {TQXEqCommand::VectorR, "InsertVectorR", &One<TQXEqCBrace, 12>, 0, 0},
    {TQXEqCommand::Grint, "InsertGrint", &One<TQXEqCBrace, 13>, 0, 0},
    {TQXEqCommand::DBraceL, "InsertDBraceL", &One<TQXEqCBrace, 14>, 0, 0},
    {TQXEqCommand::DBraceR, "InsertDBraceR", &One<TQXEqCBrace, 15>, 0, 0},
    {TQXEqCommand::HBrace, "InsertHBrace", &One<TQXEqCBrace, 16>, 0, 0},
    {TQXEqCommand::HBraceT, "InsertHBraceT", &One<TQXEqCBrace, 17>, 0, 0},
    {TQXEqCommand::HBraceB, "InsertHBraceB", &One<TQXEqCBrace, 18>, 0, 0},
    {TQXEqCommand::Bold, "InsertBold", &One<TQXEqItalic, TQXEqItalic::kBold>, 0, TQXEqInsertCommand::kRefreshFonts},
    {TQXEqCommand::Italic, "InsertItalic", &One<TQXEqItalic, TQXEqItalic::kItalic>, 0, TQXEqInsertCommand::kRefreshFonts},
    {TQXEqCommand::Size, "InsertSize", &Size, 0, TQXEqInsertCommand::kRefreshFonts},
    {TQXEqCommand::InputBox, "InsertInputBox", &InputBox, 0, 0},
};

}  // namespace

// Takes the row by position and does not compare its command field, so it relies on the table
// order. The reference stays valid for the whole run, as the table is static.
const TQXEqInsertCommand& InsertCommand(TQXEqCommand command) { return kCommands[static_cast<int>(command)]; }

// The table has no end marker, so the caller needs the count to walk it.
const TQXEqInsertCommand* InsertCommands(int& count) {
  count = static_cast<int>(std::size(kCommands));
  return kCommands;
}

// Compares the full method name, case included: "InsertFraction" finds its row, while "Fraction"
// gives null.
const TQXEqInsertCommand* FindInsertCommand(const QString& name) {
  for (const TQXEqInsertCommand& command : kCommands) {
    if (name == QLatin1String(command.name)) return &command;
  }
  return nullptr;
}

}  // namespace krv
