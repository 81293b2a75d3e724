// The commands README.md shows work as written. The lines of its sh blocks that start a
// program of the build run from a folder laid out like the project's root (examples/ and
// build/ linked in, an empty docs/), so that what they write stays out of the source tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/run_krvtool.h"

namespace krv {
namespace {

// The lines of the README's sh blocks, in order, one list per block.
QList<QStringList> shellBlocks() {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/README.md"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QStringList> blocks;
  bool inside = false;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (!inside && line.trimmed() == QLatin1String("```sh")) {
      inside = true;
      blocks.append(QStringList());
    } else if (inside && line.trimmed() == QLatin1String("```")) {
      inside = false;
    } else if (inside && !line.trimmed().isEmpty() && !line.trimmed().startsWith(u'#')) {
      blocks.last().append(line.trimmed());
    }
  }
  return blocks;
}

// The lines that start `program`, without the comment after them (set off by two blanks:
// a "#" inside an argument, as in a number mask, stays).
QStringList programLines(const QString& program) {
  static const QRegularExpression comment(QStringLiteral(R"(\s{2,}#\s.*$)"));
  QStringList lines;
  for (const QStringList& block : shellBlocks())
    for (QString line : block)
      if (line.startsWith(program + u' ')) lines << line.remove(comment);
  return lines;
}

// The krvtool sub-command a line runs: the first word after the program that is no option
// before the command (--seed N, --math-server URL).
QString krvtoolCommand(const QString& line) {
  const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < words.size(); ++i) {
    if (words[i] == QLatin1String("--seed") || words[i] == QLatin1String("--math-server")) {
      ++i;
    } else {
      return words[i];
    }
  }
  return {};
}

// A folder that looks like the project's root to the README's relative paths.
class ReadmeRoot {
 public:
  ReadmeRoot() {
    EXPECT_TRUE(QFile::link(QStringLiteral(KRV_SOURCE_DIR "/examples"), dir_.filePath("examples")));
    EXPECT_TRUE(QFile::link(QStringLiteral(KRV_BINARY_DIR), dir_.filePath("build")));
    EXPECT_TRUE(QDir(dir_.path()).mkdir("docs"));
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Runs every line at once through the shell in `root` and expects each to succeed and to
// write the pictures it names.
void expectEachRuns(const QStringList& lines, const ReadmeRoot& root) {
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const QString& line : lines) {
    runs.push_back(std::make_unique<QProcess>());
    runs.back()->setWorkingDirectory(root.path());
    runs.back()->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
  }
  const QRegularExpression picture(QStringLiteral(R"((\S+\.png)\b)"));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QProcess& run = *runs[static_cast<size_t>(i)];
    SCOPED_TRACE(lines[i].toStdString());
    ASSERT_TRUE(run.waitForFinished(50000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    for (const auto& match : picture.globalMatch(lines[i])) {
      const QFileInfo written(QDir(root.path()).filePath(match.captured(1)));
      EXPECT_TRUE(written.exists() && written.size() > 0) << match.captured(1).toStdString();
    }
  }
}

TEST(ReadmeCommands, TheSetUpCommandsComeFirstAndNameFilesThatExist) {
  const QList<QStringList> blocks = shellBlocks();
  ASSERT_FALSE(blocks.isEmpty());
  ASSERT_EQ(blocks.first().size(), 2);
  EXPECT_TRUE(blocks.first()[0].startsWith(QLatin1String("scripts/run examples/sample.krvex")));
  EXPECT_TRUE(blocks.first()[1].startsWith(QLatin1String("scripts/test")));
  // Every script and example a command names is there.
  const QRegularExpression path(QStringLiteral(R"(\b((?:scripts|examples)/[\w./-]+))"));
  for (const QStringList& block : blocks)
    for (const QString& line : block)
      for (const auto& match : path.globalMatch(line))
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KRV_SOURCE_DIR "/") + match.captured(1))) << line.toStdString();
  EXPECT_TRUE(QFileInfo(QStringLiteral(KRV_SOURCE_DIR "/scripts/run")).isExecutable());
  EXPECT_TRUE(QFileInfo(QStringLiteral(KRV_SOURCE_DIR "/scripts/test")).isExecutable());
}

TEST(ReadmeCommands, EveryKrvtoolCommandHasAnExampleThatRuns) {
  const QStringList lines = programLines(QStringLiteral("build/app/krvtool"));
  QStringList shown;
  for (const QString& line : lines) shown << krvtoolCommand(line);

  // `krvtool help` lists one command a line, indented: "  eval [--exercise FILE ...".
  const test::ToolRun help = test::runKrvtool({"help"});
  ASSERT_EQ(help.exitCode, 0);
  QStringList commands;
  for (const QString& line : help.out.split(u'\n'))
    if (line.startsWith(QLatin1String("  ")) && !line.trimmed().isEmpty())
      commands << line.trimmed().section(u' ', 0, 0);
  ASSERT_GE(commands.size(), 7) << help.out.toStdString();
  for (const QString& command : commands) EXPECT_TRUE(shown.contains(command)) << command.toStdString();

  ReadmeRoot root;
  expectEachRuns(lines, root);
}

TEST(ReadmeCommands, TheExamplesTableListsEveryExample) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/README.md"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString table = QString::fromUtf8(file.readAll());
  const QDir examples(QStringLiteral(KRV_SOURCE_DIR "/examples"));
  for (const QFileInfo& entry : examples.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (entry.fileName() == QLatin1String("README.md")) continue;
    const QString name = entry.isDir() ? entry.fileName() + u'/' : entry.fileName();
    EXPECT_TRUE(table.contains(QStringLiteral("| `%1` |").arg(name))) << name.toStdString();
  }
}

// What opens a window runs offscreen here, as scripts/run does without a display: the
// same options with a screenshot.
TEST(ReadmeCommands, EveryZelplayerRunStartsAndShows) {
  const QString zelplayer = QStringLiteral("build/app/zelplayer/zelplayer");
  QStringList lines;
  for (QString line : programLines(QStringLiteral("scripts/run")) + programLines(zelplayer)) {
    if (line.startsWith(QLatin1String("scripts/run "))) {
      const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
      line = zelplayer + QStringLiteral(" --source ") + words.mid(1).join(u' ');
    }
    if (!line.contains(QLatin1String("--screenshot")))
      line += QStringLiteral(" --screenshot shot%1.png").arg(lines.size());
    lines << line;
  }
  ASSERT_GE(lines.size(), 2);
  ReadmeRoot root;
  expectEachRuns(lines, root);
}

}  // namespace
}  // namespace krv
