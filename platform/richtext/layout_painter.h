#pragma once

#include <QColor>
#include <QRect>
#include <unordered_map>
#include <utility>

#include "platform/richtext/inline_item.h"
#include "platform/rtl/color.h"

class QPainter;

namespace krv {
class TextMeasurer;
}

namespace krv::rt {

class DocLayout;
class Item;
struct StyleSheet;

// What painting took, for tests that watch its costs.
struct PaintWork {
  size_t paragraphsLookedAt = 0;  // here and in table cells
};

struct PaintEnv {
  const StyleSheet* styles = nullptr;
  const TextMeasurer* measurer = nullptr;
  int ppi = 96;
  bool printing = false;
  const Item* hovered = nullptr;  // the jump under the mouse, drawn in its hover colour
  // Selected characters per item (from, to); inline items are selected as 0..1.
  const std::unordered_map<const Item*, std::pair<int, int>>* selection = nullptr;
  QColor selColor;      // invalid: the selection is not drawn
  QColor selTextColor;
  const ControlPictureFn* controlPicture = nullptr;  // see PaintContext
  bool gridLines = false;  // dotted lines along the cells of tables without borders
  PaintWork* work = nullptr;  // optional
};

// The colour to paint `color` with; clNone and clDefault give an invalid QColor
// (nothing is painted).
QColor paintColor(rtl::Color color);

// Draws a laid-out document with its origin at `origin`: paragraph backgrounds and
// borders, text, inline items and tables. Only what meets `clip` is drawn.
void paintLayout(QPainter& painter, const DocLayout& layout, const PaintEnv& env, QPoint origin,
                 const QRect& clip);

}  // namespace krv::rt
