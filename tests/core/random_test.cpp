/*
 * Checks that reseeding with the same number replays the same draws, and that reals stay in [0, 1)
 * and integers below their bound.
 */
#include "core/random.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(Random, SeededDrawsRepeatAndStayInRange) {
  SeedRandom(42);
  const double first = RandomReal();
  const int second = RandomInt(10);
  SeedRandom(42);
  EXPECT_EQ(RandomReal(), first);
  EXPECT_EQ(RandomInt(10), second);
  for (int i = 0; i < 1000; ++i) {
    const double x = RandomReal();
    EXPECT_TRUE(x >= 0 && x < 1);
    const int k = RandomInt(3);
    EXPECT_TRUE(k >= 0 && k < 3);
  }
}

}  // namespace
}  // namespace krv
