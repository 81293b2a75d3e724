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
  enum Style { Solid, Clear };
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
