// krvtool eval: evaluates expressions through expression holders, as the exercise's own
// objects do: without a document, against an empty one (--new) or against an exercise
// file (--exercise FILE).
#include <QHash>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "core/random.h"
#include "document/problem.h"
#include "expr/answer_annotations.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "krvtool/command.h"
#include "platform/exception_message.h"
#include "platform/rtl/convert.h"

namespace krv::tool {

namespace {

// What each expression prints.
enum class EvalOutput { Value, Debug, Text, Unformatted };

struct EvalOptions {
  QHash<QString, double> symbols;         // --symbol NAME=NUMBER
  bool plain = false;                     // --plain: no options (a blank text goes to the parser)
  bool showKind = false;                  // -k
  EvalOutput output = EvalOutput::Value;  // -d debug text, -t text form, -u unformatted value
  QString exerciseFile;                   // --exercise FILE
  bool newExercise = false;               // --new
  bool annotations = false;               // --annotations: parse answer-rule annotations
};

TKRVExpression makeHolder(TKRVProblem* problem, const QString& text, const EvalOptions& options) {
  TKRVExpression holder = options.plain ? TKRVExpression(problem) : TKRVExpression::CreateDefault(problem);
  holder.SetText(text);
  if (options.annotations) {
    holder.OnCreateParser = [](TKRVExpression&) {
      auto parser = std::make_unique<TKRVExprEvalParser>();
      parser->AnnotationsEnabled = true;
      return std::unique_ptr<TKRVExprParser>(std::move(parser));
    };
  }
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

QString outcome(TKRVExpression& holder, const EvalOptions& options) {
  switch (options.output) {
    case EvalOutput::Debug:
      holder.Parse();
      return holder.Tree() ? holder.Tree()->DebugText() : QStringLiteral("Null");
    case EvalOutput::Text: return holder.GetText();
    case EvalOutput::Unformatted: return valueLine(holder.EvaluateUnformatted(), options);
    case EvalOutput::Value: break;
  }
  return valueLine(holder.Evaluate(), options);
}

// Prints the outcome of one expression; false after printing its error.
bool evalOne(CommandContext& c, TKRVProblem* problem, const QString& text, const EvalOptions& options) {
  TKRVExpression holder = makeHolder(problem, text, options);
  try {
    printLine(c.out, outcome(holder, options));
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

// The exercise the expressions are bound to: none, an empty one or one read from a file.
std::unique_ptr<TKRVProblem> exerciseFor(const EvalOptions& options) {
  if (!options.exerciseFile.isEmpty() && options.newExercise) {
    throw KrvError("eval takes --exercise FILE or --new, not both");
  }
  if (options.exerciseFile.isEmpty() && !options.newExercise) return nullptr;
  auto problem = std::make_unique<TKRVProblem>();
  if (!options.exerciseFile.isEmpty()) problem->LoadFromFile(options.exerciseFile);
  return problem;
}

// One expression to evaluate and what to print for it.
struct EvalItem {
  QString text;
  EvalOutput output = EvalOutput::Value;
};

// Arguments are read in order. -d, -t and -u say what to print for the next expression
// only; the other options hold for the whole run wherever they stand. "--" makes the
// argument after it an expression even when it looks like an option ("-- -t" evaluates
// the negated symbol t).
int runEval(CommandContext& c) {
  EvalOptions options;
  std::vector<EvalItem> items;
  EvalOutput next = EvalOutput::Value;
  for (qsizetype i = 0; i < c.args.size(); ++i) {
    const QString& arg = c.args[i];
    if (arg == QLatin1String("--") && i + 1 < c.args.size()) {
      items.push_back({c.args[++i], std::exchange(next, EvalOutput::Value)});
    } else if (arg == QLatin1String("--symbol") && i + 1 < c.args.size()) {
      addSymbol(options, c.args[++i]);
    } else if (arg == QLatin1String("--exercise") && i + 1 < c.args.size()) {
      options.exerciseFile = c.args[++i];
    } else if (arg == QLatin1String("--new")) {
      options.newExercise = true;
    } else if (arg == QLatin1String("--annotations")) {
      options.annotations = true;
    } else if (arg == QLatin1String("--plain")) {
      options.plain = true;
    } else if (arg == QLatin1String("-k")) {
      options.showKind = true;
    } else if (arg == QLatin1String("-d")) {
      next = EvalOutput::Debug;
    } else if (arg == QLatin1String("-t")) {
      next = EvalOutput::Text;
    } else if (arg == QLatin1String("-u")) {
      next = EvalOutput::Unformatted;
    } else {
      items.push_back({arg, std::exchange(next, EvalOutput::Value)});
    }
  }
  if (items.empty()) throw KrvError("eval needs at least one expression");
  if (c.seed) SeedRandom(*c.seed);
  const std::unique_ptr<TKRVProblem> problem = exerciseFor(options);
  bool ok = true;
  for (const EvalItem& item : items) {
    options.output = item.output;
    ok = evalOne(c, problem.get(), item.text, options) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

KRV_TOOL_COMMAND("eval",
                 "eval [--exercise FILE | --new] [--symbol NAME=NUMBER]... [--plain] [--annotations] [-k] "
                 "[-d | -t | -u] [--] EXPR...  (-d: debug text, -t: text form, -u: unformatted value of the "
                 "next EXPR; \"--\" makes the next argument an EXPR)",
                 runEval)

}  // namespace krv::tool
