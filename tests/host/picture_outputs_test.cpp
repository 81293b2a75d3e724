// Every picture the programs write stays within the picture cap: an object, a formula,
// a figure file or a graph that asks for more is drawn smaller where its kind stops at a
// largest side, or refused with a message, never drawn into gigabytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/canvas/new_picture.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

QString Exercise(const QString& objects, const QString& name) {
  return "<krv><objects>" + objects +
         R"(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>x</text>)"
         R"(<control name=")" + name +
         R"("/></document></rvxml></step></window></windows><layout type="full"><frame window="Q"/></layout>)"
         R"(<controller><display step="S"/></controller></krv>)";
}

// `count` copies of `pattern`, "%1" numbered from 0.
QString Repeated(const QString& pattern, int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QString(pattern).replace(QLatin1String("%1"), QString::number(i));
  return text;
}

struct Case {
  const char* output;
  QString file;     // written to the test's folder as "input" + the suffix of `fileName`
  const char* fileName;
  QStringList args;  // "FILE" and "PNG" stand for the input and the picture
  bool refused;      // else written within the cap
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"accounting table with a column of 1e308",
       Exercise(R"(<acctable name="T"><columns><col widthm="1e308"/><col widthm="10"/></columns>)"
                R"(<rows><row><cell text="1"/><cell text="2"/></row></rows></acctable>)",
                "T"),
       "table.krvex", {"render", "FILE", "--object", "T", "PNG"}, false},
      {"accounting table of 60 x 60 wide cells",
       Exercise(R"(<acctable name="T"><columns>)" + Repeated(R"(<col widthm="200"/>)", 60) + "</columns><rows>" +
                    Repeated("<row>" + Repeated(R"(<cell text="1"/>)", 60) + "</row>", 60) + "</rows></acctable>",
                "T"),
       "cells.krvex", {"render", "FILE", "--object", "T", "PNG"}, true},
      {"pie chart of 1,000 slices",
       Exercise(R"(<piechart name="P" title="t"><legend visible="true" labelformat="percent"/>)" +
                    Repeated(R"(<data desc="S%1" color="clBlue" value="1"/>)", 1000) + "</piechart>",
                "P"),
       "pie.krvex", {"render", "FILE", "--object", "P", "PNG"}, false},
      {"bar chart of 1,000 bars",
       Exercise(R"(<BarChart name="B" legend="1" title="t">)" +
                    Repeated(R"(<bar color="clBlue" value="1" text="B%1"/>)", 1000) + "</BarChart>",
                "B"),
       "bar.krvex", {"render", "FILE", "--object", "B", "PNG"}, false},
      {"figure of 9,000 x 9,000", Exercise(R"(<figure name="F" width="9000" height="9000"/>)", "F"), "figure.krvex",
       {"render", "FILE", "--object", "F", "PNG"}, false},
      {"figure file of 9,000 x 9,000", R"(<figure version="0.9" name="" width="9000" height="9000"/>)", "big.fig",
       {"render", "FILE", "PNG"}, false},
      {"XY graph of 100,000 x 100,000",
       Exercise(R"(<xygraph name="X" size="custom" width="100000" height="100000"/>)", "X"), "graph.krvex",
       {"render", "FILE", "--object", "X", "PNG"}, false},
      {"bare graph of 10,000 x 10,000", {}, "", {"render", "--size", "10000x10000", "PNG"}, true},
      {"formula 2,000 characters wide", {}, "", {"typeset", "--size", "200", QString(2000, u'x'), "PNG"}, true},
      // Within the pixels, but wider than a PNG may be.
      {"formula of 60,000 nested brackets", {}, "",
       {"typeset", QString(60000, u'(') + u'x' + QString(60000, u')'), "PNG"}, true},
  };
  return cases;
}

// One run per output, each with the whole time a test may take.
class PictureOutputs : public testing::TestWithParam<std::size_t> {};

TEST_P(PictureOutputs, StaysWithinTheCap) {
  const Case& c = Cases()[GetParam()];
  QTemporaryDir folder;
  const QString input = folder.filePath(QLatin1String(c.fileName));
  if (!c.file.isEmpty()) {
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file.toUtf8());
  }
  const QString png = folder.filePath("out.png");
  QStringList args = c.args;
  args.replaceInStrings(QRegularExpression("^FILE$"), input).replaceInStrings(QRegularExpression("^PNG$"), png);
  const test::ToolRun run = test::runKrvtool(args);
  if (c.refused) {
    EXPECT_EQ(run.exitCode, 1) << c.output;
    EXPECT_TRUE(run.err.contains("is too large for a picture")) << c.output << ": " << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(png)) << c.output;
  } else {
    EXPECT_EQ(run.exitCode, 0) << c.output << ": " << run.err.toStdString();
    const QImage picture(png);
    EXPECT_FALSE(picture.isNull()) << c.output;
    EXPECT_LE(qint64(picture.width()) * picture.height(), kMaxPicturePixels) << c.output;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, PictureOutputs, testing::Range<std::size_t>(0, Cases().size()));

}  // namespace
}  // namespace krv
