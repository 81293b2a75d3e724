// The command-line tool's output over the examples must stay what it was when the
// reference files in data/identity/ were written: every box of every example formula,
// every generated value for fixed seeds and every evaluated value. Speed work on the
// engine is checked against them. KRV_WRITE_IDENTITY=1 writes the files afresh (only
// from a build whose results are known to be right).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "platform/build_slowdown.h"

namespace {

const QString kDataDir = QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/identity/");
const QString kExamples = QStringLiteral(KRV_SOURCE_DIR "/examples/");

QStringList linesOf(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Each command's output, with its command line. The runs go eight at a time, since
// starting the program is most of each run.
QStringList outputsOf(const QList<QStringList>& commands) {
  constexpr qsizetype kAtOnce = 8;
  QStringList outputs;
  for (qsizetype first = 0; first < commands.size(); first += kAtOnce) {
    std::vector<std::unique_ptr<QProcess>> runs;
    for (qsizetype i = first; i < std::min(first + kAtOnce, commands.size()); ++i) {
      runs.push_back(std::make_unique<QProcess>());
      runs.back()->start(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), commands[i]);
    }
    for (qsizetype i = first; i < first + static_cast<qsizetype>(runs.size()); ++i) {
      QProcess& run = *runs[i - first];
      EXPECT_TRUE(run.waitForFinished(30000 * krv::kBuildSlowdown)) << commands[i].join(u' ').toStdString();
      QString text = QStringLiteral("== ") + commands[i].join(u' ') + QStringLiteral("\nexit %1\n").arg(run.exitCode()) +
                     QString::fromUtf8(run.readAllStandardOutput());
      const QString err = QString::fromUtf8(run.readAllStandardError());
      if (!err.isEmpty()) text += QStringLiteral("-- stderr\n") + err;
      outputs << text;
    }
  }
  return outputs;
}

// Every output, with its command line, in one text.
QString transcript(const QList<QStringList>& commands) { return outputsOf(commands).join(QString()); }

void compareWithReference(const QString& name, const QString& actual) {
  const QString path = kDataDir + name;
  QFile file(path);
  if (qEnvironmentVariableIntValue("KRV_WRITE_IDENTITY") == 1) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual.toUtf8());
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
  const QStringList lines = actual.split(u'\n');
  for (qsizetype i = 0; i < std::min(expected.size(), lines.size()); ++i) {
    ASSERT_EQ(lines[i], expected[i]) << name.toStdString() << " line " << i + 1;
  }
  EXPECT_EQ(lines.size(), expected.size()) << name.toStdString();
}

// Relative paths and no clock times in the transcripts, so that they do not depend on
// where the tree is nor when the test runs.
QString portable(QString text) {
  static const QRegularExpression logTime(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2} [AP]M\t"),
                                          QRegularExpression::MultilineOption);
  return text.replace(kExamples, QStringLiteral("examples/")).replace(logTime, QStringLiteral("TIME\t"));
}

TEST(OutputIdentity, TypesetBoxesOfTheExampleFormulas) {
  QList<QStringList> plain;
  QList<QStringList> authoring;
  for (const QString& markup : linesOf(kExamples + "formulas.txt")) {
    plain << QStringList{"typeset", "--boxes", markup};
    authoring << QStringList{"typeset", "--boxes", "--authoring", "--functions", "--size", "12", markup};
  }
  compareWithReference("typeset.txt", transcript(plain));
  compareWithReference("typeset-authoring.txt", transcript(authoring));
}

// Generation never asks a math server: an example that uses one shows the error text.
// The examples' runs all go together, eight at a time.
TEST(OutputIdentity, GeneratedValuesOfTheExamples) {
  const QStringList examples = QDir(kExamples).entryList({"*.krvex"}, QDir::Files, QDir::Name);
  const QStringList seeds{"1", "2", "3"};
  QList<QStringList> commands;
  for (const QString& example : examples) {
    for (const QString& seed : seeds) {
      commands << QStringList{"--math-server", "", "gen", "--exercise", kExamples + example, "--seed", seed, "--repeat", "4"};
    }
  }
  const QStringList outputs = outputsOf(commands);
  ASSERT_EQ(outputs.size(), commands.size());
  for (qsizetype e = 0; e < examples.size(); ++e) {
    const QString text = outputs.mid(e * seeds.size(), seeds.size()).join(QString());
    compareWithReference("gen-" + QFileInfo(examples[e]).completeBaseName() + ".txt", portable(text));
  }
}

TEST(OutputIdentity, EvaluatedValues) {
  QStringList args{"eval", "-k", "--symbol", "x=1.5"};
  for (const QString& expression : linesOf(kDataDir + "expressions.txt")) args << "--" << expression;
  compareWithReference("eval.txt", transcript({args}));
}

}  // namespace
