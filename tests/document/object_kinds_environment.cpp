#include <gtest/gtest.h>

#include "document/stand_in_object.h"
#include "expr/value_conversions.h"

namespace {

// The start-up every program runs: stand-ins for every object kind and the
// engine's value conversions.
class ObjectKindsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    krv::registerStandInObjects();
    krv::registerValueConversions();
  }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ObjectKindsEnvironment);

}  // namespace
