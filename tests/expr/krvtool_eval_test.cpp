/*
 * Runs the tool's eval command as a whole and compares its exit code, stdout and stderr, mostly as
 * exact text. The cases go from no document, through an empty exercise, to exercise files on disk.
 * Values go to stdout and messages to stderr, so one run can show both. A failing expression makes
 * the exit code 1 but does not stop the others.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/run_krvtool.h"

namespace {

using krv::test::ToolRun;

ToolRun krvtool(const QStringList& args) { return krv::test::runKrvtool(args); }

TEST(KrvtoolEval, WithoutADocument) {
  // -k puts the type before each value: 2*3 is a Double although both factors are written as whole
  // numbers.
  ToolRun run = krvtool({"eval", "-k", "", "@obj", "2*3"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "Int64: 0\nString: @obj\nDouble: 6\n");
  // -t prints the parsed form instead of the value and holds for one expression, so the 2*3 after
  // it is still evaluated to 6.
  run = krvtool({"eval", "-t", "@@x", "-t", "x/4", "2*3"});
  EXPECT_EQ(run.out, "@$x\n@DIV{x;4}\n6\n");
  // "--" makes an option-like argument an expression: the negated symbol t.
  run = krvtool({"eval", "--symbol", "t=2", "--", "-t"});
  EXPECT_EQ(run.out, "-2\n");
  run = krvtool({"eval", "-u", "2*3"});
  EXPECT_EQ(run.out, "6\n");

  // ~A and @obj.size fail in evaluation but 2+ already in parsing, hence its different first line.
  // Column 3 is just past the end of its two characters.
  run = krvtool({"eval", "~A", "@obj.size", "2+"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error evaluating expression: ~A\r\nObject or variable <A> not found.\n"
            "Error evaluating expression: @obj.size\r\nNo event setup for object <obj.size>\n"
            "Error in expression: 2+\r\ninvalid FactorPower near column 3\n");

  run = krvtool({"eval", "--plain", " "});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("invalid Expression near column")) << run.err.toStdString();
}

TEST(KrvtoolEval, AgainstAnEmptyExercise) {
  // An unknown model counts as one with 0 arguments, so the call fails on its argument count.
  ToolRun run = krvtool({"eval", "--new", "~NOPE", "$NoSuchModel(1)", "@CNUM{1234.50}"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "1,234.50\n");
  EXPECT_EQ(run.err,
            "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.\n"
            "Model $NoSuchModel expected 0 arguments.  Only 1 arguments specified\n");
  // REDUCE works out the constant part, 1.5*2 = 3, and keeps x/4 as a quotient.
  run = krvtool({"eval", "--new", "-t", "@CNUM{1234.50}", "-t", "REDUCE(x/4+1.5*2)"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "@CNUM{1234.50}\n@DIV{x;4}+3\n");
}

TEST(KrvtoolEval, AgainstAnExerciseFile) {
  ToolRun run = krvtool({"eval", "--exercise", KRV_SOURCE_DIR "/examples/sample.krvex", "2*3", "~NOPE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "6\n");
  EXPECT_EQ(run.err, "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.\n");

  // The file fails to load, so not even the constant 1 is printed.
  run = krvtool({"eval", "--exercise", KRV_SOURCE_DIR "/examples/no-such-file.krvex", "1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.err.isEmpty());
  EXPECT_EQ(run.out, "");
}

// -u applies to the expression after it only, so one run shows a value read formatted
// and unformatted in either order.
TEST(KrvtoolEval, UnformattedAppliesToTheNextExpression) {
  QTemporaryDir dir;
  const QString path = dir.filePath("exercise.krvex");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<krv><objects>)"
             R"(<var name="a" type="real" format="#.#"><constraint><incl><expr>1.25</expr></incl></constraint></var>)"
             R"(<var name="c" type="real" format="-.--"><constraint><incl><expr>~a*2</expr></incl></constraint></var>)"
             R"(</objects></krv>)");
  file.close();
  // Read formatted, a is 1.3 (1.25 to one place) and c becomes 2.6; unformatted, 1.25*2 gives 2.5.
  ToolRun run = krvtool({"eval", "--exercise", path, "-u", "~c", "~c"});
  EXPECT_EQ(run.out, "2.5\n2.6\n") << run.err.toStdString();
  run = krvtool({"eval", "--exercise", path, "~c", "-u", "~c", "~c.unf"});
  EXPECT_EQ(run.out, "2.6\n2.5\n2.5\n") << run.err.toStdString();
}

}  // namespace
