/*
 * Draws framed boxes and measures text on a bitmap, and turns computed lengths into whole pixels.
 */
#include "charts/chart_drawing.h"

#include <algorithm>
#include <cmath>

#include "graph/gr_utils.h"
#include "platform/rtl/float_format.h"

namespace krv {

void FillFramedRect(Bitmap32& bitmap, int left, int top, int right, int bottom, rtl::Color fill, rtl::Color frame) {
  const Color32 edge = Color32FromColor(frame);
  // The fill covers the whole rectangle, so it has to come before the four edge strips painted
  // over it.
  bitmap.FillRect(left, top, right, bottom, Color32FromColor(fill));
  bitmap.FillRect(left, top, right, top + 1, edge);
  bitmap.FillRect(left, bottom - 1, right, bottom, edge);
  bitmap.FillRect(left, top, left + 1, bottom, edge);
  bitmap.FillRect(right - 1, top, right, bottom, edge);
}

QSize ChartTextSize(Bitmap32& bitmap, const FontSpec& font, const QString& text) {
  const FontSpec saved = bitmap.Font;
  bitmap.Font = font;
  const QSize size = GRTextExtent(bitmap, text, kChartTextAlias);
  bitmap.Font = saved;
  return size;
}

int RoundPixels(double x) {
  if (!std::isfinite(x)) return 0;
  // Clamping keeps the value within int's range before the cast; 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(rtl::RoundHalfEven(std::clamp(x, -1e9, 1e9)));
}

}  // namespace krv
