/*
 * Maps the caption of a palette button to an editor command and plays such a command into a
 * formula editor to get its markup. MorePaletteCommand looks the caption up in a constant table;
 * the kind of the command it finds tells MarkupOfCommand which editor method receives the number
 * or construct. The editor passed in loses its former content and keeps the new one.
 */
#include "builder/more_palette_commands.h"

#include "equation/formula_editor.h"

namespace krv {

namespace {

struct CommandRow {
  const char* caption;
  TPaletteCommand command;
};

// A construct travels in the third field; the number stays 0 and is not read for this kind.
constexpr TPaletteCommand Construct(TQXEqCommand command) { return {TPaletteCommand::Construct, 0, command}; }
constexpr TPaletteCommand Type(char ch) { return {TPaletteCommand::Type, ch}; }
constexpr TPaletteCommand Operator(int code) { return {TPaletteCommand::Operator, code}; }
constexpr TPaletteCommand Symbol(int index) { return {TPaletteCommand::Symbol, index}; }

// Operator and symbol numbers go unchanged to InsertOperator and InsertSymbol, so they must stay
// in step with the editor's own numbering. A caption should appear once, since the search stops at
// the first match.
const CommandRow kCommands[] = {
    {"sqrt", Construct(TQXEqCommand::Sqrt)},
    {"abs", Construct(TQXEqCommand::Abs)},
    {"super", Construct(TQXEqCommand::Superscript)},
    {"over", Construct(TQXEqCommand::Fraction)},
    {"nroot", Construct(TQXEqCommand::NthRoot)},
    {"pair", Construct(TQXEqCommand::Pair)},
    {"mnum", Construct(TQXEqCommand::MixedFraction)},
    {"sub", Construct(TQXEqCommand::Subscript)},
    {"plus", Type('+')},
    {"exp", Type('e')},
    {"imag", Type('i')},
    {"asterisk", Type('*')},
    {"not", Type('~')},
    {"pipe", Type('|')},
    {"r", Type('R')},
    {"divide", Operator(13)},
    {"ge", Operator(11)},
    {"gt", Operator(9)},
    {"le", Operator(10)},
    {"lt", Operator(8)},
    {"cross", Operator(14)},
    {"ne", Operator(12)},
    {"plusminus", Operator(18)},
    {"minus", Operator(3)},
    {"alpha", Symbol(1)},
    {"beta", Symbol(2)},
    {"gamma", Symbol(3)},
    {"theta", Symbol(8)},
    {"mu", Symbol(12)},
    {"pi", Symbol(16)},
    {"sigma", Symbol(18)},
    {"or", Symbol(32)},
    {"and", Symbol(31)},
    {"intersect", Symbol(29)},
    {"union", Symbol(30)},
    {"notelement", Symbol(33)},
    {"element", Symbol(34)},
    {"inf", Symbol(39)},
    {"emptyset", Symbol(40)},
    {"angle", Symbol(47)},
    {"cdelta", Symbol(49)},
    {"lognot", Symbol(50)},
    {"notsubset", Symbol(52)},
    {"subset", Symbol(51)},
    {"propsubset", Symbol(53)},
    {"notpropsubset", Symbol(54)},
};

}  // namespace

std::optional<TPaletteCommand> MorePaletteCommand(const QString& caption) {
  for (const CommandRow& row : kCommands) {
    // The whole caption is compared, so "Subset" finds "subset" and not "sub".
    if (caption.compare(QLatin1String(row.caption), Qt::CaseInsensitive) == 0) return row.command;
  }
  return std::nullopt;
}

QString MarkupOfCommand(TQXEqEditor& editor, const TPaletteCommand& command) {
  // Without clearing, Text() would return an earlier formula along with the new piece.
  editor.Clear();
  switch (command.kind) {
    case TPaletteCommand::Type: editor.TypeChar(QChar(command.number)); break;
    case TPaletteCommand::Operator: editor.InsertOperator(command.number); break;
    case TPaletteCommand::Symbol: editor.InsertSymbol(command.number); break;
    case TPaletteCommand::Construct: editor.RunCommand(command.construct); break;
  }
  return editor.Text();
}

}  // namespace krv
