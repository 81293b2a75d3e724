#include <gtest/gtest.h>

#include <memory>

#include "host/library_startup.h"

namespace {

// The start-up every program runs: the shared resources with their pictures drawn
// and every subsystem registered.
class StartupEnvironment : public testing::Environment {
 public:
  void SetUp() override { startup_ = std::make_unique<krv::LibraryStartup>(1); }
  void TearDown() override { startup_.reset(); }

 private:
  std::unique_ptr<krv::LibraryStartup> startup_;
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new StartupEnvironment);

}  // namespace
