#pragma once

#include <cstddef>

namespace krv {

// The most elements an array value may hold. Lists, element-wise operators and the
// array functions check the size they are about to build, so that a runaway size
// (FillArray(1E9, 0)) is a clear error instead of exhausting the machine.
inline constexpr std::size_t kMaxArrayElements = 10'000'000;

// Raises "Out of memory" when `count` exceeds kMaxArrayElements.
void CheckArraySize(std::size_t count);

}  // namespace krv
