// krvtool: the exercise engine on the command line, one sub-command per job.

#include <QApplication>
#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "document/math_client.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "platform/errors.h"
#include "platform/standard_streams.h"
#include "platform/vector_state.h"
#include "platform/whole_file.h"

namespace krv::tool {

namespace {
std::vector<Command>& commandTable() {
  static std::vector<Command> table;
  return table;
}

std::map<std::string, const char*>& detailsTable() {
  static std::map<std::string, const char*> table;
  return table;
}

int printUsage(std::ostream& stream) {
  stream << "usage: krvtool [--seed N] [--math-server URL] COMMAND [ARGS...]\n\ncommands:\n";
  std::vector<Command> sorted = commandTable();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
  for (const Command& command : sorted) stream << "  " << command.usage << "\n";
  return 2;
}

const Command* commandNamed(const QString& name) {
  for (const Command& command : commandTable()) {
    if (name == QLatin1String(command.name)) return &command;
  }
  return nullptr;
}

int printCommandHelp(const Command& command) {
  std::cout << "usage: krvtool " << command.usage << "\n";
  const auto details = detailsTable().find(command.name);
  if (details != detailsTable().end()) std::cout << "\n" << details->second << "\n";
  return 0;
}

// "--help" among a command's options, before a "--" that ends them.
bool asksForHelp(const QStringList& args) {
  for (const QString& arg : args) {
    if (arg == QLatin1String("--")) return false;
    if (arg == QLatin1String("--help")) return true;
  }
  return false;
}

QtMessageHandler qtMessageHandler = nullptr;

// Qt's notices below say nothing about the command's work and would only clutter its
// error output.
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  // The offscreen platform cannot raise, re-parent or size-hint the windows that play
  // and render open; nothing is missed.
  if (message.startsWith(QLatin1String("This plugin does not support "))) return;
  if (qtMessageHandler) qtMessageHandler(type, context, message);
}
}  // namespace

bool registerCommandDetails(const char* name, const char* details) {
  detailsTable()[name] = details;
  return true;
}

bool registerCommand(Command command) {
  commandTable().push_back(std::move(command));
  return true;
}

const std::vector<Command>& commands() { return commandTable(); }

QStringList TakeOperands(QStringList& args) {
  const qsizetype end = args.indexOf(QStringLiteral("--"));
  if (end < 0) return {};
  QStringList operands = args.mid(end + 1);
  args.resize(end);
  return operands;
}

void print(std::ostream& stream, const QString& text) { stream << text.toStdString(); }

void printLine(std::ostream& stream, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  stream.write(utf8.constData(), utf8.size()).put('\n');
}

}  // namespace krv::tool

namespace {

int RunTool(int argc, char** argv) {
  using namespace krv::tool;
  // Typesetting measures and draws with fonts and play shows the player's windows, which
  // need a widget application; without a display it runs on the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtMessageHandler = qInstallMessageHandler(filterQtMessages);
  QApplication app(argc, argv);
  krv::ClearUpperVectorState();  // Qt's start-up leaves them in use: libm would run many times slower
  krv::ReportFileSizeLimitAsWriteError();
  krv::registerSubsystems();
  QStringList args = app.arguments().mid(1);

  std::optional<std::uint64_t> seed;
  while (!args.isEmpty() && args.first().startsWith("--")) {
    const QString option = args.takeFirst();
    if (option == "--seed" && !args.isEmpty()) {
      bool ok = false;
      seed = args.takeFirst().toULongLong(&ok);
      if (!ok) {
        std::cerr << "krvtool: --seed needs a whole number\n";
        return 2;
      }
    } else if (option == "--math-server" && !args.isEmpty()) {
      krv::TMathClient::SetDefaultURL(args.takeFirst());
    } else if (option == "--help") {
      printUsage(std::cout);
      return 0;
    } else {
      std::cerr << "krvtool: unknown option " << option.toStdString() << "\n";
      return 2;
    }
  }
  if (args.size() == 2 && args.first() == "help") {
    if (const Command* command = commandNamed(args[1])) return printCommandHelp(*command);
  }
  if (args.size() == 1 && args.first() == "help") {
    printUsage(std::cout);
    return 0;
  }
  // No command, or help on a command there is not.
  if (args.isEmpty() || args.first() == "help") return printUsage(std::cerr);

  const QString name = args.takeFirst();
  const Command* command = commandNamed(name);
  if (!command) {
    std::cerr << "krvtool: unknown command " << name.toStdString() << "\n";
    return printUsage(std::cerr);
  }
  if (asksForHelp(args)) return printCommandHelp(*command);
  CommandContext context{args, seed, std::cout, std::cerr};
  try {
    return command->run(context);
  } catch (const krv::KrvError& e) {
    std::cerr << e.message().toStdString() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  krv::HoldClosedStandardStreams();
  return krv::CheckStandardStreams("krvtool", RunTool(argc, argv));
}
