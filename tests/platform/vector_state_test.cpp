#include "platform/vector_state.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Puts the upper half of a vector register in use, as an AVX instruction left so does.
void putUpperHalvesInUse() { __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15"); }

// In use, cleared; cleared, cleared again; and put in use again after a clear: each clear
// leaves the upper halves free.
TEST(VectorState, AClearLeavesTheUpperHalvesFree) {
  if (!__builtin_cpu_supports("avx")) GTEST_SKIP() << "no AVX: nothing to clear";
  ClearUpperVectorState();
  if (!UpperVectorStateInUse()) {
    putUpperHalvesInUse();
    if (!UpperVectorStateInUse()) GTEST_SKIP() << "the processor does not tell the state in use";
  }
  ClearUpperVectorState();
  EXPECT_FALSE(UpperVectorStateInUse()) << "in use, then cleared";
  ClearUpperVectorState();
  EXPECT_FALSE(UpperVectorStateInUse()) << "cleared twice";
  putUpperHalvesInUse();
  EXPECT_TRUE(UpperVectorStateInUse()) << "put in use after a clear";
  ClearUpperVectorState();
  EXPECT_FALSE(UpperVectorStateInUse()) << "cleared again";
}

#endif

// Elsewhere a clear does nothing and nothing is ever in use; here too, a clear is safe to
// call at any time.
TEST(VectorState, AClearIsSafeAtAnyTime) {
  ClearUpperVectorState();
  ClearUpperVectorState();
  EXPECT_FALSE(UpperVectorStateInUse());
}

}  // namespace
}  // namespace krv
