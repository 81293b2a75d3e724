#pragma once

namespace krv {

// p percent of `base`, rounded to the nearest whole pixel with halves to the even
// neighbour. Every spacing of a formula is such a percentage of an em.
int PercentOf(int p, int base);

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
