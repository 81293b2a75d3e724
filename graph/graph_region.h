#pragma once

#include "graph/graph_part.h"

namespace krv {

// An area of the plot flood-filled from a seed point: the connected pixels around the
// seed that have the mask colour (the region pass draws the plots' boundaries first).
class TQXGraphRegion : public TQXGraphPart {
 public:
  explicit TQXGraphRegion(QObject* owner) : TQXGraphPart(owner, TQXGraphPartKind::Region) {}

  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { Store(color_, value); }
  // The seed in axis values.
  double LocationX() const { return locationX_; }
  void SetLocationX(double value) { Store(locationX_, value); }
  double LocationY() const { return locationY_; }
  void SetLocationY(double value) { Store(locationY_, value); }
  // Pixels; a positive OffsetY moves the seed up.
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int value) { Store(offsetX_, value); }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int value) { Store(offsetY_, value); }
  bool GetDrawMarker() const { return drawMarker_; }
  void SetDrawMarker(bool value) { Store(drawMarker_, value); }
  Color32 MarkerCOlor() const { return markerColor_; }
  void SetMarkerCOlor(Color32 value) { Store(markerColor_, value); }

  // Floods the area of maskColor's RGB around the seed with Color at alpha 0.
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  // The fill marker at the seed, when asked for.
  virtual void DrawMarker(Bitmap32& bitmap);
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // The seed pixel.
  int SeedX() const { return XToPixel(locationX_) + offsetX_; }
  int SeedY() const { return YToPixel(locationY_) - offsetY_; }

 protected:
  // Moves the seed without asking for a repaint (for a draw that places it first).
  void StoreSeed(double x, double y) {
    locationX_ = x;
    locationY_ = y;
  }

 private:
  rtl::Color color_ = rtl::clRed;
  double locationX_ = 0;
  double locationY_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
  bool drawMarker_ = false;
  Color32 markerColor_ = 0x7F000000;
};

// Sets every pixel 4-connected to (x, y) whose RGB equals `match`'s (alpha ignored) to
// `fill`, a pixel word written as it is. A seed outside the image, or on a pixel of
// another colour, fills nothing. The image is 32 bits per pixel.
void FloodFillSurface(QImage& image, int x, int y, Color32 match, Color32 fill);

}  // namespace krv
