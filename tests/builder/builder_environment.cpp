#include <gtest/gtest.h>

#include "answers/answer_objects.h"
#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace {

// The start-up of every program, so that exercises hold real variables, formulas and
// answer objects and their controls can be placed.
class BuilderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    krv::registerVariableObjects();
    krv::registerEquationObjects();
    krv::registerFormulaServices();
    krv::registerAnswerObjects();
  }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new BuilderEnvironment);

}  // namespace
