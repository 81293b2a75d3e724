#include <gtest/gtest.h>

#include "host/library_startup.h"

namespace {

// Every object kind and service registered, as in the programs.
class ChartsEnvironment : public testing::Environment {
 public:
  void SetUp() override { krv::registerSubsystems(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ChartsEnvironment);

}  // namespace
