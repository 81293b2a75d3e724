#include <gtest/gtest.h>

#include "answers/answer_objects.h"
#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace {

// The start-up every program runs, up to the answer objects.
class AnswersEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    krv::registerVariableObjects();
    krv::registerEquationObjects();
    krv::registerAnswerObjects();
    krv::registerFormulaServices();
  }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AnswersEnvironment);

}  // namespace
