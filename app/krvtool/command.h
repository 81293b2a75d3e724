#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

namespace krv::tool {

// What every sub-command receives: its own arguments (without the command name)
// and the options that stand before the command name.
struct CommandContext {
  QStringList args;
  std::optional<std::uint64_t> seed;  // --seed N: makes random draws repeatable
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  const char* name;
  const char* usage;  // one line, shown by "krvtool help"
  std::function<int(CommandContext&)> run;
};

// Adds a command to the table; used through KRV_TOOL_COMMAND at namespace scope.
bool registerCommand(Command command);
// More lines that "krvtool help NAME" prints under the command's usage line.
bool registerCommandDetails(const char* name, const char* details);
const std::vector<Command>& commands();

// Splits off the operands: the arguments after the first "--", which ends the options,
// even when they start with "--". `args` keeps those before it.
QStringList TakeOperands(QStringList& args);

// Writes a QString as UTF-8.
void print(std::ostream& stream, const QString& text);
void printLine(std::ostream& stream, const QString& text);

}  // namespace krv::tool

#define KRV_TOOL_CONCAT_INNER(a, b) a##b
#define KRV_TOOL_CONCAT(a, b) KRV_TOOL_CONCAT_INNER(a, b)
#define KRV_TOOL_COMMAND(...)                                        \
  namespace {                                                        \
  const bool KRV_TOOL_CONCAT(registered_command_, __LINE__) =        \
      ::krv::tool::registerCommand(::krv::tool::Command{__VA_ARGS__}); \
  }
