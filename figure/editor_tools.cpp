/*
 * Turns the workspace's mouse and key events into edits of a figure, with press, move and release
 * arriving in that order. Translation, rotation and scaling share a press that either starts a
 * drag, when it hits a selected element, or a rubber band, when it does not. Drawing tools keep
 * Start and Last in world coordinates, paint a feedback shape while the pointer moves and hand the
 * points to the workspace when done. Polygons gather their points over several clicks, and text is
 * typed into a line edit laid over the image. CreateTool picks the class for a palette index.
 */
#include "figure/editor_tools.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "figure/figure_manager.h"
#include "figure/gr32_shape_painter.h"
#include "figure/image32.h"
#include "figure/snap_grid.h"
#include "figure/tool_workspace.h"
#include "graph/plane_geometry.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

bool AltHeld(Qt::KeyboardModifiers shift) { return shift.testFlag(Qt::AltModifier); }

// Both corners belong to a QRect built from two points, so right() and bottom() return the larger
// coordinates themselves: x values 14 and 10 give left 10 and right 14.
QRect OrderedRect(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace

// --- base

TTool::TTool(TToolWorkspace& workspace) : workspace_(workspace), grid_(workspace.Grid()) {
  // Tools that want the insertion points switch them on again in their own constructors, which run
  // after this one.
  workspace_.SetInsertionPointsVisible(false);
}

TTool::~TTool() = default;

// With a grid pixel of 120 and a ScrollX of 20 the feedback lands on 100. Drawing code must go
// through here, or the shape drifts off the pointer once the view is scrolled.
QPoint TTool::Pixel(QPointF p) const {
  const QPoint pixel = grid_.WorldToPixel(p.x(), p.y());
  return QPoint(pixel.x() - ScrollX, pixel.y() - ScrollY);
}

// x and y are this method's own copies, which SnapPoint changes in place, so the caller's values
// stay as they were.
QPointF TTool::Snapped(double x, double y, Qt::KeyboardModifiers shift) const {
  grid_.SnapPoint(x, y, AltHeld(shift));
  return QPointF(x, y);
}

// --- selection tools

TSelectionTool::TSelectionTool(TToolWorkspace& workspace) : TTool(workspace) { Cursor = Qt::ArrowCursor; }

void TSelectionTool::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, double x, double y) {
  const QPointF pressed(x, y);
  // HitSelected works on copies and may move them: a drag starts from the point it leaves behind,
  // a band from the untouched press.
  double sx = x;
  double sy = y;
  Target = workspace_.HitSelected(sx, sy);
  if (!Target) {
    State = stBand;
    BeginBand(pressed, shift);
    return;
  }
  State = stDrag;
  try {
    BeginDrag(QPointF(sx, sy), shift);
  } catch (...) {
    // A press that fails starts nothing: later moves must not act on the target.
    State = stIdle;
    Target = nullptr;
    throw;
  }
}

// At most one branch fits, and in stIdle neither does, so moves without a press are ignored.
void TSelectionTool::MouseMove(Qt::KeyboardModifiers shift, double x, double y) {
  if (State == stDrag) Drag(QPointF(x, y), shift);
  if (State == stBand) MoveBand(QPointF(x, y), shift);
}

void TSelectionTool::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift, double x, double y) {
  if (State == stDrag) EndDrag(QPointF(x, y), shift);
  if (State == stBand) EndBand(QPointF(x, y), shift);
  State = stIdle;
}

void TSelectionTool::DblClick(double x, double y) {
  workspace_.SelectInGroup(x, y);
  // The release that follows the double click would end a band and select again, undoing the
  // choice just made inside the group. EndBand uses the flag up for that one release.
  SkipRelease = true;
}

void TSelectionTool::BeginBand(QPointF p, Qt::KeyboardModifiers) {
  Start = Last = p;
  const QPoint pixel = Pixel(p);
  band_.SetRect(pixel.x(), pixel.y(), pixel.x(), pixel.y());
  // The picture is redrawn first, so the band is painted over a fresh image instead of over its
  // own previous outline; the display is updated last to show both at once.
  workspace_.Redraw();
  band_.Draw(workspace_.Painter());
  workspace_.UpdateDisplay();
}

void TSelectionTool::MoveBand(QPointF p, Qt::KeyboardModifiers) {
  // A move to the same point would repaint the whole picture for nothing.
  if (p == Last) return;
  Last = p;
  const QPoint from = Pixel(Start);
  QPoint to = Pixel(Last);
  // The far edge goes one pixel beyond the pointer when the band opens to the right or down: from
  // 10 to 14 the rectangle ends at 15, while from 10 back to 6 it stays at 6.
  if (to.x() >= from.x()) to.rx() += 1;
  if (to.y() >= from.y()) to.ry() += 1;
  band_.SetRect(from.x(), from.y(), to.x(), to.y());
  workspace_.Redraw();
  band_.Draw(workspace_.Painter());
  workspace_.UpdateDisplay();
}

// The box ends at the last move, not at the release point, which is ignored. A click without a
// move leaves Start equal to Last, so the selection gets a box of no size at the press. Shift is
// passed on as a flag.
void TSelectionTool::EndBand(QPointF, Qt::KeyboardModifiers shift) {
  if (SkipRelease) {
    SkipRelease = false;
    return;
  }
  const double x1 = std::min(Start.x(), Last.x());
  const double x2 = std::max(Start.x(), Last.x());
  const double y1 = std::min(Start.y(), Last.y());
  const double y2 = std::max(Start.y(), Last.y());
  Start = QPointF(x1, y1);
  Last = QPointF(x2, y2);
  workspace_.SelectInRect(shift.testFlag(Qt::ShiftModifier), x1, y1, x2, y2);
}

// --- translation

TTranslationTool::TTranslationTool(TToolWorkspace& workspace) : TSelectionTool(workspace) {
  workspace_.SetInsertionPointsVisible(true);
}

void TTranslationTool::BeginDrag(QPointF p, Qt::KeyboardModifiers shift) {
  // Start and Last are snapped like the later points, so the differences between them are steps
  // from one snapped point to the next.
  Start = Last = Snapped(p.x(), p.y(), shift);
  workspace_.SetFramesVisible(false);
  workspace_.RedrawHighlighted();
}

void TTranslationTool::Drag(QPointF p, Qt::KeyboardModifiers shift) {
  // Hidden here and not on the press, so a press that never moves leaves the insertion points
  // showing.
  workspace_.SetInsertionPointsVisible(false);
  const QPointF to = Snapped(p.x(), p.y(), shift);
  for (int i = 0; i < workspace_.SelectionCount(); ++i)
    workspace_.Manager().MoveElement(workspace_.SelectedElement(i), to.x() - Last.x(), to.y() - Last.y());
  // Each move applies only the step since the previous one, so Last has to advance. Going from 10
  // to 15 and on to 20 moves the elements by 5 twice; with a fixed Last the second step would be
  // 10 and overshoot.
  Last = to;
  workspace_.RedrawHighlighted();
}

void TTranslationTool::EndDrag(QPointF, Qt::KeyboardModifiers) {
  workspace_.SetInsertionPointsVisible(true);
  workspace_.SetFramesVisible(true);
  workspace_.RefreshAfterEdit();
}

// --- rotation

TRotationTool::TRotationTool(TToolWorkspace& workspace) : TSelectionTool(workspace) {
  workspace_.SetInsertionPointsVisible(true);
}

// Keeps the angle and the press as the fixed base of the drag. The press is not snapped, because
// Drag snaps the angle travelled instead of the point.
void TRotationTool::BeginDrag(QPointF p, Qt::KeyboardModifiers) {
  StartAngle = workspace_.Manager().GetRotation(Target);
  Start = p;
  workspace_.SetFramesVisible(false);
  workspace_.RedrawHighlighted();
}

void TRotationTool::Drag(QPointF p, Qt::KeyboardModifiers shift) {
  workspace_.RedrawHighlighted();
  if (!Target) return;
  // The angle is worked out anew from the start values on each move, so rounding does not add up.
  // Only the travel is snapped: a start angle of 7 and a snapped travel of 15 give 22, not a
  // multiple of 15.
  double angle = grid_.SnapAngle(AltHeld(shift), p.x() - Start.x()) + StartAngle;
  // Brings the angle into one turn, for negative values too: 380 becomes 20, and -10 becomes 350
  // because floor rounds down to -1.
  angle -= 360 * std::floor(angle / 360);
  workspace_.Manager().SetRotation(Target, angle);
  workspace_.RedrawHighlighted();
}

void TRotationTool::EndDrag(QPointF, Qt::KeyboardModifiers) {
  workspace_.RedrawHighlighted();
  workspace_.SetFramesVisible(true);
  workspace_.RefreshAfterEdit();
}

// --- scaling

TScalingTool::TScalingTool(TToolWorkspace& workspace) : TSelectionTool(workspace) {
  workspace_.SetInsertionPointsVisible(true);
}

void TScalingTool::BeginDrag(QPointF p, Qt::KeyboardModifiers shift) {
  Start = Snapped(p.x(), p.y(), shift);
  // The scales at the press are the base for every later move; Drag adds the whole travel to them,
  // not the last step.
  workspace_.Manager().GetScale(Target, StartScaleX, StartScaleY);
  workspace_.SetFramesVisible(false);
  workspace_.RedrawHighlighted();
}

void TScalingTool::Drag(QPointF p, Qt::KeyboardModifiers shift) {
  const QPointF to = Snapped(p.x(), p.y(), shift);
  workspace_.RedrawHighlighted();
  if (!Target) return;
  const double travelX = to.x() - Start.x();
  const double travelY = to.y() - Start.y();
  double dx = travelX;
  double dy = travelY;
  // A group's scale is a factor and grows slowly: with a grid size of 10, a travel of 20 adds 0.2,
  // so 1 becomes 1.2. For other elements the travel is added as it is, so 100 becomes 120.
  if (TFigureManager::IsGroup(Target)) {
    dx = 0.1 * dx / grid_.GridSizeX();
    dy = 0.1 * dy / grid_.GridSizeY();
  }
  double sx = StartScaleX + dx;
  double sy = StartScaleY + dy;
  // The axis with the longer raw travel leads and the other follows at the start ratio. From 100
  // by 50, a travel of 20 and 5 gives 120 across and 120 * 0.5 = 60 up. The raw travel is
  // compared, since a group's dx and dy are already divided by grid sizes that may differ.
  if (shift.testFlag(Qt::ShiftModifier)) {
    // A division by a zero start scale leaves both as they are.
    if (std::fabs(travelX) > std::fabs(travelY)) {
      if (StartScaleX != 0) sy = sx * (StartScaleY / StartScaleX);
    } else if (StartScaleY != 0) {
      sx = sy * (StartScaleX / StartScaleY);
    }
  }
  workspace_.Manager().SetScale(Target, sx, sy);
  workspace_.RedrawHighlighted();
}

void TScalingTool::EndDrag(QPointF, Qt::KeyboardModifiers) {
  workspace_.RedrawHighlighted();
  workspace_.SetFramesVisible(true);
  workspace_.RefreshAfterEdit();
}

// --- vertices

TVertexTool::TVertexTool(TToolWorkspace& workspace) : TSelectionTool(workspace) {
  // Read before the selection is cleared, as it could not be found afterwards; null when nothing
  // was selected.
  TAbstractElement* first = workspace_.SelectionCount() > 0 ? workspace_.SelectedElement(0) : nullptr;
  workspace_.ClearSelection(false);
  if (TFigureManager::IsPolyElement(first)) {
    workspace_.AddToSelection(first);
    workspace_.ShowVertexHandles();
  }
  workspace_.Redraw();
}

TVertexTool::~TVertexTool() {
  // An exception that left a destructor would end the program, so the clean-up runs under the
  // guard.
  ui::guarded("Vertex tool", [&] {
    workspace_.ClearSelection(false);
    workspace_.Redraw();
  });
}

// Stores the point and nothing else, so State stays idle and no drag or band begins; the work is
// done on release.
void TVertexTool::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) { Start = Last = QPointF(x, y); }

void TVertexTool::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift, double, double) {
  if (SkipRelease) {
    SkipRelease = false;
    return;
  }
  // Selects with a box of no size at the press, not at the release. Anything other than a single
  // polygon or polyline is deselected again below, so handles appear for one such element at a
  // time.
  workspace_.SelectInRect(shift.testFlag(Qt::ShiftModifier), Start.x(), Start.y(), Start.x(), Start.y());
  if (workspace_.SelectionCount() == 1 && workspace_.IsSinglePolySelected()) {
    workspace_.ShowVertexHandles();
  } else {
    workspace_.ClearSelection(false);
    workspace_.Redraw();
  }
}

// --- drawing tools

TDrawingTool::TDrawingTool(TToolWorkspace& workspace) : TTool(workspace) { Cursor = Qt::CrossCursor; }

void TDrawingTool::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  if (button != Qt::LeftButton) return;
  Start = Last = Snapped(x, y, shift);
  Drawing = true;
  DrawFeedback();
}

void TDrawingTool::MouseMove(Qt::KeyboardModifiers shift, double x, double y) {
  if (!Drawing) return;
  // Wipes the previous feedback shape before the next one is painted; without it each move would
  // leave a trace.
  workspace_.Redraw();
  Last = Snapped(x, y, shift);
  DrawFeedback();
}

void TDrawingTool::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
  if (button != Qt::LeftButton || !Drawing) return;
  DrawFeedback();
  // Cleared before the element is made, so a failure there does not leave the tool drawing without
  // a button down.
  Drawing = false;
  // The limit is exclusive and one direction is enough: a travel of 5 by 5 makes nothing, 6 by 0
  // makes an element. A shorter drag only has its feedback wiped.
  if (std::fabs(Start.x() - Last.x()) > 5 || std::fabs(Start.y() - Last.y()) > 5) {
    CreateElement();
  } else {
    workspace_.Redraw();
  }
}

QRect TDrawingTool::FeedbackRect() const { return OrderedRect(Pixel(Start), Pixel(Last)); }

// Sorts copies, so Start and Last keep the direction of the drag.
void TDrawingTool::SortedCorners(QPointF& lower, QPointF& upper) const {
  TDoublePoint p1 = DoublePoint(Start.x(), Start.y());
  TDoublePoint p2 = DoublePoint(Last.x(), Last.y());
  SortCorners(p1, p2);
  lower = QPointF(p1.x, p1.y);
  upper = QPointF(p2.x, p2.y);
}

void TLineTool::DrawFeedback() {
  TGR32ShapePainter& painter = workspace_.Painter();
  painter.SetForeColor(Color);
  const QPoint a = Pixel(Start);
  const QPoint b = Pixel(Last);
  painter.MoveTo(a.x(), a.y());
  painter.LineTo(b.x(), b.y(), 1);
  workspace_.UpdateDisplay();
}

// The points go over unsorted, so the line runs from the press to the release.
void TLineTool::CreateElement() { workspace_.CreateLine(Start, Last); }

void TRectangleTool::DrawFeedback() {
  TGR32ShapePainter& painter = workspace_.Painter();
  painter.SetForeColor(Color);
  const QRect r = FeedbackRect();
  // FeedbackRect includes its right and bottom pixels, hence the added one for the far edges.
  painter.FrameRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  workspace_.UpdateDisplay();
}

void TRectangleTool::CreateElement() {
  QPointF p1, p2;
  SortedCorners(p1, p2);
  workspace_.CreateRectangle(p1, p2, Filled);
}

void TEllipseTool::DrawFeedback() {
  TGR32ShapePainter& painter = workspace_.Painter();
  painter.SetForeColor(Color);
  const QRect r = FeedbackRect();
  painter.Ellipse(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  workspace_.UpdateDisplay();
}

void TEllipseTool::CreateElement() {
  QPointF p1, p2;
  SortedCorners(p1, p2);
  workspace_.CreateEllipse(p1, p2, Filled);
}

// Compares pixels, where y grows downwards. Equal coordinates count as left and up: a drag from
// (10,10) to (30,40) gives 0, one straight down gives 90.
int TArcTool::Quadrant() const {
  const QPoint a = Pixel(Start);
  const QPoint b = Pixel(Last);
  const bool right = b.x() > a.x();
  const bool down = b.y() > a.y();
  return right ? (down ? 0 : 270) : (down ? 90 : 180);
}

void TArcTool::DrawFeedback() {
  TGR32ShapePainter& painter = workspace_.Painter();
  painter.SetForeColor(Color);
  const QRect r = FeedbackRect();
  const int q = Quadrant();
  painter.Arc(r.left(), r.top(), r.right() + 1, r.bottom() + 1, q, q + 90);
  workspace_.UpdateDisplay();
}

// Sends both points through whole pixels and back, so the arc starts and ends on pixel positions.
// The scroll is left out because PixelToWorld reverses WorldToPixel, not Pixel(). The points stay
// in drag order, which the quadrant depends on.
void TArcTool::CreateElement() {
  const QPoint a = grid_.WorldToPixel(Start.x(), Start.y());
  const QPoint b = grid_.WorldToPixel(Last.x(), Last.y());
  workspace_.CreateArc(grid_.PixelToWorld(a.x(), a.y()), grid_.PixelToWorld(b.x(), b.y()), 0);
}

// --- polygons

TPolygonTool::TPolygonTool(TToolWorkspace& workspace, bool closed) : TDrawingTool(workspace), Closed(closed) {}

void TPolygonTool::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  TDrawingTool::MouseDown(button, shift, x, y);
  if (button != Qt::LeftButton) return;
  const int n = points_.Count();
  // A second press on the same snapped point, as in a double click, adds no vertex; only the last
  // vertex is compared, so the outline may return to an earlier one.
  if (n > 0 && SameDoublePoint(points_.Point(n - 1), DoublePoint(Start.x(), Start.y()))) return;
  points_.AddXY(Start.x(), Start.y());
}

// Replaces the base release, so letting go of the left button leaves Drawing set and the next
// segment follows the pointer between clicks.
void TPolygonTool::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
  if (button == Qt::RightButton && Drawing) Finish();
}

void TPolygonTool::KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) Finish();
  if (key == Qt::Key_Escape) Cancel();
}

void TPolygonTool::Finish() {
  const int n = points_.Count();
  if (n > 0) {
    // Shows the last segment before finishing: a closed shape runs from the latest vertex back to
    // vertex 0, an open one ends where it is.
    const TDoublePoint end = points_.Point(Closed ? 0 : n - 1);
    Last = QPointF(end.x, end.y);
    DrawFeedback();
  }
  Drawing = false;
  try {
    if (n < 2) {
      ui::showInformation(Closed ? QStringLiteral("You need at least 2 points for a polygon.")
                                 : QStringLiteral("You need at least 2 points for a polyline."));
    } else {
      CreateElement();
    }
  } catch (...) {
    // Drops the points on failure too, so the next click starts a new shape instead of adding to
    // the failed one.
    Cancel();
    throw;
  }
  points_.FreeAll();
  workspace_.Redraw();
}

void TPolygonTool::Cancel() {
  Drawing = false;
  points_.FreeAll();
  workspace_.Redraw();
}

// Paints the path through the stored vertices, then the loose segment from Start, the latest
// press, to Last.
void TPolygonTool::DrawFeedback() {
  TGR32ShapePainter& painter = workspace_.Painter();
  painter.SetForeColor(Color);
  if (points_.Count() > 0) {
    const QPoint first = Pixel(QPointF(points_.GetX(0), points_.GetY(0)));
    painter.MoveTo(first.x(), first.y());
    for (int i = 1; i < points_.Count(); ++i) {
      const QPoint p = Pixel(QPointF(points_.GetX(i), points_.GetY(i)));
      painter.LineTo(p.x(), p.y(), 1);
    }
  }
  const QPoint a = Pixel(Start);
  const QPoint b = Pixel(Last);
  painter.MoveTo(a.x(), a.y());
  painter.LineTo(b.x(), b.y(), 1);
  workspace_.UpdateDisplay();
}

void TPolygonTool::CreateElement() {
  if (Closed) {
    workspace_.CreatePolygon(points_, Filled);
  } else {
    workspace_.CreatePolyline(points_);
  }
}

// --- text

namespace {

// Enter commits the box, Esc discards it (both consumed); losing the focus commits.
class TextBoxKeys : public QObject {
 public:
  explicit TextBoxKeys(TTextTool& tool) : tool_(tool) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Exceptions must not travel through Qt's event dispatch; after one, false lets the event go
    // on to the box.
    return ui::guardedOr("Figure text box", false, [&] {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          tool_.Commit();
          return true;
        }
        if (key == Qt::Key_Escape) {
          tool_.Discard();
          return true;
        }
      }
      // Not consumed, so the box still handles its own loss of focus.
      if (event->type() == QEvent::FocusOut) tool_.Commit();
      return false;
    });
  }

 private:
  TTextTool& tool_;
};

}  // namespace

TTextTool::TTextTool(TToolWorkspace& workspace) : TDrawingTool(workspace), keys_(std::make_unique<TextBoxKeys>(*this)) {
  Cursor = Qt::IBeamCursor;
}

TTextTool::~TTextTool() {
  if (edit_) {
    // Deleting a box that has the focus can send a focus event; with the filter gone it cannot
    // call Commit on a tool being destroyed. The typed text is dropped.
    edit_->removeEventFilter(keys_.get());
    delete edit_;
  }
}

bool TTextTool::HasEditSelection() const { return edit_ && edit_->hasSelectedText(); }

void TTextTool::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  // Must come before the base press, which overwrites Start: the open text still has to be placed
  // at its own point.
  Commit();
  TDrawingTool::MouseDown(button, shift, x, y);
  OpenEdit();
}

void TTextTool::OpenEdit() {
  const FontSpec spec = workspace_.TextFont();
  const int pixelHeight = pixelSizeFor(spec.pointSize, 96);
  QFont font(mapFontFace(spec.face));
  font.setPixelSize(pixelHeight);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  const int height = std::max(pixelHeight - 2, 1);
  const QPoint at = Pixel(Start);

  auto* edit = new QLineEdit(&workspace_.Image());
  edit->hide();
  edit->setFrame(false);
  edit->setTextMargins(0, 0, 0, 0);
  edit->setFont(font);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, QColor::fromRgb(TShapePainter::ToColor32(Color)));
  edit->setPalette(palette);
  // The box stands on the clicked point and reaches to the image's right edge. For a click at
  // (120,100), a height of 14 and an image 300 wide, its top is 86 and its width 180; the width
  // never drops below 1.
  edit->setGeometry(at.x(), at.y() - height, std::max(workspace_.Image().width() - at.x(), 1), height);
  edit->installEventFilter(keys_.get());
  // Set before the box is shown and focused, so that a key or focus event finds it in Commit and
  // Discard.
  edit_ = edit;
  edit->show();
  edit->setFocus();
}

void TTextTool::Commit() {
  if (!edit_) return;
  QLineEdit* edit = edit_;
  edit_ = nullptr;  // a focus change while closing must not commit again
  Text = edit->text();
  edit->removeEventFilter(keys_.get());
  edit->hide();
  // Commit can run inside the box's own event, so the deletion waits until that event is over.
  edit->deleteLater();
  if (!Text.isEmpty()) workspace_.CreateText(Start, Text, workspace_.TextFont());
}

// Closes the box as Commit does but leaves Text with the last committed value.
void TTextTool::Discard() {
  if (!edit_) return;
  QLineEdit* edit = edit_;
  edit_ = nullptr;
  edit->removeEventFilter(keys_.get());
  edit->hide();
  edit->deleteLater();
}

// --- the palette's tools

std::unique_ptr<TTool> CreateTool(int type, TToolWorkspace& workspace) {
  // Filled and outline variants share a class and differ in the flag set after construction;
  // polygon and polyline differ in the closed argument.
  switch (type) {
    case toolTranslation: return std::make_unique<TTranslationTool>(workspace);
    case toolScaling: return std::make_unique<TScalingTool>(workspace);
    case toolRotation: return std::make_unique<TRotationTool>(workspace);
    case toolVertex: return std::make_unique<TVertexTool>(workspace);
    case toolLine: return std::make_unique<TLineTool>(workspace);
    case toolArc: return std::make_unique<TArcTool>(workspace);
    case toolEllipse:
    case toolFilledEllipse: {
      auto tool = std::make_unique<TEllipseTool>(workspace);
      tool->Filled = type == toolFilledEllipse;
      return tool;
    }
    case toolRectangle:
    case toolFilledRectangle: {
      auto tool = std::make_unique<TRectangleTool>(workspace);
      tool->Filled = type == toolFilledRectangle;
      return tool;
    }
    case toolPolygon:
    case toolFilledPolygon: {
      auto tool = std::make_unique<TPolygonTool>(workspace, true);
      tool->Filled = type == toolFilledPolygon;
      return tool;
    }
    case toolPolyline: return std::make_unique<TPolygonTool>(workspace, false);
    case toolText: return std::make_unique<TTextTool>(workspace);
    case toolSelection: return std::make_unique<TSelectionTool>(workspace);
    default: return nullptr;
  }
}

}  // namespace krv::fig
