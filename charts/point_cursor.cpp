/*
 * Controls the look and the allowed positions of a point placed on a graph or number line.
 * ApplyMode derives size, crosshair and mouse following from the mode and focus, and runs again
 * whenever either changes. On a number line, SnapRange and Constrain both use PastEndLength, so
 * the range offered and the position enforced agree on the spots beyond the axis ends.
 */
#include "charts/point_cursor.h"

#include <cmath>

#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"

namespace krv {

namespace {
// How far outside the axis range a number-line x must lie to count as past the end.
constexpr double kPastEndSlack = 1e-8;
}  // namespace

TKRVXYPointCursor::TKRVXYPointCursor(QObject* owner) : TQXGraphShapeBlob(owner) {
  TabStop = true;
  // OnNumberLine is still false here, so the crosshair starts on; setting the flag later takes
  // effect on the crosshair at the next ApplyMode.
  ApplyMode();
}

void TKRVXYPointCursor::SetMode(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  ApplyMode();
}

void TKRVXYPointCursor::ApplyMode() {
  // Everything is reset first, so each branch below sets only what differs.
  ShowVertLine = false;
  ShowHorzLine = false;
  SetFollowsMouse(false);
  StickyFocus = true;
  if (mode_ == mdPlacing) {
    Size = 3;
    ShowVertLine = ShowHorzLine = !OnNumberLine;
    SetFollowsMouse(true);
  } else if (Focused()) {
    Size = 5;
    ShowVertLine = ShowHorzLine = !OnNumberLine;
  } else {
    Size = 3;
  }
  Changed();
}

void TKRVXYPointCursor::DoFocusGained() {
  ApplyMode();
  TQXGraphShapeBlob::DoFocusGained();
}

void TKRVXYPointCursor::DoFocusLost() {
  ApplyMode();
  TQXGraphShapeBlob::DoFocusLost();
}

double TKRVXYPointCursor::PastEndLength() const {
  const TQXGraphAxis* axis = GetXAxis();
  // Converting from pixels keeps the distance on screen the same at any axis scale.
  return axis ? axis->PixelsToLength(kPastEndPixels) : 0;
}

void TKRVXYPointCursor::SnapRange(double& xMin, double& xMax, double& yMin, double& yMax) const {
  if (!OnNumberLine) {
    TQXGraphShapeBlob::SnapRange(xMin, xMax, yMin, yMax);
    return;
  }
  const TQXGraphAxis* axis = GetXAxis();
  if (!axis) return;
  // If 10 pixels are 0.5 units on an axis from -10 to 10, the range becomes -10.5 to 10.5.
  xMin = axis->Minimum() - PastEndLength();
  xMax = axis->Maximum() + PastEndLength();
  yMin = yMax = 0;
}

void TKRVXYPointCursor::Constrain(double& x, double& y) const {
  const TQXGraphAxis* axis = GetXAxis();
  if (OnNumberLine && axis) {
    // Any point beyond the end jumps to the one spot past it: on that axis -10.2 becomes -10.5.
    // The slack keeps a value that misses the end only by rounding from being taken as past it.
    if (x < axis->Minimum() - kPastEndSlack) {
      x = axis->Minimum() - PastEndLength();
      y = 0;
      return;
    }
    if (x > axis->Maximum() + kPastEndSlack) {
      x = axis->Maximum() + PastEndLength();
      y = 0;
      return;
    }
  }
  TQXGraphShapeBlob::Constrain(x, y);
}

void TKRVXYPointCursor::DrawShape(Bitmap32& bitmap, FixedPoint at) {
  // Drawn about the whole pixel the point stands on (ViewX, ViewY), so that the ring
  // looks the same wherever the value falls within that pixel.
  auto pixelMiddle = [](Fixed v) { return FixedFromInt(static_cast<int>(std::lround(FixedToFloat(v)))); };
  const FixedPoint pt{pixelMiddle(at.X), pixelMiddle(at.Y)};
  const Color32 black = Color32Of(0, 0, 0);
  if (mode_ == mdPlacing) {
    const Color32 grey = Color32Of(153, 153, 153);
    GRDrawMarker(bitmap, grCircle, pt.X, Size, true, grey, grey, pt.Y);
  } else if (Focused()) {
    const Color32 amber = Color32Of(255, 203, 90);
    GRDrawMarker(bitmap, grCircle, pt.X, Size, true, amber, amber, pt.Y);
    // The smaller black disc over the amber one leaves an amber ring.
    GRDrawMarker(bitmap, grCircle, pt.X, Size - 2, true, black, black, pt.Y);
  } else {
    GRDrawMarker(bitmap, grCircle, pt.X, Size, true, black, black, pt.Y);
  }
}

std::unique_ptr<TQXGraphPart> TKRVXYPointCursor::Clone() const {
  auto copy = std::make_unique<TKRVXYPointCursor>(nullptr);
  CopyShapeBlobTo(*copy);
  copy->OnNumberLine = OnNumberLine;
  // Assigned directly, so ApplyMode does not run for the copied mode.
  copy->mode_ = mode_;
  return copy;
}

}  // namespace krv
