#pragma once

namespace krv {

class TQXCustomGraph;

// A rectangle of whole pixels: left and top inside, right and bottom the far edges
// (the width is Right - Left).
struct PixelRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const PixelRect&) const = default;
};

enum TQXGraphTitlePosition { tpTop, tpBottom };

// Which list of the graph a part is filed in.
enum class TQXGraphPartKind { Plot, Region, Label, Shape, Blob, None };

}  // namespace krv
