/*
 * Wraps the text, line and formula drawing calls with the setup they need, such as setting the
 * font before measuring, so that callers only pass positions and colours.
 */
#include "graph/graph_text.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "equation/formula_document.h"
#include "graph/gr_utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

QSize GraphTextSize(Bitmap32& bitmap, const FontSpec& font, const QString& text, int aliasLevel) {
  bitmap.Font = font;
  return GRTextExtent(bitmap, text, aliasLevel);
}

void GraphTextOut(Bitmap32& bitmap, const FontSpec& font, int x, int y, const QString& text, int aliasLevel,
                  Color32 color) {
  bitmap.Font = font;
  const QSize size = GRTextExtent(bitmap, text, aliasLevel);
  QRect rect(x, y, size.width(), size.height());
  GRDrawText(bitmap, text, aliasLevel, 0, rect, color);
}

void DrawPixelLine(Bitmap32& bitmap, int x1, int y1, int x2, int y2, Color32 color) {
  // The +1 makes the far ends inclusive: (2, 5) to (6, 5) fills x 2 to 6 in one row. The ends may
  // come in either order.
  bitmap.FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1, color);
}

void DrawGraphFormula(Bitmap32& bitmap, TQXEqDocument& document, int x, int y, quint32 color) {
  QPainter& painter = bitmap.Painter();
  painter.setRenderHint(QPainter::Antialiasing);
  Canvas canvas(painter);
  canvas.setPen(CanvasPen{color});
  canvas.setBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
  CanvasOriginShift shift(canvas, x, y);
  document.Draw(canvas);
}

Fixed SafeFixed(double pixels) {
  // Tested before the clamp, which would let a NaN through to the conversion; a finite 50000
  // becomes 30000.
  if (!std::isfinite(pixels)) return 0;
  return FixedFromFloat(std::clamp(pixels, -30000.0, 30000.0));
}

}  // namespace krv
