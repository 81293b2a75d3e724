// krvtool gen --exercise FILE [--seed N] [--repeat N] [--useiv N]: runs the exercise's
// value generation and prints every variable as name, TAB, value text, TAB, formatted
// text (or "!ERROR " + message), then the lines the generation logged.
#include <QByteArray>
#include <optional>
#include <ostream>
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

// Appends `text` as UTF-8, the ASCII that values are mostly written in byte by byte.
void appendUtf8(QByteArray& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80) {
      out.resize(start);
      out += text.toUtf8();
      return;
    }
    to[i] = static_cast<char>(c);
  }
}

// The lines of the runs, as UTF-8 in a buffer that is written out whenever it holds a few
// dozen kilobytes: a thousand runs of a long list print millions of lines, and each costs
// the same at any length of the list. The variables' names, which no run changes, are
// converted once and lie side by side.
class GenOutput {
 public:
  GenOutput(std::ostream& out, const std::vector<krv::TKRVVariable*>& variables) : out_(out) {
    nameEnds_.reserve(variables.size());
    for (krv::TKRVVariable* variable : variables) {
      appendUtf8(names_, variable->Name());
      names_ += '\t';
      nameEnds_.push_back(names_.size());
    }
    buffer_.reserve(kFlushBytes + 4096);
  }
  ~GenOutput() { Flush(); }
  GenOutput(const GenOutput&) = delete;
  GenOutput& operator=(const GenOutput&) = delete;

  // Variable `index` of the list: name, TAB, value text, TAB, formatted text (or "!ERROR "
  // and the message).
  void AddVariable(size_t index, krv::TKRVVariable& variable) {
    const qsizetype nameStart = index == 0 ? 0 : nameEnds_[index - 1];
    buffer_.append(names_.constData() + nameStart, nameEnds_[index] - nameStart);
    const qsizetype valueStart = buffer_.size();
    try {
      appendUtf8(buffer_, krv::ValueText(variable.GetValue()));
      buffer_ += '\t';
      appendUtf8(buffer_, variable.GetFormattedText());
    } catch (const std::exception& e) {
      buffer_.resize(valueStart);
      buffer_ += "!ERROR ";
      appendUtf8(buffer_, krv::ExceptionMessage(e));
    }
    EndLine();
  }
  void AddLine(const QString& line) {
    appendUtf8(buffer_, line);
    EndLine();
  }
  void Flush() {
    out_.write(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
  }

 private:
  static constexpr qsizetype kFlushBytes = 32 * 1024;

  void EndLine() {
    buffer_ += '\n';
    if (buffer_.size() >= kFlushBytes) Flush();
  }

  std::ostream& out_;
  QByteArray buffer_;
  QByteArray names_;  // each name and its TAB, one after another
  std::vector<qsizetype> nameEnds_;
};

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
  GenOutput output(c.out, variables);
  for (int run = 0; run < options.repeat; ++run) {
    krv::GenerateValues(problem);
    for (size_t i = 0; i < variables.size(); ++i) output.AddVariable(i, *variables[i]);
    for (const QString& line : problem.ActivityLog()) output.AddLine(line);
  }
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("gen", "gen --exercise FILE [--seed N] [--repeat N] [--useiv N]  generate variable values and print them",
                 runGen)
