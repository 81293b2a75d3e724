#pragma once

namespace krv {

// How many times longer the same work takes in this build than in the plain one: code
// checked by the address and undefined-behaviour sanitizers runs several times slower.
// Limits in time of work whose amount is fixed (a generation's deadline, a test's wait
// for a program) are multiplied by it, so the slower build does the same work.
#ifdef KRV_SANITIZED
inline constexpr int kBuildSlowdown = 10;
#else
inline constexpr int kBuildSlowdown = 1;
#endif

}  // namespace krv
