// krvtool typeset [options] MARKUP [OUT.png]: typesets formula markup, writes the
// formula as a PNG and prints its box dump, its markup written back and its XML.
#include <QImage>
#include <QPainter>
#include <functional>
#include <map>

#include "equation/char_node.h"
#include "equation/composite.h"
#include "equation/formula_document.h"
#include "equation/operator_node.h"
#include "equation/symbol_node.h"
#include "equation/text_run.h"
#include "krvtool/command.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/new_picture.h"
#include "platform/errors.h"
#include "platform/whole_file.h"

namespace {

using krv::tool::printLine;

constexpr const char* kHelp =
    "typeset [options] MARKUP [OUT.png]  typeset formula markup to a PNG; --boxes, --markup, --xml print it";
// RunTypeset prints this on the error stream when ReadArguments refuses the arguments. It is
// written by hand, so an option added to the tables in ReadArguments has to be added here too.
constexpr const char* kUsage =
    "typeset [--size PT] [--ppi N] [--authoring] [--editable] [--functions] [--italic] [--symbol-font] "
    "[--syntax-colors] [--currency dollar|pound|euro|yen] [--dollar-numbers] [--neg-parens] "
    "[--no-comma-numbers] [--si-comma CHAR] [--decimal-comma] [--boxes] [--markup] [--xml] MARKUP [OUT.png]";

// Holds just what the command itself acts on; the other options go straight into the document as
// they are read. An empty png means that no picture is written.
struct TypesetOptions {
  int points = 20;
  int ppi = 96;
  bool boxes = false;
  bool markup = false;
  bool xml = false;
  QString text;
  QString png;
};

// The option's name serves only the message. "12pt", "1.5" and numbers too large for an int fail
// in toInt, while "0" and "-3" convert and are refused by the range test.
int PositiveNumber(const QString& option, const QString& value) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!ok || number <= 0) throw krv::KrvError(option + QStringLiteral(" needs a positive whole number"));
  return number;
}

// Names match exactly, so "Euro" throws. The exception leaves the command and ends krvtool with
// status 1, whereas a false from ReadArguments leads to the usage line and status 2.
krv::TQXEqCurrency CurrencyNamed(const QString& name) {
  static const std::map<QString, krv::TQXEqCurrency> currencies = {
      {"dollar", krv::currDollar}, {"pound", krv::currPound}, {"euro", krv::currEuro}, {"yen", krv::currYen}};
  const auto it = currencies.find(name);
  if (it == currencies.end()) throw krv::KrvError("--currency takes dollar, pound, euro or yen");
  return it->second;
}

// Reads the arguments into the options and the document's settings; false when they
// do not make a command.
bool ReadArguments(QStringList args, TypesetOptions& options, krv::TQXEqDocument& document) {
  // The handlers capture options and document by reference, which holds because the tables do not
  // outlive this call. Each handler runs as soon as its option is met, so settings may already
  // have changed when a later argument is refused.
  const std::map<QString, std::function<void()>> switches = {
      {"--authoring", [&] { document.SetAuthoring(true); }},
      {"--editable", [&] { document.SetEditable(true); }},
      {"--functions", [&] { document.SetInterpretFunctions(true); }},
      {"--italic", [&] { document.SetItalicizeVariables(true); }},
      {"--symbol-font", [&] { document.SetUseSymbolFont(true); }},
      {"--syntax-colors", [&] { document.SetSyntaxColoring(true); }},
      {"--dollar-numbers", [&] { document.SetAllowDollarNumbers(true); }},
      {"--neg-parens", [&] { document.SetAllowNegParens(true); }},
      {"--no-comma-numbers", [&] { document.SetAllowCommaNumbers(false); }},
      {"--decimal-comma", [&] { document.SetSICommaDecimal(true); }},
      {"--boxes", [&] { options.boxes = true; }},
      {"--markup", [&] { options.markup = true; }},
      {"--xml", [&] { options.xml = true; }},
  };
  // Options that consume the next argument. Size and resolution wait in the options because
  // RunTypeset puts them into the font before handing that to the document.
  const std::map<QString, std::function<void(const QString&)>> valued = {
      {"--size", [&](const QString& v) { options.points = PositiveNumber("--size", v); }},
      {"--ppi", [&](const QString& v) { options.ppi = PositiveNumber("--ppi", v); }},
      {"--currency", [&](const QString& v) { document.SetCurrencyType(CurrencyNamed(v)); }},
      {"--si-comma",
       [&](const QString& v) {
         // The size counts UTF-16 units, so a character that needs a surrogate pair is refused
         // like an empty or longer value.
         if (v.size() != 1) throw krv::KrvError("--si-comma takes one character");
         document.SetSIComma(true);
         document.SetSICommaChar(v[0]);
       }},
  };
  // Takes "--" and what follows out of args, so markup that itself starts with two dashes can be
  // given: "--xml -- --x out.png" leaves "--xml" for the loop and two operands.
  const QStringList operands = krv::tool::TakeOperands(args);
  QStringList positional;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Only two dashes make an option; "-x" is taken as markup.
    if (!arg.startsWith(QLatin1String("--"))) {
      positional << arg;
    } else if (const auto s = switches.find(arg); s != switches.end()) {
      s->second();
    } else if (const auto v = valued.find(arg); v != valued.end() && i + 1 < args.size()) {
      // The next argument is the value whatever it looks like: "--size --boxes" fails on "--boxes"
      // as a number. A valued option standing last has no value and falls through to the usage
      // line.
      v->second(args[++i]);
    } else {
      return false;
    }
  }
  // Appending the operands last keeps the command line's order: in "a -- b.png", a is the markup
  // and b.png the picture.
  positional << operands;
  if (positional.isEmpty() || positional.size() > 2) return false;
  options.text = positional[0];
  if (positional.size() == 2) options.png = positional[1];
  return true;
}

// What a node is, for the box dump.
QString NodeKind(krv::TQXEqNode& node) {
  using namespace krv;
  // The first match wins, and dynamic_cast also accepts derived classes. A class derived from
  // another one tested here must therefore be tested before it.
  if (dynamic_cast<TQXEqDocument*>(&node)) return QStringLiteral("doc");
  if (dynamic_cast<TQXEqRow*>(&node)) return QStringLiteral("row");
  if (auto* run = dynamic_cast<TQXEqText*>(&node)) {
    return QStringLiteral("text \"") + run->Text + QStringLiteral("\" ") + TokenKindNames(run->Kind);
  }
  if (auto* paren = dynamic_cast<TQXEqParen*>(&node)) return QStringLiteral("paren \"") + paren->Char + u'"';
  if (auto* ch = dynamic_cast<TQXEqChar*>(&node)) return QStringLiteral("char \"") + ch->Char + u'"';
  if (auto* op = dynamic_cast<TQXEqOp*>(&node)) return QStringLiteral("op ") + QString::number(op->Operator);
  if (auto* symbol = dynamic_cast<TQXEqSymbolW*>(&node)) {
    return QStringLiteral("symbol ") + QString::number(symbol->Symbol);
  }
  if (node.IsInputBox()) return QStringLiteral("input ") + node.Name();
  if (auto* construct = dynamic_cast<TQXEqComposite*>(&node)) return construct->Keyword();
  return node.Name();
}

// One line per node, pre-order, two blanks per depth, in document pixels.
void DumpBoxes(krv::TQXEqNode& node, int depth, std::ostream& out) {
  const QPoint at = node.AbsoluteOrigin();
  // The kind is joined on after the numbers are filled in, so a "%1" inside a run's text is not
  // taken for a placeholder. The root at depth 0 has no indent, depth 2 has four blanks.
  printLine(out, QString(2 * depth, QChar(u' ')) + NodeKind(node) +
                     QStringLiteral(" x=%1 y=%2 w=%3 a=%4 d=%5")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(node.Width())
                         .arg(node.Ascent())
                         .arg(node.Descent()));
  // A node that is not a TQXEqList ends its branch of the dump.
  if (auto* list = dynamic_cast<krv::TQXEqList*>(&node)) {
    for (krv::TQXEqNode* child : list->ChildArray()) DumpBoxes(*child, depth + 1, out);
  }
}

// A side of 0 becomes 1, because a QImage without width or height is null and cannot be painted
// on. The size is checked before WritePng creates the image.
QSize PictureSize(krv::TQXEqDocument& document) {
  const QSize size(std::max(1, document.Width()), std::max(1, document.Height()));
  krv::CheckPictureSize(size, u"The formula");
  return size;
}

// The document box on white, in black ink, without antialiasing.
void WritePng(krv::TQXEqDocument& document, const QString& path) {
  QImage image = krv::NewPicture(PictureSize(document), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved. The canvas is declared after the
    // painter it draws through, so it is destroyed first.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    krv::Canvas canvas(painter);
    canvas.setBrush(krv::CanvasBrush{0xFFFFFF, krv::CanvasBrush::Clear});
    document.Draw(canvas);
  }
  krv::SavePngWhole(path, image);
}

// Returns 2 for arguments that make no command and 0 on success; exceptions pass through to
// krvtool's main function, which prints their message and returns 1.
int RunTypeset(krv::tool::CommandContext& c) {
  TypesetOptions options;
  krv::TQXEqDocument document;
  if (!ReadArguments(c.args, options, document)) {
    printLine(c.err, QStringLiteral("usage: krvtool ") + QLatin1String(kUsage));
    return 2;
  }
  krv::CanvasFont font = krv::DefaultFormulaFont();
  // A point is 1/72 inch, so the defaults of 20 points at 96 pixels per inch ask for a font of
  // about 26.7 pixels.
  font.spec.pointSize = options.points;
  font.pixelsPerInch = options.ppi;
  document.SetFont(font);
  document.SetMarkup(options.text);
  // Must follow the font and the markup, and precede the output below, which reads the sizes and
  // positions of the boxes.
  document.EnsureLayout();

  // The output order is fixed, whatever the order of the options. With none of them and no PNG
  // path, the command prints nothing and still succeeds.
  if (options.boxes) DumpBoxes(document, 0, c.out);
  if (options.markup) printLine(c.out, document.WriteMarkup());
  if (options.xml) {
    QStringList lines;
    document.WriteXML(lines, 0);
    for (const QString& line : lines) printLine(c.out, line);
  }
  if (!options.png.isEmpty()) WritePng(document, options.png);
  return 0;
}

}  // namespace

// Registers the command while static objects are initialized, before main looks it up. The table
// keeps the name and help pointers as they are, so they must stay valid for the whole run, as
// string literals do.
KRV_TOOL_COMMAND("typeset", kHelp, RunTypeset)
