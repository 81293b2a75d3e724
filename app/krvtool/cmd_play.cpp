// krvtool play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD]...: plays an
// exercise in the problem panel as the builder's preview does, headless, and prints
// what the student would see after each step of the script. "--press click=NAME"
// clicks the placed control of a popup step or detour link.
#include <QApplication>
#include <QFile>
#include <ostream>

#include "host/library_startup.h"
#include "krvtool/command.h"
#include "krvtool/play_session.h"
#include "player/problem_panel.h"
#include "platform/errors.h"
#include "platform/whole_file.h"

namespace krv::tool {

namespace {

const char* const Usage =
    "usage: krvtool play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD|click=NAME]...";

struct FlushOnExit {
  std::ostream& stream;
  ~FlushOnExit() { stream.flush(); }
};

// Reads the arguments; false for anything it does not understand.
bool ParseScript(QStringList args, PlayScript& script) {
  const QStringList operands = TakeOperands(args);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    bool understood = true;
    if (ParseScriptStep(args, i, script, understood)) continue;
    if (!understood) return false;
    if (arg == "--seed" && i + 1 < args.size()) {
      bool ok = false;
      script.seed = args[++i].toULongLong(&ok);
      if (!ok) return false;
    } else if (script.file.isEmpty() && !arg.startsWith("--")) {
      script.file = arg;
    } else {
      return false;
    }
  }
  for (const QString& operand : operands) {
    if (!script.file.isEmpty()) return false;
    script.file = operand;
  }
  return !script.file.isEmpty();
}

int RunPlay(CommandContext& c) {
  PlayScript script;
  if (!ParseScript(c.args, script)) {
    printLine(c.err, QString::fromLatin1(Usage));
    return 2;
  }
  QFile file(script.file);
  if (!file.open(QIODevice::ReadOnly)) throw KrvError(QStringLiteral("Cannot open ") + script.file);
  const QByteArray bytes = ReadStreamWhole(file);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw KrvError("krvtool play needs a widget application");
  const LibraryStartup startup(script.seed ? script.seed : c.seed);
  PlaySession session(c.out, script, bytes);
  // Goes before the session: what the play printed is out before the exercise and its
  // windows are torn down, also when the script stops with an error.
  const FlushOnExit flush{c.out};
  session.Run();
  // What went wrong on the way (a generation that failed, say) goes to stderr, as render's.
  PrintActivityLog(session.Panel().Problem(), c.err);
  return 0;
}

}  // namespace

}  // namespace krv::tool

KRV_TOOL_COMMAND("play",
                 "play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD]...  play an exercise from a script "
                 "(words: check continue startover similar done reload showanswer checktest sampleanswer print "
                 "restart more close help, click=NAME of a popup step or detour link)",
                 krv::tool::RunPlay)
