#pragma once

#include "graph/graph_blob.h"

namespace krv {

// The point a student places on a graph or a number line. Placing (mode 0), it follows
// the mouse until it is set down; placed (mode 1), it stands and moves by dragging or
// with the arrow keys. Focused and placed it shows a crosshair and an amber ring. On a
// number line it has no crosshair, stays on y = 0 and may be pushed 10 pixels past
// either end of the axis, where it stands for minus or plus infinity.
class TKRVXYPointCursor : public TQXGraphShapeBlob {
 public:
  enum : int { mdPlacing = 0, mdPlaced = 1 };

  explicit TKRVXYPointCursor(QObject* owner);

  int Mode() const { return mode_; }
  // A change of mode applies the look of the new one.
  void SetMode(int mode);
  // Sets size, crosshair, sticky focus and mouse following for the mode and focus.
  void ApplyMode();
  // Set by its creator before the first use.
  bool OnNumberLine = false;

  void SnapRange(double& xMin, double& xMax, double& yMin, double& yMax) const override;
  void DoFocusGained() override;
  void DoFocusLost() override;
  void Constrain(double& x, double& y) const override;
  void DrawShape(Bitmap32& bitmap, FixedPoint pt) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // How far past an axis end a number-line point may stand, in pixels (the blob's
  // InfinityOffset, where the graph draws an infinite location).
  static constexpr int kPastEndPixels = 10;

 private:
  // The X axis length of kPastEndPixels; 0 without a graph.
  double PastEndLength() const;

  int mode_ = mdPlacing;
};

}  // namespace krv
