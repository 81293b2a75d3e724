// What krvtool prints must reach its standard output: every command whose output cannot be
// written (a full device, a closed output) fails with a message on the error output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "support/run_krvtool.h"

namespace krv {
namespace {

const QString kExamples = QStringLiteral(KRV_SOURCE_DIR "/examples/");

// A run of each command that prints something.
const std::map<QString, QStringList>& PrintingRuns() {
  static const std::map<QString, QStringList> runs = {
      {"eval", {"eval", "1+1"}},
      {"gen", {"--seed", "1", "gen", "--exercise", kExamples + "sample.krvex"}},
      {"judge", {"judge", "--rule", "numeric", "--answer", "2.5", "--", "2.5"}},
      {"load", {"load", kExamples + "sample.krvex"}},
      {"play", {"--seed", "1", "play", kExamples + "sample.krvex", "--press", "check"}},
      {"render", {"render", "--dump", "stdout-render.png"}},
      {"typeset", {"typeset", "--markup", "x"}},
      {"help", {"help"}},
  };
  return runs;
}

QStringList CommandNames() {
  const test::ToolRun run = test::runKrvtool({"help"});
  QStringList names{"help"};
  const QRegularExpression line(QStringLiteral("^  ([a-z]+) "), QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(run.out); it.hasNext();) names << it.next().captured(1);
  return names;
}

struct Output {
  const char* name;
  std::function<void()> inChild;
};

TEST(KrvtoolStandardOutput, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  const std::vector<Output> outputs = {
      {"/dev/full",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, STDOUT_FILENO);
         close(full);
       }},
      {"closed", [] { close(STDOUT_FILENO); }},
  };
  const QStringList names = CommandNames();
  ASSERT_GE(names.size(), 8);
  for (const QString& name : names) {
    const auto found = PrintingRuns().find(name);
    ASSERT_NE(found, PrintingRuns().end()) << "no run for " << name.toStdString();
    ASSERT_EQ(test::runKrvtool(found->second).exitCode, 0) << name.toStdString();
    for (const Output& output : outputs) {
      const test::ToolRun run = test::runProgram(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), found->second, output.inChild);
      EXPECT_EQ(run.exitCode, 1) << name.toStdString() << " onto " << output.name;
      EXPECT_TRUE(run.err.contains("krvtool: the standard output cannot be written"))
          << name.toStdString() << " onto " << output.name << ": " << run.err.toStdString();
    }
  }
}

// A command run with its output closed writes nothing into the files it opens itself.
TEST(KrvtoolStandardOutput, AClosedOutputDoesNotLandInASavedFile) {
  const QString saved = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/cwd/closed-output.krvex");
  QFile::remove(saved);
  const test::ToolRun run = test::runProgram(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"),
                                             {"load", kExamples + "sample.krvex", "--save", saved},
                                             [] { close(STDOUT_FILENO); });
  EXPECT_EQ(run.exitCode, 1);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("<?xml"));
}

// Both programs and a named output file that is a standard stream: what is printed into a
// stream that is full or was closed fails the run, whichever stream it is.
TEST(StandardStreams, EveryStreamThatCannotBeWrittenFailsTheRun) {
  const QString krvtool = QStringLiteral(KRV_BINARY_DIR "/app/krvtool");
  const QString zelplayer = QStringLiteral(KRV_BINARY_DIR "/app/zelplayer/zelplayer");
  const QString warningExercise = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/cwd/stream-warning.krvex");
  {
    QFile file(warningExercise);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(<krv version="1.0"><objects><var name="V1" type="int"><constraint><incl><expr>1+</expr></incl></constraint></var></objects>)"
               R"(<windows><window name="Question"><step name="Q1"/></window></windows></krv>)");
  }
  struct Run {
    const char* name;
    QString program;
    QStringList args;
    int stream;  // the stream the run prints on
  };
  const Run runs[] = {
      {"zelplayer --help", zelplayer, {"--help"}, STDOUT_FILENO},
      {"krvtool typeset", krvtool, {"typeset", "--markup", "x^{2}"}, STDOUT_FILENO},
      {"krvtool typeset into /dev/stdout", krvtool, {"typeset", "x^{2}", "/dev/stdout"}, STDOUT_FILENO},
      {"krvtool play, its log", krvtool, {"--seed", "1", "play", warningExercise}, STDERR_FILENO},
  };
  const struct {
    const char* name;
    std::function<void(int)> make;
  } states[] = {
      {"full",
       [](int stream) {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, stream);
         close(full);
       }},
      {"closed", [](int stream) { close(stream); }},
  };
  for (const Run& run : runs) {
    const test::ToolRun fine = test::runProgram(run.program, run.args);
    ASSERT_EQ(fine.exitCode, 0) << run.name << ": " << fine.err.toStdString();
    if (run.stream == STDERR_FILENO) ASSERT_FALSE(fine.err.isEmpty()) << run.name;
    for (const auto& state : states) {
      const int stream = run.stream;
      const test::ToolRun failed = test::runProgram(run.program, run.args, [&] { state.make(stream); });
      EXPECT_NE(failed.exitCode, 0) << run.name << ", " << state.name;
    }
  }
}

}  // namespace
}  // namespace krv
