// The command line of every krvtool command: "--help" prints the command's usage, "--"
// ends the options, and the error output carries only the tool's own messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

#include "support/run_krvtool.h"

namespace krv {
namespace {

const QString kExamples = QStringLiteral(KRV_SOURCE_DIR "/examples/");
const QString kWorkFolder = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/cwd/");

// The command names "krvtool help" lists.
QStringList CommandNames() {
  const test::ToolRun run = test::runKrvtool({"help"});
  QStringList names;
  const QRegularExpression line(QStringLiteral("^  ([a-z]+) "), QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(run.out); it.hasNext();) names << it.next().captured(1);
  return names;
}

// An exercise in the programs' working folder under a name that reads as an option.
QString OptionLikeExercise() {
  const QString name = QStringLiteral("--exercise.krvex");
  QDir().mkpath(kWorkFolder);
  QFile::remove(kWorkFolder + name);
  EXPECT_TRUE(QFile::copy(kExamples + "sample.krvex", kWorkFolder + name));
  return name;
}

TEST(KrvtoolCommandLine, EveryCommandPrintsItsUsageForHelp) {
  const QStringList names = CommandNames();
  ASSERT_GE(names.size(), 7);
  for (const QString& name : names) {
    const test::ToolRun run = test::runKrvtool({name, "--help"});
    EXPECT_EQ(run.exitCode, 0) << name.toStdString() << ": " << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("usage: krvtool " + name + ' ')) << run.out.toStdString();
    EXPECT_EQ(run.err, "") << name.toStdString();
  }
}

TEST(KrvtoolCommandLine, EveryCommandTakesTheEndOfOptions) {
  const QString exercise = OptionLikeExercise();
  struct Case {
    QStringList args;
    QString out;  // what the output holds
  };
  const std::map<QString, Case> cases = {
      {"eval", {{"eval", "--", "-2"}, "-2"}},
      {"gen", {{"gen", "--exercise", kExamples + "sample.krvex", "--seed", "1", "--"}, "\t"}},
      {"judge", {{"judge", "--rule", "numeric", "--answer", "2.5", "--", "--2.5"}, "code="}},
      {"load", {{"load", "--", exercise}, "field S1"}},
      {"play", {{"play", "--seed", "1", "--", exercise}, ""}},
      {"render", {{"render", "--object", "S1", "--", exercise, "--out.png"}, ""}},
      {"typeset", {{"typeset", "--markup", "--", "--x"}, "--x"}},
  };
  for (const QString& name : CommandNames()) {
    const auto found = cases.find(name);
    ASSERT_NE(found, cases.end()) << "no case for " << name.toStdString();
    const test::ToolRun run = test::runKrvtool(found->second.args);
    EXPECT_EQ(run.exitCode, 0) << found->second.args.join(' ').toStdString() << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(found->second.out)) << name.toStdString() << ": " << run.out.toStdString();
  }
  EXPECT_TRUE(QFile::exists(kWorkFolder + "--out.png"));
}

// Notices of the offscreen platform about windows it cannot place say nothing to the user.
TEST(KrvtoolCommandLine, RenderWritesOnlyItsOwnMessages) {
  const QList<QStringList> cases = {
      {"render", kExamples + "figures.krvex", "--object", "FIG1", "fig1.png"},
      {"render", kExamples + "xygraph.krvex", "--object", "X1", "--enlarged", "x1.png"},
  };
  for (const QStringList& args : cases) {
    const test::ToolRun run = test::runKrvtool(args);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_EQ(run.err, "") << args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace krv
