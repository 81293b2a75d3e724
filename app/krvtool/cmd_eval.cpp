// krvtool eval: evaluates expressions through expression holders, as the exercise's own
// objects do: without a document, against an empty one (--new) or against an exercise
// file (--exercise FILE).
#include <QHash>
#include <QStringList>
#include <memory>

#include "core/random.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "krvtool/command.h"
#include "platform/exception_message.h"
#include "platform/rtl/convert.h"

namespace krv::tool {

namespace {

// What to show of one expression.
enum class Show { Value, Debug, Text, Unformatted };

struct EvalOptions {
  QHash<QString, double> symbols;  // --symbol NAME=NUMBER
  bool plain = false;              // --plain: no options (a blank text goes to the parser)
  bool showKind = false;           // -k
};

struct Expression {
  QString text;
  Show show = Show::Value;
};

TKRVExpression makeHolder(TKRVProblem* problem, const QString& text, const EvalOptions& options) {
  TKRVExpression holder = options.plain ? TKRVExpression(problem) : TKRVExpression::CreateDefault(problem);
  holder.SetText(text);
  holder.OnSymbolValue = [&options](const TKRVExprSymbolicVar&, const QString& name) {
    const auto found = options.symbols.constFind(name);
    return found == options.symbols.constEnd() ? Variant(name) : Variant(*found);
  };
  return holder;
}

QString valueLine(const Variant& value, const EvalOptions& options) {
  const QString kind = options.showKind ? VarKindName(value.kind()) + QStringLiteral(": ") : QString();
  return kind + ValueText(value);
}

QString outcome(TKRVExpression& holder, Show show, const EvalOptions& options) {
  switch (show) {
    case Show::Debug:
      holder.Parse();
      return holder.Tree() ? holder.Tree()->DebugText() : QStringLiteral("Null");
    case Show::Text: return holder.GetText();
    case Show::Unformatted: return valueLine(holder.EvaluateUnformatted(), options);
    case Show::Value: break;
  }
  return valueLine(holder.Evaluate(), options);
}

// Prints the outcome of one expression; false after printing its error.
bool evalOne(CommandContext& c, TKRVProblem* problem, const Expression& expression, const EvalOptions& options) {
  TKRVExpression holder = makeHolder(problem, expression.text, options);
  try {
    printLine(c.out, outcome(holder, expression.show, options));
    return true;
  } catch (const std::exception& error) {
    printLine(c.err, ExceptionMessage(error));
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
  QList<Expression> expressions;
  Show showNext = Show::Value;
  QString exerciseFile;
  bool newExercise = false;
  for (qsizetype i = 0; i < c.args.size(); ++i) {
    const QString& arg = c.args[i];
    if (arg == QLatin1String("--symbol") && i + 1 < c.args.size()) {
      addSymbol(options, c.args[++i]);
    } else if (arg == QLatin1String("--exercise") && i + 1 < c.args.size()) {
      exerciseFile = c.args[++i];
    } else if (arg == QLatin1String("--new")) {
      newExercise = true;
    } else if (arg == QLatin1String("--plain")) {
      options.plain = true;
    } else if (arg == QLatin1String("-k")) {
      options.showKind = true;
    } else if (arg == QLatin1String("-d")) {
      showNext = Show::Debug;
    } else if (arg == QLatin1String("-t")) {
      showNext = Show::Text;
    } else if (arg == QLatin1String("-u")) {
      showNext = Show::Unformatted;
    } else {
      expressions.append({arg, showNext});
      showNext = Show::Value;
    }
  }
  if (expressions.isEmpty()) throw KrvError("eval needs at least one expression");
  if (!exerciseFile.isEmpty() && newExercise) throw KrvError("eval takes --exercise FILE or --new, not both");
  if (c.seed) SeedRandom(*c.seed);

  std::unique_ptr<TKRVProblem> problem;
  if (newExercise || !exerciseFile.isEmpty()) {
    problem = std::make_unique<TKRVProblem>();
    if (!exerciseFile.isEmpty()) problem->LoadFromFile(exerciseFile);
  }
  bool ok = true;
  for (const Expression& expression : expressions) ok = evalOne(c, problem.get(), expression, options) && ok;
  return ok ? 0 : 1;
}

}  // namespace

KRV_TOOL_COMMAND("eval",
                 "eval [--exercise FILE | --new] [--symbol NAME=NUMBER]... [--plain] [-k] [-d|-t|-u] EXPR...  "
                 "(-d debug text, -t display text, -u unformatted value of the next EXPR)",
                 runEval)

}  // namespace krv::tool
