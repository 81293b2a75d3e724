#include <gtest/gtest.h>

#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace {

// The start-up of every program, so that formulas in exercises expand their "~"
// references and window text makes formula items.
class EquationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    krv::registerVariableObjects();
    krv::registerEquationObjects();
    krv::registerFormulaServices();
  }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new EquationEnvironment);

}  // namespace
