#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace krv::ui {

enum class BevelStyle { None, Lowered, Raised };

// A panel's frame, from the outside in: the outer bevel, the border band, the inner
// bevel, the inner border band. A bevel of style None takes no room.
struct Bevel {
  BevelStyle outer = BevelStyle::Raised;
  BevelStyle inner = BevelStyle::None;
  int outerWidth = 1;
  int innerWidth = 1;
  int borderWidth = 0;
  int innerBorderWidth = 0;
  QColor light = QColor(255, 255, 255);   // lit edges
  QColor shadow = QColor(128, 128, 128);  // shaded edges
  QColor face = QColor(240, 240, 240);    // the border bands
};

// Room the frame takes on each side.
int bevelExtent(const Bevel& bevel);
// Paints the frame inside rect (the background is not filled); returns the rectangle inside it.
QRect paintBevel(QPainter& painter, const QRect& rect, const Bevel& bevel);

}  // namespace krv::ui
