/*
 * Builds a region mask by editing the pixels of one bitmap. StartRegionMask lays the background
 * and a closed frame, SettleRegionMask turns pixels of zero alpha into background, and
 * FinishRegionMask keeps pixels of zero alpha as the region and softens its edge. Settling right
 * before finishing would therefore wipe out the region.
 */
#include "graph/region_mask.h"

#include <QImage>

namespace krv {

void StartRegionMask(Bitmap32& mask, int left, int top, int right, int bottom) {
  mask.Clear(kRegionMaskBackground);
  QImage& bits = mask.Bits();
  auto set = [&](int x, int y) {
    // The frame lies one pixel outside the rectangle and may fall off the bitmap; such pixels are
    // skipped.
    if (bits.valid(x, y)) reinterpret_cast<QRgb*>(bits.scanLine(y))[x] = kRegionMaskPen;
  };
  for (int x = left - 1; x <= right + 1; ++x) {
    set(x, top - 1);
    set(x, bottom + 1);
  }
  for (int y = top - 1; y <= bottom + 1; ++y) {
    set(left - 1, y);
    set(right + 1, y);
  }
}

void SettleRegionMask(Bitmap32& mask) {
  QImage& bits = mask.Bits();
  for (int y = 0; y < bits.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits.scanLine(y));
    for (int x = 0; x < bits.width(); ++x)
      if (qAlpha(line[x]) == 0) line[x] = kRegionMaskBackground;
  }
}

void FinishRegionMask(Bitmap32& mask) {
  QImage& bits = mask.Bits();
  const int width = bits.width(), height = bits.height();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = line[x];
      if (p == kRegionMaskBackground) continue;
      // Catches colours like (3, 0, 5) but not pure black, which stays in the region when its
      // alpha is 0.
      const bool nearBlack = (p & 0x00FFFFFFu) != 0 && qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16;
      line[x] = (qAlpha(p) != 0 || nearBlack) ? kRegionMaskBackground : (p | 0xFF000000u);
    }
  }
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = line[x];
      if (qAlpha(p) != 255) continue;
      // Alpha 127 fails the test for 255 above, so softened pixels do not spread further and the
      // edge stays one pixel wide.
      const QRgb soft = (p & 0x00FFFFFFu) | 0x7F000000u;
      auto give = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
        QRgb& n = reinterpret_cast<QRgb*>(bits.scanLine(ny))[nx];
        // Only background is overwritten, so neighbours inside the region keep full opacity.
        if (n == kRegionMaskBackground) n = soft;
      };
      give(x - 1, y);
      give(x + 1, y);
      give(x, y - 1);
      give(x, y + 1);
    }
  }
}

}  // namespace krv
