#include <gtest/gtest.h>

#include "document/stand_in_object.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace {

// The start-up every program runs: stand-ins for every object kind and the expression
// services the document borrows.
class ExprEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    krv::registerVariableObjects();
  }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ExprEnvironment);

}  // namespace
