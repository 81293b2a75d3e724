#pragma once

#include <QSize>
#include <QString>

#include "platform/canvas/bitmap32.h"
#include "platform/rtl/color.h"

namespace krv {

// The text antialiasing level of chart legends.
constexpr int kChartTextAlias = 2;

// The rectangle left..right-1, top..bottom-1 filled, its one-pixel edge in `frame`.
void FillFramedRect(Bitmap32& bitmap, int left, int top, int right, int bottom, rtl::Color fill, rtl::Color frame);
// The size of one line of text in a font, at the legends' antialiasing level.
QSize ChartTextSize(Bitmap32& bitmap, const FontSpec& font, const QString& text);
// Half-even rounding to a whole pixel count.
int RoundPixels(double x);

}  // namespace krv
