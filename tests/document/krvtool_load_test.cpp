/*
 * Runs the krvtool load command on example and hand-written files and checks its exit code,
 * output, error text and saved files. Saving is judged by a round trip: a loaded example is saved,
 * that copy is loaded and saved again, and the two results must match byte for byte. Failed loads
 * must exit with 1, and a load without a file with 2.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace {

using krv::test::ToolRun;

ToolRun krvtool(const QStringList& args) { return krv::test::runKrvtool(args); }

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
  // The file closes on return, so its bytes are flushed before the tool opens the path.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// Every object element of an exercise file, written out.
QStringList objectElements(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const krv::xml::Document document = krv::xml::Document::parse(file.readAll());
  QStringList elements;
  for (const krv::xml::Element& element :
       document.documentElement().firstChildElementNoCase(u"objects").childElements())
    elements << element.toXml();
  // Without this, two files with no objects would compare equal and the caller's check would pass.
  EXPECT_FALSE(elements.isEmpty());
  return elements;
}

// Loads the example, saves it, loads and saves the copy, and expects the two
// saved files to hold the same bytes; returns the path of the first.
QString saveTwice(const QTemporaryDir& dir, const char* example) {
  // The names are fixed, so a second call with the same directory would reuse both paths.
  const QString out1 = dir.filePath("once");
  const QString out2 = dir.filePath("twice");
  ToolRun run = krvtool({"load", QStringLiteral(KRV_SOURCE_DIR "/examples/") + example, "--save", out1});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Both examples must log exactly these two lines.
  EXPECT_EQ(run.out, "var V1\nfield S1\n");
  EXPECT_EQ(krvtool({"load", out1, "--save", out2}).exitCode, 0);
  QFile once(out1), twice(out2);
  EXPECT_TRUE(once.open(QIODevice::ReadOnly) && twice.open(QIODevice::ReadOnly));
  EXPECT_EQ(once.readAll(), twice.readAll()) << example;
  return out1;
}

TEST(KrvtoolLoad, LoadsPrintsTheLogAndSaves) {
  QTemporaryDir dir;
  const QString out1 = saveTwice(dir, "sample.krvex");
  EXPECT_EQ(objectElements(KRV_SOURCE_DIR "/examples/sample.krvex"), objectElements(out1));

  // The unknown element is logged but the load still succeeds; the XML comment beside it leaves no
  // output.
  ToolRun run = krvtool({"load", writeFile(dir, "stray.krvex", "<krv><foo a=\"1\"/><!--c--></krv>")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "[Unknown Element]\n<foo a=\"1\"/>\n");
}

TEST(KrvtoolLoad, TheGuidedSampleSavesTheSameBytesTwice) {
  QTemporaryDir dir;
  saveTwice(dir, "guided.krvgs");
}

TEST(KrvtoolLoad, FailuresExitWithOneAndTheMessage) {
  QTemporaryDir dir;
  ToolRun run = krvtool({"load", writeFile(dir, "wrong.krvex", "<exercise/>")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "[Error] KRV is not a valid format\n");
  EXPECT_EQ(run.err, "KRV is not a valid format\n");

  run = krvtool({"load", writeFile(dir, "broken.krvex", "<krv><a></krv>")});
  EXPECT_EQ(run.exitCode, 1);
  // Only the prefix is compared, leaving the parser's own wording free to change.
  EXPECT_TRUE(run.err.startsWith("XML error in line 1: ")) << run.err.toStdString();

  run = krvtool({"load", dir.filePath("missing.krvex")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith("Cannot open file")) << run.err.toStdString();

  EXPECT_EQ(krvtool({"load"}).exitCode, 2);
}

}  // namespace
