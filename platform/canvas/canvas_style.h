#pragma once

#include <QtGlobal>

#include "platform/text/font.h"

namespace krv {

// A font as a canvas selects it: the face, size and style, the text colour and the
// resolution at which the point size becomes pixels.
struct CanvasFont {
  FontSpec spec;
  quint32 color = 0;
  int pixelsPerInch = 96;

  bool operator==(const CanvasFont&) const = default;
};

struct CanvasPen {
  // Dash: the standard dashed pen, 18 pixels drawn and 6 left out along each line.
  enum Style { Solid, Clear, Dash };
  quint32 color = 0;
  int width = 1;
  Style style = Solid;

  bool operator==(const CanvasPen&) const = default;
};

struct CanvasBrush {
  enum Style { Solid, Clear };
  quint32 color = 0xFFFFFF;
  Style style = Solid;

  bool operator==(const CanvasBrush&) const = default;
};

}  // namespace krv
