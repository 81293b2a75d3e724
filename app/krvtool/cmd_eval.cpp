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

struct EvalOptions {
  QHash<QString, double> symbols;  // --symbol NAME=NUMBER
  bool plain = false;              // --plain: a blank text goes to the parser
  bool showKind = false;           // -k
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

// One expression: its debug text, or its value. Returns false after printing an error.
bool evalOne(CommandContext& c, const QString& text, bool debug, const EvalOptions& options) {
  ExprPtr tree;
  try {
    tree = parse(text, options);
  } catch (const std::exception& error) {
    printLine(c.err, ExceptionMessage(error));
    return false;
  }
  if (debug) {
    printLine(c.out, tree->DebugText());
    return true;
  }
  try {
    const Variant value = tree->Evaluate();
    const QString kind = options.showKind ? VarKindName(value.kind()) + QStringLiteral(": ") : QString();
    printLine(c.out, kind + ValueText(value));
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

int runEval(CommandContext& c) {
  EvalOptions options;
  QStringList expressions;
  QList<bool> debug;
  bool debugNext = false;
  for (qsizetype i = 0; i < c.args.size(); ++i) {
    const QString& arg = c.args[i];
    if (arg == QLatin1String("--symbol") && i + 1 < c.args.size()) {
      addSymbol(options, c.args[++i]);
    } else if (arg == QLatin1String("--plain")) {
      options.plain = true;
    } else if (arg == QLatin1String("-k")) {
      options.showKind = true;
    } else if (arg == QLatin1String("-d")) {
      debugNext = true;
    } else {
      expressions.append(arg);
      debug.append(debugNext);
      debugNext = false;
    }
  }
  if (expressions.isEmpty()) throw KrvError("eval needs at least one expression");
  bool ok = true;
  for (qsizetype i = 0; i < expressions.size(); ++i) ok = evalOne(c, expressions[i], debug[i], options) && ok;
  return ok ? 0 : 1;
}

}  // namespace

KRV_TOOL_COMMAND("eval", "eval [--symbol NAME=NUMBER]... [--plain] [-k] [-d] EXPR...  (-d: debug text of the next EXPR)",
                 runEval)

}  // namespace krv::tool
