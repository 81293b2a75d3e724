/*
 * Lets graph tests write fixed-point outlines as pairs of whole pixels, and gives them one shared
 * blue.
 */
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/canvas/bitmap32.h"

namespace krv::test {

constexpr Color32 kBlue = Color32Of(0, 0, 255);

// Points given in whole pixels.
inline FixedPoints px(std::initializer_list<std::pair<int, int>> list) {
  FixedPoints out;
  for (auto [x, y] : list) out.push_back(FixedPointOfInt(x, y));
  return out;
}

}  // namespace krv::test
