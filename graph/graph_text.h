#pragma once

#include <QSize>
#include <QString>

#include "platform/canvas/bitmap32.h"
#include "platform/text/font.h"

namespace krv {

class TQXEqDocument;

// Small drawing services the axes and parts share.

// The size of a text in a font at an antialiasing level.
QSize GraphTextSize(Bitmap32& bitmap, const FontSpec& font, const QString& text, int aliasLevel);
// Draws a text with its top-left corner at (x, y).
void GraphTextOut(Bitmap32& bitmap, const FontSpec& font, int x, int y, const QString& text, int aliasLevel,
                  Color32 color);
// A horizontal or vertical line of whole pixels, both end pixels included.
void DrawPixelLine(Bitmap32& bitmap, int x1, int y1, int x2, int y2, Color32 color);
// Draws a laid-out formula with its top-left corner at (x, y), pen in the colour
// ($00BBGGRR), brush clear, antialiased.
void DrawGraphFormula(Bitmap32& bitmap, TQXEqDocument& document, int x, int y, quint32 color);
// A pixel coordinate as fixed point; far-off or undefined values stay drawable.
Fixed SafeFixed(double pixels);

}  // namespace krv
