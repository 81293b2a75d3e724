// krvtool gen --exercise FILE [--seed N] [--repeat N] [--useiv N]: runs the exercise's
// value generation and prints every variable as name, TAB, value text, TAB, formatted
// text (or "!ERROR " + message), then the lines the generation logged.
#include <optional>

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

QString variableLine(krv::TKRVVariable& variable) {
  try {
    const QString value = krv::ValueText(variable.GetValue());
    return variable.Name() + u'\t' + value + u'\t' + variable.GetFormattedText();
  } catch (const std::exception& e) {
    return variable.Name() + QStringLiteral("\t!ERROR ") + krv::ExceptionMessage(e);
  }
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
  krv::TKRVObjectManager& objects = problem.ObjectManager();
  for (int run = 0; run < options.repeat; ++run) {
    krv::GenerateValues(problem);
    for (int i = 0; i < objects.ObjectCount(); ++i) {
      if (auto* variable = dynamic_cast<krv::TKRVVariable*>(objects.Objects(i))) printLine(c.out, variableLine(*variable));
    }
    for (const QString& line : problem.ActivityLog()) printLine(c.out, line);
  }
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("gen", "gen --exercise FILE [--seed N] [--repeat N] [--useiv N]  generate variable values and print them",
                 runGen)
