#include "graph/region_mask.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(RegionMask, FloodedColoursBecomeOpaqueAndSoftenTheirEdges) {
  Bitmap32 mask(12, 8, QImage::Format_ARGB32);
  StartRegionMask(mask, 2, 2, 9, 5);
  EXPECT_EQ(mask.Pixel(1, 1), kRegionMaskPen);   // the frame, one pixel outside
  EXPECT_EQ(mask.Pixel(10, 6), kRegionMaskPen);
  EXPECT_EQ(mask.Pixel(2, 2), kRegionMaskBackground);

  // What a region's flood fill leaves: its colour at alpha 0.
  const Color32 flooded = 0x000000FF;                      // blue, alpha 0
  mask.SetPixel(4, 3, flooded);
  mask.SetPixel(6, 3, 0x000A0A0A);                         // (10, 10, 10): taken for background
  mask.SetPixel(8, 3, 0x00000000);                         // pure black: shown
  mask.SetPixel(4, 5, 0x80FEFEFE);                         // a plot's antialiased edge
  FinishRegionMask(mask);

  EXPECT_EQ(mask.Pixel(4, 3), 0xFF0000FFu);
  EXPECT_EQ(mask.Pixel(6, 3), kRegionMaskBackground);
  EXPECT_EQ(mask.Pixel(7, 3), 0x7F000000u);  // beside the black pixel: softened black
  EXPECT_EQ(mask.Pixel(8, 3), 0xFF000000u);
  EXPECT_EQ(mask.Pixel(4, 5), kRegionMaskBackground);
  EXPECT_EQ(mask.Pixel(1, 1), kRegionMaskBackground);  // the frame goes
  for (auto [x, y] : {std::pair{3, 3}, {5, 3}, {4, 2}, {4, 4}}) EXPECT_EQ(mask.Pixel(x, y), 0x7F0000FFu) << x << y;
  EXPECT_EQ(mask.Pixel(3, 2), kRegionMaskBackground);  // diagonal neighbours stay
}

}  // namespace
}  // namespace krv
