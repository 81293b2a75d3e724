/*
 * Converts between rtl::Color and 32-bit colours, and builds a filled rectangle from the painter's
 * own FillRect and FrameRect.
 */
#include "figure/shape_painter.h"

#include "platform/canvas/bitmap32.h"

namespace krv::fig {

quint32 TShapePainter::ToColor32(rtl::Color color) { return Color32FromColor(color); }

// The alpha byte is dropped: 0x80FF0000 becomes RGB(255, 0, 0).
rtl::Color TShapePainter::FromColor32(quint32 color32) {
  return rtl::RGB((color32 >> 16) & 0xFF, (color32 >> 8) & 0xFF, color32 & 0xFF);
}

quint32 TShapePainter::WithAlpha(quint32 color32, int alpha) { return SetAlpha(color32, alpha); }

void TShapePainter::FilledRect(int x1, int y1, int x2, int y2) {
  FillRect(x1, y1, x2, y2);
  FrameRect(x1, y1, x2, y2);
}

}  // namespace krv::fig
