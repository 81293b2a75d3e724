/*
 * Runs built-in model calls through the command line in a new exercise. Model names ignore case,
 * failing calls leave the other values printed in order, and a wrong argument count is worded
 * differently from a failure during evaluation.
 */
#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

TEST(KrvtoolEvalModels, ModelCallsInANewExercise) {
  krv::test::ToolRun run = krv::test::runKrvtool(
      {"eval", "--new", "$Demand(1,10,0,0,0,0,0,0,0,0,2,0,0)", "$demand(1,10,0,0,0,0,0,0,0,0,2,0,0)",
       "$TaxDemand(2,10,0,0,1,3)", "$CeilingPF([1,2,3],7)", "$PV(0.1,2,100)", "$Demand(1,2)", "$Accumulate(5)"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "4.5\n4.5\n5\n[7,7,7]\n173.553719008264\n");
  EXPECT_EQ(run.err,
            "Model $Demand expected 13 arguments.  Only 2 arguments specified\n"
            "Error evaluating expression: $Accumulate(5)\r\nAccumulate expects array as argument\n");
}

}  // namespace
