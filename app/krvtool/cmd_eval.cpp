// krvtool eval: parses and evaluates expressions as an expression holder does, without
// a document.
#include <QHash>
#include <QStringList>

#include "expr/expr_parser.h"
#include "expr/expression_messages.h"
#include "expr/simple_nodes.h"
#include "expr/value_text.h"
#include "krvtool/command.h"
#include "platform/exception_message.h"
#include "platform/rtl/convert.h"

namespace krv::tool {

namespace {

// What each expression prints.
enum class EvalOutput { Value, Debug, Text };

struct EvalOptions {
  QHash<QString, double> symbols;  // --symbol NAME=NUMBER
  bool plain = false;              // --plain: a blank text goes to the parser
  bool showKind = false;           // -k
  EvalOutput output = EvalOutput::Value;  // -d debug text, -t text form
};

ExprPtr parse(const QString& text, const EvalOptions& options) {
  if (!options.plain && text.trimmed().isEmpty()) return std::make_unique<TKRVExprLiteral>(Variant(0));
  TKRVExprParserX parser;
  parser.OnSymbolValue = [&options](const TKRVExprSymbolicVar&, const QString& name) {
    const auto found = options.symbols.constFind(name);
    return found == options.symbols.constEnd() ? Variant(name) : Variant(*found);
  };
  QString marked = text;
  TKRVExprParser::MarkAbsBars(marked);
  try {
    parser.Execute(marked);
  } catch (const ExprSyntaxError& error) {
    throw KrvError(ExpressionSyntaxErrorMessage(text, error.Error));
  }
  return std::move(parser.Root);
}

QString valueLine(const TKRVExpr& tree, const EvalOptions& options) {
  const Variant value = tree.Evaluate();
  const QString kind = options.showKind ? VarKindName(value.kind()) + QStringLiteral(": ") : QString();
  return kind + ValueText(value);
}

// One expression: its value, debug text or text form. Returns false after printing an
// error.
bool evalOne(CommandContext& c, const QString& text, const EvalOptions& options) {
  ExprPtr tree;
  try {
    tree = parse(text, options);
  } catch (const std::exception& error) {
    printLine(c.err, ExceptionMessage(error));
    return false;
  }
  try {
    switch (options.output) {
      case EvalOutput::Debug: printLine(c.out, tree->DebugText()); break;
      case EvalOutput::Text: printLine(c.out, tree->GetText(false)); break;
      case EvalOutput::Value: printLine(c.out, valueLine(*tree, options)); break;
    }
    return true;
  } catch (const std::exception& error) {
    printLine(c.err, ExpressionEvaluationErrorMessage(text, ExceptionMessage(error)));
    return false;
  }
}

void addSymbol(EvalOptions& options, const QString& assignment) {
  const qsizetype equals = assignment.indexOf(u'=');
  if (equals <= 0) throw KrvError(QStringLiteral("--symbol needs NAME=NUMBER, not ") + assignment);
  options.symbols.insert(assignment.left(equals), rtl::StrToFloat(assignment.mid(equals + 1)));
}

// Options stand before the first expression; "--" ends them, so that an expression such
// as "-t" or "-d" (a negated symbol) can be given after it. Everything from the first
// argument that is no option on is an expression.
int runEval(CommandContext& c) {
  EvalOptions options;
  qsizetype i = 0;
  for (; i < c.args.size(); ++i) {
    const QString& arg = c.args[i];
    if (arg == QLatin1String("--")) {
      ++i;
      break;
    }
    if (arg == QLatin1String("--symbol") && i + 1 < c.args.size()) {
      addSymbol(options, c.args[++i]);
    } else if (arg == QLatin1String("--plain")) {
      options.plain = true;
    } else if (arg == QLatin1String("-k")) {
      options.showKind = true;
    } else if (arg == QLatin1String("-d")) {
      options.output = EvalOutput::Debug;
    } else if (arg == QLatin1String("-t")) {
      options.output = EvalOutput::Text;
    } else {
      break;
    }
  }
  const QStringList expressions = c.args.mid(i);
  if (expressions.isEmpty()) throw KrvError("eval needs at least one expression");
  bool ok = true;
  for (const QString& expression : expressions) ok = evalOne(c, expression, options) && ok;
  return ok ? 0 : 1;
}

}  // namespace

KRV_TOOL_COMMAND("eval",
                 "eval [--symbol NAME=NUMBER]... [--plain] [-k] [-d | -t] [--] EXPR...  (-d: debug text, -t: text "
                 "form; options only before the first EXPR)",
                 runEval)

}  // namespace krv::tool
