/*
 * Ties the figure's image widget to its own painter and sizes widget and bitmap together.
 */
#include "figure/figure_control.h"

namespace krv::fig {

TFigureControl::TFigureControl(QWidget* parent) : TImage32(parent) { painter_.SetImage32(this); }

void TFigureControl::SetFigureSize(int width, int height) {
  resize(width, height);
  SetBitmapSize(width, height);
}

}  // namespace krv::fig
