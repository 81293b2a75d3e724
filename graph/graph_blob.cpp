/*
 * Moves, snaps, draws and hit-tests the points a user can drag on a graph. A move enters at
 * MoveTo, which runs Constrain, lets OnMoved adjust the result, stores it and repaints the blob's
 * layer through Redraw; the location and snap setters skip OnMoved and repaint the graph instead.
 * Focus and pointer following are not stored in the blob: the graph holds one blob for each role,
 * and a blob compares itself with it. The cursor, handle and label kinds run Setup again on focus
 * changes. A group owns its members and passes drawing and hit tests on to them.
 */
#include "graph/graph_blob.h"

#include <QCursor>
#include <algorithm>
#include <cmath>

#include "core/numeric_routines.h"
#include "graph/gr_primitives.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// Intervals up to this size, either sign, count as no grid, which also keeps SnapRange and snapOne
// from dividing by zero.
constexpr double kNoSnap = 1e-8;

// A group's member gets the kind None because it belongs to the group and not to the graph's own
// blob list.
TQXGraphPartKind blobKindFor(QObject* owner) {
  return dynamic_cast<TQXBlobGroup*>(owner) ? TQXGraphPartKind::None : TQXGraphPartKind::Blob;
}


bool snaps(double interval) { return std::fabs(interval) > kNoSnap; }

}  // namespace

// ---- TQXGraphBlob ----

TQXGraphBlob::TQXGraphBlob(QObject* owner) : TQXGraphPart(owner, blobKindFor(owner)) {
  // Only the base part of the new blob exists at this point, so AddMember may keep the pointer but
  // must not call virtual methods meant for the derived kind.
  if (auto* group = dynamic_cast<TQXBlobGroup*>(owner)) group->AddMember(this);
}

TQXGraphBlob::~TQXGraphBlob() {
  // Both owners hold plain pointers to the blob, so each must drop its own before the memory goes.
  if (TQXBlobGroup* group = Group()) group->RemoveMember(this);
  if (TQXCustomGraph* graph = GetGraph()) graph->ForgetPart(this);
}

TQXBlobGroup* TQXGraphBlob::Group() const { return dynamic_cast<TQXBlobGroup*>(parent()); }

void TQXGraphBlob::SetLocationX(double x) {
  // Storing the present value again ends here, so it does not re-apply Constrain after an axis
  // range has changed.
  if (x == locationX_) return;
  double y = locationY_;
  Constrain(x, y);
  locationX_ = x;
  locationY_ = y;
  Changed();
}

void TQXGraphBlob::SetLocationY(double y) {
  if (y == locationY_) return;
  double x = locationX_;
  Constrain(x, y);
  locationX_ = x;
  locationY_ = y;
  Changed();
}

int TQXGraphBlob::ViewX() const {
  const TQXGraphAxis* axis = GetXAxis();
  // The axis maps a non-finite value to pixel 0, so infinities are placed by hand: with PixelMax
  // 300 and an offset of 10, plus infinity lies at 310.
  if (std::isinf(locationX_) && axis)
    return locationX_ > 0 ? axis->PixelMax() + InfinityOffset : axis->PixelMin() - InfinityOffset;
  return XToPixel(locationX_);
}

int TQXGraphBlob::ViewY() const {
  const TQXGraphAxis* axis = GetYAxis();
  if (std::isinf(locationY_) && axis)
    return locationY_ > 0 ? axis->PixelMax() + InfinityOffset : axis->PixelMin() - InfinityOffset;
  return YToPixel(locationY_);
}

// Finite coordinates keep their fraction of a pixel for smooth drawing; infinite ones take the
// whole pixel from ViewX or ViewY.
FixedPoint TQXGraphBlob::ViewFixed() const {
  return {std::isinf(locationX_) ? FixedFromInt(ViewX()) : XToFixed(locationX_),
          std::isinf(locationY_) ? FixedFromInt(ViewY()) : YToFixed(locationY_)};
}

void TQXGraphBlob::SetSnapIntervalX(double value) {
  if (value == snapIntervalX_) return;
  // The new interval must be stored before Constrain, which reads it. The location is corrected in
  // place and OnMoved is not called; the other three snap setters work the same way.
  snapIntervalX_ = value;
  Constrain(locationX_, locationY_);
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

void TQXGraphBlob::SetSnapIntervalY(double value) {
  if (value == snapIntervalY_) return;
  snapIntervalY_ = value;
  Constrain(locationX_, locationY_);
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

void TQXGraphBlob::SetSnapOriginX(double value) {
  if (value == snapOriginX_) return;
  snapOriginX_ = value;
  Constrain(locationX_, locationY_);
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

void TQXGraphBlob::SetSnapOriginY(double value) {
  if (value == snapOriginY_) return;
  snapOriginY_ = value;
  Constrain(locationX_, locationY_);
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

bool TQXGraphBlob::FollowsMouse() const {
  const TQXCustomGraph* graph = GetGraph();
  return graph && graph->FollowBlob() == this;
}

void TQXGraphBlob::SetFollowsMouse(bool value) {
  TQXCustomGraph* graph = GetGraph();
  // Clearing acts only when this blob is the one followed, so a handle that sets false in its
  // Setup does not stop the cursor from following the pointer.
  if (!graph || value == FollowsMouse()) return;
  if (value) graph->SetFollowBlob(this);
  else graph->SetFollowBlob(nullptr);
  Changed();
}

bool TQXGraphBlob::Focused() const {
  const TQXCustomGraph* graph = GetGraph();
  return graph && graph->FocusedBlob() == this;
}

void TQXGraphBlob::SetFocused(bool value) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || value == Focused()) return;
  graph->SetFocusedBlob(value ? this : nullptr);
  Changed();
}

void TQXGraphBlob::SetVisible(bool value) {
  // Focus is given up before hiding, so a hidden blob does not stay the graph's focused one.
  if (!value && Focused()) SetFocused(false);
  TQXGraphPart::SetVisible(value);
}

void TQXGraphBlob::Draw(Bitmap32&, bool, Color32) {}

std::unique_ptr<TQXGraphPart> TQXGraphBlob::Clone() const {
  auto copy = std::make_unique<TQXGraphBlob>(nullptr);
  CopyBlobTo(*copy);
  return copy;
}

// Values go straight into the fields, without Constrain or OnMoved. The layer is left out, as each
// blob owns its own.
void TQXGraphBlob::CopyBlobTo(TQXGraphBlob& copy) const {
  CopyPartTo(copy);
  copy.locationX_ = locationX_;
  copy.locationY_ = locationY_;
  copy.snapIntervalX_ = snapIntervalX_;
  copy.snapIntervalY_ = snapIntervalY_;
  copy.snapOriginX_ = snapOriginX_;
  copy.snapOriginY_ = snapOriginY_;
  copy.OnMoved = OnMoved;
  copy.OnFocusGained = OnFocusGained;
  copy.OnFocusLost = OnFocusLost;
  copy.StickyFocus = StickyFocus;
  copy.InfinityOffset = InfinityOffset;
  copy.ShowCursor = ShowCursor;
  copy.DisableRedraw = DisableRedraw;
  copy.CanMove = CanMove;
  copy.SnapToTicks = SnapToTicks;
}

void TQXGraphBlob::SnapRange(double& xMin, double& xMax, double& yMin, double& yMax) const {
  if (!GetGraph()) return;
  if (snaps(snapIntervalX_)) {
    // The small tolerance keeps a limit that lies on the grid from losing a step to rounding: 0.3
    // / 0.1 gives 2.9999999999999996, which floor alone would turn into 2 instead of 3. With a
    // range of -10 to 10, interval 3 and origin 0, the limits become -9 and 9.
    xMax = std::floor((xMax - snapOriginX_) / snapIntervalX_ + 1e-8) * snapIntervalX_ + snapOriginX_;
    xMin = std::ceil((xMin - snapOriginX_) / snapIntervalX_ - 1e-8) * snapIntervalX_ + snapOriginX_;
  }
  if (snaps(snapIntervalY_)) {
    yMax = std::floor((yMax - snapOriginY_) / snapIntervalY_ + 1e-8) * snapIntervalY_ + snapOriginY_;
    yMin = std::ceil((yMin - snapOriginY_) / snapIntervalY_ - 1e-8) * snapIntervalY_ + snapOriginY_;
  }
}

double TQXGraphBlob::snapOne(double v, double interval, double origin, bool xAxis) const {
  // The grid takes precedence over ticks. With interval 2 and origin 1, 4.2 gives 1.6, rounds to 2
  // and becomes 5; an exact half goes to the even step, so 6 gives 2.5, then 2, and also becomes
  // 5.
  if (snaps(interval)) return rtl::RoundHalfEven((v - origin) / interval) * interval + origin;
  if (!SnapToTicks || !std::isfinite(v)) return v;
  TQXGraphAxis* axis = xAxis ? GetXAxis() : &GetGraph()->AxisY();
  if (!axis || !axis->TickList()) return v;
  // A tick attracts the value only when both round to the same pixel; the value then becomes
  // exactly the tick's. Nothing snaps until the axis has built its tick list.
  const int pixel = static_cast<int>(rtl::RoundHalfEven(FixedToFloat(axis->ValueToFixed(v))));
  for (const TQXGraphTick& tick : *axis->TickList())
    if (static_cast<int>(rtl::RoundHalfEven(FixedToFloat(axis->ValueToFixed(tick.Value)))) == pixel) return tick.Value;
  return v;
}

void TQXGraphBlob::Constrain(double& x, double& y) const {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return;
  double xMin = graph->AxisX().Minimum(), xMax = graph->AxisX().Maximum();
  double yMin = graph->AxisY().Minimum(), yMax = graph->AxisY().Maximum();
  // Narrowing the limits to grid points first keeps the later rounding inside the axis: with
  // maximum 11, interval 3 and origin 0, x = 11 is clamped to 9, whereas rounding alone would give
  // 12.
  SnapRange(xMin, xMax, yMin, yMax);
  // NaN fails both comparisons of the clamp and would pass through it, so it is replaced by the
  // lower limit beforehand.
  if (std::isnan(x)) x = xMin;
  if (std::isnan(y)) y = yMin;
  x = x < xMin ? xMin : x > xMax ? xMax : x;
  y = y < yMin ? yMin : y > yMax ? yMax : y;
  x = snapOne(x, snapIntervalX_, snapOriginX_, true);
  y = snapOne(y, snapIntervalY_, snapOriginY_, false);
}

void TQXGraphBlob::DoFocusGained() {
  if (OnFocusGained) OnFocusGained(*this);
}

void TQXGraphBlob::DoFocusLost() {
  if (OnFocusLost) OnFocusLost(*this);
}

TQXGraphBlob* TQXGraphBlob::HitTest(double, double) { return nullptr; }

void TQXGraphBlob::MoveTo(TQXGraphBlobState state, double x, double y) {
  Constrain(x, y);
  // The callback runs even when the position stays the same, so it also sees presses and releases.
  // It gets x and y by reference after Constrain, and what it writes is stored without another
  // check.
  if (OnMoved) OnMoved(*this, x, y, state);
  if (FloatsEqual(x, locationX_, 0) && FloatsEqual(y, locationY_, 0)) return;
  locationX_ = x;
  locationY_ = y;
  TQXCustomGraph* graph = GetGraph();
  // A key step moves the mouse pointer along with a blob that follows it, or the two would stand
  // apart. ViewX and ViewY read the stored location, so this must come after the assignment.
  if (graph && state == bsKey && graph->FollowBlob() == this && graph->isVisible())
    QCursor::setPos(graph->mapToGlobal(QPoint(ViewX(), ViewY())));
  Redraw();
}

void TQXGraphBlob::Redraw() {
  if (DisableRedraw) return;
  // A member is drawn in its group's layer, so the request climbs to the outermost group, which
  // redraws its members together. DisableRedraw on a group along the way stops it too.
  if (auto* owner = dynamic_cast<TQXGraphBlob*>(parent())) {
    owner->Redraw();
    return;
  }
  TQXCustomGraph* graph = GetGraph();
  if (!layer_ || !graph) return;
  // The layer is emptied to full transparency first, or the blob's old image would remain beside
  // the new one.
  layer_->Clear(0x00FFFFFF);
  graph->DrawBlobSafely(*this, *layer_);
  graph->update();
}

void TQXGraphBlob::MoveByStep(int dx, int dy) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return;
  // A positive dy raises the value in both cases; it is negated for the pixel step because pixel
  // rows count downwards.
  const double stepX = snapIntervalX_ > 0 ? dx * snapIntervalX_ : PixelsToXLength(dx);
  const double stepY = snapIntervalY_ > 0 ? dy * snapIntervalY_ : PixelsToYLength(-dy);
  // Adding a step to an infinity would change nothing, so a step back towards the plot lands on
  // the axis limit: from minus infinity, a positive step gives the minimum.
  auto stepped = [](double v, double step, double minimum, double maximum) {
    if (std::isfinite(v)) return v + step;
    if (v < 0 && step > 0) return minimum;
    if (v > 0 && step < 0) return maximum;
    return v;
  };
  MoveTo(bsKey, stepped(locationX_, stepX, graph->AxisX().Minimum(), graph->AxisX().Maximum()),
         stepped(locationY_, stepY, graph->AxisY().Minimum(), graph->AxisY().Maximum()));
}

// ---- TQXGraphShapeBlob ----

void TQXGraphShapeBlob::Draw(Bitmap32& bitmap, bool, Color32) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return;
  const Color32 guide = Color32Of(0, 0, 0, 225);
  // Guides are drawn before the shape so that it lies on top of them; an infinite coordinate has
  // no place in the plot for a line.
  if (ShowVertLine && std::isfinite(LocationX())) graph->DrawVertGuide(bitmap, grDotted, guide, LocationX());
  if (ShowHorzLine && std::isfinite(LocationY())) graph->DrawHorzGuide(bitmap, grDotted, guide, LocationY());
  DrawShape(bitmap, ViewFixed());
}

void TQXGraphShapeBlob::DrawShape(Bitmap32& bitmap, FixedPoint pt) {
  const Color32 red = Color32Of(255, 0, 0, 200);
  GRDrawMarker(bitmap, grCircle, pt.X, Size, true, red, red, pt.Y);
}

TQXGraphBlob* TQXGraphShapeBlob::HitTest(double x, double y) {
  // The test is made in whole pixels, so the reach does not change with zoom. Size 3 accepts 3
  // pixels either way, a square 7 wide whose corners extend past the disc.
  if (std::abs(ViewX() - XToPixel(x)) <= Size && std::abs(ViewY() - YToPixel(y)) <= Size) return this;
  return nullptr;
}

std::unique_ptr<TQXGraphPart> TQXGraphShapeBlob::Clone() const {
  auto copy = std::make_unique<TQXGraphShapeBlob>(nullptr);
  CopyShapeBlobTo(*copy);
  return copy;
}

void TQXGraphShapeBlob::CopyShapeBlobTo(TQXGraphShapeBlob& copy) const {
  CopyBlobTo(copy);
  copy.Size = Size;
  copy.ShowVertLine = ShowVertLine;
  copy.ShowHorzLine = ShowHorzLine;
}

// ---- TGraphCursor ----

TGraphCursor::TGraphCursor(QObject* owner) : TQXGraphShapeBlob(owner) { Setup(); }

// Runs on construction, on each focus change and from SetPlainCursor, so a Size or guide flag set
// from outside lasts only until the next run. It reads Focused(), so the graph must have switched
// its focused blob before it calls DoFocusGained or DoFocusLost.
void TGraphCursor::Setup() {
  ShowVertLine = false;
  ShowHorzLine = false;
  SetFollowsMouse(true);
  StickyFocus = true;
  Size = 3;
  if (Focused() && !plainCursor_) {
    ShowVertLine = true;
    ShowHorzLine = true;
  }
}

void TGraphCursor::SetPlainCursor(bool value) {
  plainCursor_ = value;
  Setup();
}

void TGraphCursor::DoFocusGained() {
  // The defaults are restored before the base class raises the event, so a handler can still
  // override them.
  Setup();
  TQXGraphShapeBlob::DoFocusGained();
}

void TGraphCursor::DoFocusLost() {
  Setup();
  TQXGraphShapeBlob::DoFocusLost();
}

void TGraphCursor::DrawShape(Bitmap32& bitmap, FixedPoint pt) {
  // The callback draws first and also for a plain cursor; otherwise the grey disc is painted over
  // its output.
  if (OnDrawShape) OnDrawShape(*this, bitmap, LocationX(), LocationY());
  if (plainCursor_) return;
  const Color32 grey = Color32Of(153, 153, 153);
  GRDrawMarker(bitmap, grCircle, pt.X, Size, true, grey, grey, pt.Y);
}

// ---- TGraphHandle ----

TGraphHandle::TGraphHandle(QObject* owner) : TQXGraphShapeBlob(owner) { Setup(); }

void TGraphHandle::Setup() {
  ShowVertLine = false;
  ShowHorzLine = false;
  SetFollowsMouse(false);
  StickyFocus = false;
  // This sets the hit square only: DrawShape uses fixed radii of 3 and 2, so a handle can be
  // caught slightly outside its picture.
  Size = 4;
}

void TGraphHandle::DoFocusGained() {
  Setup();
  TQXGraphShapeBlob::DoFocusGained();
}

void TGraphHandle::DoFocusLost() {
  Setup();
  TQXGraphShapeBlob::DoFocusLost();
}

void TGraphHandle::DrawShape(Bitmap32& bitmap, FixedPoint pt) {
  if (OnDrawShape) OnDrawShape(*this, bitmap, LocationX(), LocationY());
  // A hidden handle still runs its callback and can still be hit, since HitTest does not look at
  // this flag.
  if (HiddenHandle) return;
  const TQXGRShape shape = RoundHandle ? grCircle : grSquare;
  const Color32 outer = Color32Of(51, 102, 204);
  const Color32 inner = Focused() ? Color32Of(255, 203, 90) : Color32Of(64, 128, 255);
  // The smaller inner marker covers the middle of the outer one and leaves a thin rim; its colour
  // shows the focus.
  GRDrawMarker(bitmap, shape, pt.X, 3, true, outer, outer, pt.Y);
  GRDrawMarker(bitmap, shape, pt.X, 2, true, inner, inner, pt.Y);
}

// ---- TQXBlobGroup ----

TQXBlobGroup::~TQXBlobGroup() {
  // Deleting a member calls RemoveMember, which erases from members_, so the loop needs a copy. It
  // must run in this body, while the members' cast of their parent to TQXBlobGroup still succeeds.
  const std::vector<TQXGraphBlob*> members = members_;
  for (TQXGraphBlob* member : members) delete member;
}

void TQXBlobGroup::AddMember(TQXGraphBlob* member) {
  // A duplicate entry would be drawn twice and deleted twice.
  if (member == this || std::find(members_.begin(), members_.end(), member) != members_.end()) return;
  members_.push_back(member);
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

void TQXBlobGroup::RemoveMember(TQXGraphBlob* member) {
  members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
  if (TQXCustomGraph* graph = GetGraph()) graph->update();
}

void TQXBlobGroup::SetVisible(bool value) {
  TQXGraphBlob::SetVisible(value);
  for (TQXGraphBlob* member : members_) member->SetVisible(value);
}

void TQXBlobGroup::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  // The callback's drawing lies beneath the members, which follow in insertion order.
  if (OnDraw) OnDraw(*this, bitmap);
  for (TQXGraphBlob* member : members_) member->Draw(bitmap, asMask, maskColor);
}

TQXGraphBlob* TQXBlobGroup::HitTest(double x, double y) {
  for (TQXGraphBlob* member : members_)
    if (TQXGraphBlob* hit = member->HitTest(x, y)) return hit;
  return nullptr;
}

// ---- TGraphLabelBlob ----

TGraphLabelBlob::TGraphLabelBlob(TQXBlobGroup* group, TGraphLabelTarget* textObject)
    : TQXGraphShapeBlob(group), textObject_(textObject) {
  Setup();
}

void TGraphLabelBlob::Setup() {
  ShowVertLine = false;
  ShowHorzLine = false;
  SetFollowsMouse(false);
  StickyFocus = false;
  Size = 2;
}

void TGraphLabelBlob::DoFocusGained() {
  Setup();
  TQXGraphShapeBlob::DoFocusGained();
}

void TGraphLabelBlob::DoFocusLost() {
  Setup();
  TQXGraphShapeBlob::DoFocusLost();
}

void TGraphLabelBlob::DrawShape(Bitmap32& bitmap, FixedPoint) {
  if (!textObject_) return;
  // The frame follows the label's current rectangle, not the blob's own location, so the point
  // passed in is ignored.
  const PixelRect r = textObject_->LabelScreenRect();
  GRPolygonDraw(bitmap,
                {FixedPointOfInt(r.Left, r.Top), FixedPointOfInt(r.Left, r.Bottom), FixedPointOfInt(r.Right, r.Bottom),
                 FixedPointOfInt(r.Right, r.Top)},
                Color32Of(128, 128, 128), fmAlternate, true, 3);
}

TQXGraphBlob* TGraphLabelBlob::HitTest(double x, double y) {
  if (!textObject_) return nullptr;
  PixelRect r = textObject_->LabelScreenRect();
  // The edge tests below need ordered sides, so a rectangle given with swapped corners is turned
  // round first.
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  const int px = XToPixel(x), py = YToPixel(y);
  // The side bands stop 5 pixels short of the corners, which the top and bottom bands cover by
  // reaching 5 pixels past the sides. For a frame from 100 to 200 across and 50 to 80 down, (103,
  // 65) hits the left side, (97, 47) hits the top band and (150, 65) hits nothing.
  const bool withinY = r.Top + 5 < py && py < r.Bottom - 5;
  const bool withinX = r.Left - 5 < px && px < r.Right + 5;
  if ((std::abs(px - r.Left) <= 5 && withinY) || (std::abs(px - r.Right) <= 5 && withinY) ||
      (std::abs(py - r.Top) <= 5 && withinX) || (std::abs(py - r.Bottom) <= 5 && withinX))
    return this;
  return nullptr;
}

}  // namespace krv
