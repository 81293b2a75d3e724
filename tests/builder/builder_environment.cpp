#include <gtest/gtest.h>

#include <memory>

#include "host/library_startup.h"

namespace {

// Every object kind and service registered and the shared pictures drawn, as in the programs.
class BuilderEnvironment : public testing::Environment {
 public:
  void SetUp() override { startup_ = std::make_unique<krv::LibraryStartup>(7); }
  void TearDown() override { startup_.reset(); }

 private:
  std::unique_ptr<krv::LibraryStartup> startup_;
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new BuilderEnvironment);

}  // namespace
