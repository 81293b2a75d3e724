/*
 * Checks the gen command, which generates an exercise's variables and prints a tab-separated line
 * for each: name, value and shown text. The fixture writes the exercise to a temporary directory
 * and runs the tool on it with a fixed seed, so the expected text does not depend on chance.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "support/run_krvtool.h"

namespace {

using krv::test::ToolRun;

class KrvtoolGen : public testing::Test {
 protected:
  // EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void. The file is closed
  // before the run so that its buffered text is on disk when the tool reads it.
  ToolRun Gen(const QString& objects, const QStringList& options = {}) {
    const QString path = dir.filePath("exercise.krvex");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
    file.close();
    return krv::test::runKrvtool(QStringList{"gen", "--exercise", path, "--seed", "1"} + options);
  }
  QTemporaryDir dir;
};

TEST_F(KrvtoolGen, PrintsNameValueAndShownText) {
  // Q would have to be at least 5 and at most 3. The conflict is reported in the output, and the
  // exit code stays 0.
  const ToolRun run = Gen(R"(<var name="P" type="int" format="#,###"><constraint><incl><expr>1234</expr></incl></constraint></var>)"
                          R"(<var name="Q" type="int"><constraint><limits><limit type="ge">5</limit><limit type="le">3</limit></limits></constraint></var>)");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3) << run.out.toStdString();
  EXPECT_EQ(lines[0], "P\t1,234\t@CNUM{1234}");
  EXPECT_EQ(lines[1], "Q\t!ERROR Maximum and minimum constraints conflict for variable <Q>");
  EXPECT_TRUE(lines[2].endsWith("Error in variable <Q>: Maximum and minimum constraints conflict for variable <Q>"));
}

TEST_F(KrvtoolGen, RepeatsAndFixesTheVersion) {
  // --useiv counts from 0: index 1 of 10, 20, 30 gives 20, and the constraint's 1 and 2 are not
  // used.
  const ToolRun run = Gen(R"(<var name="V1" type="int"><constraint><incl><expr>1</expr><expr>2</expr></incl></constraint>)"
                          R"(<initvalues><expr>10</expr><expr>20</expr><expr>30</expr></initvalues></var>)",
                          {"--repeat", "3", "--useiv", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "V1\t20\t20\nV1\t20\t20\nV1\t20\t20\n");
}

TEST_F(KrvtoolGen, BadUsage) {
  // Bad usage exits with 2, not with the 1 of a failed evaluation.
  const ToolRun run = krv::test::runKrvtool({"gen", "--repeat", "x"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("usage: krvtool gen"));
}

}  // namespace
