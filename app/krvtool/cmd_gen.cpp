// krvtool gen --exercise FILE [--seed N] [--repeat N] [--useiv N]: runs the exercise's
// value generation and prints every variable as name, TAB, value text, TAB, formatted
// text (or "!ERROR " + message), then the lines the generation logged.
#include <optional>
#include <vector>

#include "core/random.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "krvtool/command.h"
#include "platform/exception_message.h"

namespace {

using krv::tool::printLine;

struct GenOptions {
  QString exercise;
  std::optional<std::uint64_t> seed;
  int repeat = 1;
  std::optional<int> useIV;
};

bool parseOptions(QStringList args, GenOptions& options) {
  if (!krv::tool::TakeOperands(args).isEmpty()) return false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (i + 1 >= args.size()) return false;
    const QString& value = args[++i];
    bool ok = true;
    if (arg == "--exercise") {
      options.exercise = value;
    } else if (arg == "--seed") {
      options.seed = value.toULongLong(&ok);
    } else if (arg == "--repeat") {
      options.repeat = value.toInt(&ok);
      ok = ok && options.repeat > 0;
    } else if (arg == "--useiv") {
      options.useIV = value.toInt(&ok);
    } else {
      return false;
    }
    if (!ok) return false;
  }
  return !options.exercise.isEmpty();
}

// Writes a variable's line into `line`, whose storage is kept from the line before:
// a thousand runs of a long list print millions of lines.
void writeVariableLine(krv::TKRVVariable& variable, QString& line) {
  line.truncate(0);
  line += variable.Name();
  line += u'\t';
  try {
    line += krv::ValueText(variable.GetValue());
    line += u'\t';
    line += variable.GetFormattedText();
  } catch (const std::exception& e) {
    line.truncate(variable.Name().size() + 1);
    line += QStringLiteral("!ERROR ");
    line += krv::ExceptionMessage(e);
  }
}

// The exercise's variables in the order of its objects; generating values adds or
// removes none, so every run prints the same list.
std::vector<krv::TKRVVariable*> variablesOf(krv::TKRVObjectManager& objects) {
  std::vector<krv::TKRVVariable*> variables;
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    if (auto* variable = dynamic_cast<krv::TKRVVariable*>(objects.Objects(i))) variables.push_back(variable);
  }
  return variables;
}

int runGen(krv::tool::CommandContext& c) {
  GenOptions options;
  options.seed = c.seed;
  if (!parseOptions(c.args, options)) {
    printLine(c.err, QStringLiteral("usage: krvtool gen --exercise FILE [--seed N] [--repeat N] [--useiv N]"));
    return 2;
  }
  if (options.seed) krv::SeedRandom(*options.seed);
  krv::TKRVProblem problem;
  problem.LoadFromFile(options.exercise);
  for (const QString& line : *problem.ParseLog()) printLine(c.out, line);
  if (options.useIV) problem.SetUseIV(*options.useIV);
  const std::vector<krv::TKRVVariable*> variables = variablesOf(problem.ObjectManager());
  QString line;
  for (int run = 0; run < options.repeat; ++run) {
    krv::GenerateValues(problem);
    for (krv::TKRVVariable* variable : variables) {
      writeVariableLine(*variable, line);
      printLine(c.out, line);
    }
    for (const QString& line : problem.ActivityLog()) printLine(c.out, line);
  }
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("gen", "gen --exercise FILE [--seed N] [--repeat N] [--useiv N]  generate variable values and print them",
                 runGen)
