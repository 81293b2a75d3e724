#include <gtest/gtest.h>

#include "document/stand_in_object.h"

namespace {

// The start-up every program runs: stand-ins for every object kind.
class ObjectKindsEnvironment : public testing::Environment {
 public:
  void SetUp() override { krv::registerStandInObjects(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ObjectKindsEnvironment);

}  // namespace
