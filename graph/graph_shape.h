#pragma once

#include <vector>

#include "graph/graph_part.h"

namespace krv {

// A closed polygon in axis values, filled and/or outlined, antialiased.
class TQXGraphShape : public TQXGraphPart {
 public:
  explicit TQXGraphShape(QObject* owner) : TQXGraphPart(owner, TQXGraphPartKind::Shape) {}

  bool Filled() const { return filled_; }
  void SetFilled(bool value) { Store(filled_, value); }
  Color32 FillColor() const { return fillColor_; }
  void SetFillColor(Color32 value) { Store(fillColor_, value); }
  Color32 LineColor() const { return lineColor_; }
  void SetLineColor(Color32 value) { Store(lineColor_, value); }
  bool Outlined() const { return outlined_; }
  void SetOutlined(bool value) { Store(outlined_, value); }

  // Appends a copy of the point and repaints.
  void AddPoint(TQXGraphPt pt);
  int GetPointCount() const { return static_cast<int>(points_.size()); }
  TQXGraphPt GetPoint(int index) const { return points_.at(static_cast<size_t>(index)).Pt; }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  // 0 inside the polygon (even-odd rule on the values of the pixel), -1 outside.
  double HitDistance(int x, int y) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  bool filled_ = false;
  Color32 fillColor_ = 0;
  Color32 lineColor_ = 0;
  bool outlined_ = false;
  std::vector<TQXGraphPtObj> points_;
};

}  // namespace krv
