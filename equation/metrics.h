#pragma once

namespace krv {

// p percent of `base`, rounded to the nearest whole pixel with halves to the even
// neighbour. Every spacing of a formula is such a percentage of an em.
// Layout asks for one at every node: inline.
inline int PercentOf(int p, int base) {
  const long long product = static_cast<long long>(p) * base;
  const long long magnitude = product < 0 ? -product : product;
  long long quotient = magnitude / 100;
  const long long remainder = magnitude % 100;
  if (remainder > 50 || (remainder == 50 && quotient % 2 == 1)) ++quotient;
  return static_cast<int>(product < 0 ? -quotient : quotient);
}

// The box a node measured: pixels above and below the baseline, advance width, and
// the em its spacing percentages refer to.
struct TQXEqMetrics {
  int Descent = 0;
  int Ascent = 0;
  int Width = 0;
  int Em = 0;

  TQXEqMetrics() = default;
  TQXEqMetrics(int ascent, int descent, int width, int em)
      : Descent(descent), Ascent(ascent), Width(width), Em(em) {}

  int Height() const { return Ascent + Descent; }
  int EmPercent(int p) const { return PercentOf(p, Em); }
};

}  // namespace krv
