// krvtool load FILE [--save OUT]: reads an exercise, prints its parse log, a warning
// for each correct point a cursor cannot reach, and its objects (tag and name), and
// optionally writes it back.
#include "answers/mult_choice.h"
#include "charts/unreachable_answers.h"
#include "document/answer_graphs.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "krvtool/command.h"

namespace {

int runLoad(krv::tool::CommandContext& c) {
  using krv::tool::printLine;
  QString input;
  QString output;
  bool understood = true;
  const QStringList operands = krv::tool::TakeOperands(c.args);
  for (qsizetype i = 0; i < c.args.size(); ++i) {
    const QString& arg = c.args[i];
    if (arg == "--save" && i + 1 < c.args.size()) {
      output = c.args[++i];
    } else if (input.isEmpty() && !arg.startsWith("--")) {
      input = arg;
    } else {
      understood = false;
    }
  }
  for (const QString& operand : operands) {
    if (!input.isEmpty()) understood = false;
    input = operand;
  }
  if (!understood || input.isEmpty()) {
    printLine(c.err, QStringLiteral("usage: krvtool load FILE [--save OUT]"));
    return 2;
  }

  krv::TKRVProblem problem;
  try {
    problem.LoadFromFile(input);
  } catch (...) {
    // The log tells what was read before the failure; main prints the message.
    for (const QString& line : *problem.ParseLog()) printLine(c.out, line);
    throw;
  }
  for (const QString& line : *problem.ParseLog()) printLine(c.out, line);
  for (const QString& line : krv::UnreachableCursorAnswers(problem)) printLine(c.out, "[Warning] " + line);
  for (const QString& line : krv::AnswersOnUnshownGraphs(problem)) printLine(c.out, "[Warning] " + line);
  for (const QString& line : krv::EmptyChoices(problem)) printLine(c.out, "[Warning] " + line);
  const krv::TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    printLine(c.out, objects.Objects(i)->Tag() + u' ' + objects.Objects(i)->Name());
  }
  if (!output.isEmpty()) problem.SaveToFile(output);
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("load",
                 "load FILE [--save OUT]  read an exercise, print its parse log and objects, optionally write it back",
                 runLoad)
