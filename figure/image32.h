#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/canvas/bitmap32.h"

namespace krv::fig {

// A widget showing a 32-bit bitmap: it paints opaque white, then the bitmap blended
// over it, with an optional stage (the figure editor's grid) below or above the bitmap.
class TImage32 : public QWidget {
 public:
  explicit TImage32(QWidget* parent = nullptr);

  Bitmap32& Bitmap() { return bitmap_; }
  // Sizes the bitmap (keeping none of its pixels) and the widget.
  void SetBitmapSize(int width, int height);
  // The widget sizes itself to the bitmap whenever the bitmap is resized.
  bool AutoSize = false;

  // A painter of the extra stage, drawn on the composed picture below or above the
  // bitmap; an empty function removes it.
  using StagePainter = std::function<void(QImage& surface)>;
  void SetStage(StagePainter painter, bool aboveBitmap);

  // What the widget shows, at the bitmap's size or the size given: white, the lower
  // stage, the bitmap, the upper stage.
  QImage Composite(QSize size = QSize()) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bitmap32 bitmap_;
  StagePainter stage_;
  bool stageAbove_ = true;
};

}  // namespace krv::fig
