#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

using krv::test::ToolRun;

ToolRun krvtool(const QStringList& args) { return krv::test::runKrvtool(args); }

TEST(KrvtoolEval, WithoutADocument) {
  ToolRun run = krvtool({"eval", "-k", "", "@obj", "2*3"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "Int64: 0\nString: @obj\nDouble: 6\n");
  run = krvtool({"eval", "-t", "@@x", "x/4"});
  EXPECT_EQ(run.out, "@$x\n@DIV{x;4}\n");
  run = krvtool({"eval", "-u", "2*3"});
  EXPECT_EQ(run.out, "6\n");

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
  ToolRun run = krvtool({"eval", "--new", "~NOPE", "$NoSuchModel(1)", "@CNUM{1234.50}"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "1,234.50\n");
  EXPECT_EQ(run.err,
            "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.\n"
            "Model $NoSuchModel expected 0 arguments.  Only 1 arguments specified\n");
  run = krvtool({"eval", "--new", "-t", "@CNUM{1234.50}", "REDUCE(x/4+1.5*2)"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "@CNUM{1234.50}\n@DIV{x;4}+3\n");
}

TEST(KrvtoolEval, AgainstAnExerciseFile) {
  ToolRun run = krvtool({"eval", "--exercise", KRV_SOURCE_DIR "/examples/sample.krvex", "2*3", "~NOPE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "6\n");
  EXPECT_EQ(run.err, "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.\n");

  run = krvtool({"eval", "--exercise", KRV_SOURCE_DIR "/examples/no-such-file.krvex", "1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.err.isEmpty());
  EXPECT_EQ(run.out, "");
}

}  // namespace
