#pragma once

#include "figure/gr32_shape_painter.h"
#include "figure/image32.h"
#include "figure/viewport.h"

namespace krv::fig {

// The picture of a figure in an exercise: the image widget with its own painter and
// viewport. It shows what the figure last painted and takes no mouse input.
class TFigureControl : public TImage32 {
 public:
  explicit TFigureControl(QWidget* parent = nullptr);

  TGR32ShapePainter& Painter() { return painter_; }
  TViewPort& ViewPort() { return viewport_; }
  // Sizes the bitmap and the widget to width x height.
  void SetFigureSize(int width, int height);

 private:
  TGR32ShapePainter painter_;
  TViewPort viewport_;
};

}  // namespace krv::fig
