/*
 * Turns clicks on the graph into one drawn object and shows a rubber band until it is finished.
 * Clicks gather in the list of the base class: ClickAt adds to it and reports through `done`, the
 * previews read it together with the cursor, and CreateObject passes the same points to an object
 * from the manager's factory. Most previews paint through DrawClipped, which keeps them inside the
 * plot rectangle. Fixed-count tools take their number of clicks from the length of their
 * instruction list, while polygon and polyline stay open-ended. No method here empties the list,
 * so the caller has to clear it before the next object.
 */
#include "graph/graph_tools.h"

#include <QPainter>

#include "graph/drawable_geometry.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"

namespace krv {

namespace {

constexpr double kPreviewWidth = 1.2;
constexpr double kToolArrowSize = 15;
// The limit is exclusive: a click 7 pixels from the first vertex closes the polygon, one 8 pixels
// away adds a vertex.
constexpr int kClosingPixels = 8;

// Exact comparison without tolerance: it catches a cursor still resting on a clicked point, where
// a three-point figure would have no area.
bool samePlace(TQXGraphPt a, TQXGraphPt b) { return a.X == b.X && a.Y == b.Y; }

// The editor's mark of a clicked point: the look of a vertex handle.
void drawClickMarker(Bitmap32& bitmap, const TQXCustomGraph& graph, TQXGraphPt p) {
  const Fixed x = graph.AxisX().ValueToFixed(p.X), y = graph.AxisY().ValueToFixed(p.Y);
  // The larger, darker square goes first, so the smaller, lighter one painted over it leaves a
  // border showing.
  GRDrawMarker(bitmap, grSquare, x, 3, true, Color32Of(51, 102, 204), Color32Of(51, 102, 204), y);
  GRDrawMarker(bitmap, grSquare, x, 2, true, Color32Of(64, 128, 255), Color32Of(64, 128, 255), y);
}

}  // namespace

// ---- the base -----------------------------------------------------------------------

TQXCustomGraph* TAbstractGraphTool::Graph() const { return manager_ ? manager_->Graph() : nullptr; }

QString TAbstractGraphTool::Text(int id) const { return manager_ ? manager_->Factory()->GetText(id) : QString(); }

IEditableGraphObject* TAbstractGraphTool::MakeObject(int kind) const {
  TQXCustomGraph* graph = Graph();
  // A graph can only come from a manager, so manager_ needs no check of its own below.
  if (!graph) return nullptr;
  IEditableGraphObject* object = manager_->Factory()->CreateObject(graph, kind);
  if (!object) return nullptr;
  for (const TQXGraphPt& click : clicks_) {
    TQXGraphExprPt& point = object->AddPoint();
    // The evaluator goes in before the coordinates, so the point already has it when SetXY runs.
    point.OnEvaluate = manager_->Evaluator();
    point.SetXY(click);
  }
  return object;
}

void TAbstractGraphTool::DrawClipped(Bitmap32& overlay, const std::function<void(Bitmap32&)>& draw,
                                     bool clearPlot) const {
  TQXCustomGraph* graph = Graph();
  if (!graph) return;
  Bitmap32 drawing(overlay.Width(), overlay.Height());
  drawing.Clear(0);
  draw(drawing);
  const PixelRect& r = graph->PlotRect();
  const QRect plot(r.Left, r.Top, r.Width(), r.Height());
  {
    // The inner block ends the painter before the click markers are drawn into the same bitmap by
    // other means.
    QPainter painter(&overlay.Bits());
    if (clearPlot) {
      // Painting transparent in the normal mode would change nothing; Source replaces the pixels
      // and so really erases them.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(plot, Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setClipRect(plot);
    painter.drawImage(0, 0, drawing.Image());
  }
  // Markers are drawn straight onto the overlay after the clipped part, so one on the edge of the
  // plot is not cut in half and none is hidden by the preview.
  for (const TQXGraphPt& click : clicks_) drawClickMarker(overlay, *graph, click);
}

Color32 TAbstractGraphTool::PreviewColor() const { return manager_ ? manager_->DrawColor() : 0; }

TQXGRLineStyle TAbstractGraphTool::PreviewStyle() const {
  return manager_ && manager_->IsDashed() ? grDashed : grSolid;
}

TQXGraphPtArray TAbstractGraphTool::ClicksAnd(TQXGraphPt cursor) const {
  // Works on a copy, so moving the cursor never adds to the stored clicks.
  TQXGraphPtArray points = clicks_;
  points.push_back(cursor);
  return points;
}

// ---- tools of a fixed number of clicks ------------------------------------------------

void TClickGraphTool::ClickAt(bool& done, double x, double y) {
  // Clicks beyond the needed number are dropped. With two instructions the first click leaves
  // `done` false, the second sets it, and a third adds nothing but reports true again.
  if (ClickCount() < NeededClicks()) AddClickPoint({x, y});
  done = ClickCount() == NeededClicks();
}

IEditableGraphObject* TClickGraphTool::CreateObject() {
  return ClickCount() == NeededClicks() ? MakeObject(kind_) : nullptr;
}

QString TClickGraphTool::GetInstruction() {
  // The click count is the index of the next instruction: a line tool shows 101, then 102, and an
  // empty text once both points are set, where the index would run past the list.
  return ClickCount() < NeededClicks() ? Text(instructions_[static_cast<size_t>(ClickCount())]) : QString();
}

IEditableGraphObject* TLineGraphTool::CreateObject() {
  // The flags are public and may change after construction, so the kind is settled only here: both
  // arrows give 10, EndArrow alone gives 9.
  kind_ = StartArrow && EndArrow ? 10 : EndArrow ? 9 : 0;
  return TClickGraphTool::CreateObject();
}

void TLineGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  // A band needs exactly one fixed end; before the first click there is none, and after the second
  // the figure is complete.
  if (ClickCount() != 1) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    // DrawClipped returns without calling this when there is no graph, so the pointer can be
    // dereferenced; the other previews rely on the same.
    const TQXCustomGraph& graph = *Graph();
    const TQXGraphPt click = GetClickPoint(0), cursor{x, y};
    if (ExtendLine) DrawExtendedLine(b, graph, PreviewColor(), kPreviewWidth, PreviewStyle(), click, cursor);
    else DrawSegment(b, graph, PreviewColor(), kPreviewWidth, PreviewStyle(), click, cursor);
    // The two points are swapped compared with the end arrow, which puts this head at the opposite
    // end, facing away from the cursor.
    if (StartArrow) DrawArrowHead(b, graph, cursor, click, kToolArrowSize, PreviewColor());
    if (EndArrow) DrawArrowHead(b, graph, click, cursor, kToolArrowSize, PreviewColor());
  });
}

void TCircleGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() != 1) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    DrawCircle(b, *Graph(), PreviewColor(), kPreviewWidth, PreviewStyle(), GetClickPoint(0), {x, y});
  });
}

void TParabolaGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() != 1) return;
  // The one preview that passes clearPlot: what the overlay already holds inside the plot is
  // erased first, while pixels outside it stay.
  DrawClipped(
      bitmap,
      [&](Bitmap32& b) {
        DrawParabola(b, *Graph(), PreviewColor(), kPreviewWidth, Horizontal ? ptLeftRight : ptUpDown, PreviewStyle(),
                     GetClickPoint(0), {x, y});
      },
      true);
}

void TRegionGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  const TQXCustomGraph* graph = Graph();
  if (!graph) return;
  // Goes directly into the overlay, so it is neither clipped nor joined by click markers, and it
  // follows the cursor even before the first click.
  GRDrawFillMarker(bitmap, graph->AxisX().ValueToPixel(x), graph->AxisY().ValueToPixel(y), Color32Of(0, 0, 0), true,
                   PreviewColor());
}

void TTriangleGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() < 1 || ClickCount() > 2) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    const TQXCustomGraph& graph = *Graph();
    const TQXGraphPt cursor{x, y};
    if (ClickCount() == 1) {
      DrawSegment(b, graph, PreviewColor(), kPreviewWidth, grSolid, GetClickPoint(0), cursor);
    } else if (samePlace(cursor, GetClickPoint(0)) || samePlace(cursor, GetClickPoint(1))) {
      // With the cursor on a corner the triangle collapses, so the edge already fixed is shown
      // instead.
      DrawSegment(b, graph, PreviewColor(), kPreviewWidth, grSolid, GetClickPoint(0), GetClickPoint(1));
    } else {
      FillPolygon(b, graph, ClicksAnd(cursor), PreviewColor());
    }
  });
}

void TRectangleGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() != 1) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    const TQXCustomGraph& graph = *Graph();
    const TQXGraphPt c = GetClickPoint(0);
    // The click and the cursor are opposite corners: click (1, 1) and cursor (4, 3) give (1, 1),
    // (4, 1), (4, 3), (1, 3). If they share an x or a y there is no area to fill, and a segment is
    // drawn.
    if (x != c.X && y != c.Y) FillPolygon(b, graph, {{c.X, c.Y}, {x, c.Y}, {x, y}, {c.X, y}}, PreviewColor());
    else DrawSegment(b, graph, PreviewColor(), kPreviewWidth, grSolid, c, {x, y});
  });
}

void TCurve3GraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() < 1 || ClickCount() > 2) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    const TQXCustomGraph& graph = *Graph();
    const TQXGraphPt cursor{x, y};
    if (ClickCount() == 1) {
      DrawSegment(b, graph, PreviewColor(), kPreviewWidth, PreviewStyle(), GetClickPoint(0), cursor);
    } else if (samePlace(cursor, GetClickPoint(0)) || samePlace(cursor, GetClickPoint(1))) {
      DrawSegment(b, graph, PreviewColor(), kPreviewWidth, PreviewStyle(), GetClickPoint(0), GetClickPoint(1));
    } else {
      DrawCurve3(b, graph, ClicksAnd(cursor), kPreviewWidth, PreviewStyle(), PreviewColor());
    }
  });
}

void TCurve4GraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() < 1 || ClickCount() >= NeededClicks()) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    const TQXCustomGraph& graph = *Graph();
    const TQXGraphPtArray points = ClicksAnd({x, y});
    // The spline appears from the third click on, when the cursor makes a fourth point. With fewer
    // clicks, or with the cursor at the same x as the last click, where the final span has no
    // width, straight pieces are drawn.
    if (ClickCount() > 2 && x != GetClickPoint(ClickCount() - 1).X)
      DrawSpline(b, graph, points, kPreviewWidth, PreviewStyle(), PreviewColor());
    else
      DrawPolyline(b, graph, points, kPreviewWidth, PreviewStyle(), PreviewColor());
  });
}

// ---- polygon and polyline -------------------------------------------------------------

void TPolygonGraphTool::ClickAt(bool& done, double x, double y) {
  done = false;
  // Three vertices are the least that enclose an area, so until then a click near the first point
  // is an ordinary vertex.
  if (ClickCount() >= 3) {
    const TQXGraphPt first = GetClickPoint(0);
    // Measured in pixels rather than graph values, so the closing radius looks the same at any
    // scale. A negative result does not count as a hit.
    const int d = PixelDistance(Graph(), first.X, first.Y, x, y);
    if (d >= 0 && d < kClosingPixels) {
      // The closing click is not stored; otherwise the polygon would end with a near copy of its
      // first vertex.
      done = true;
      return;
    }
  }
  AddClickPoint({x, y});
}

IEditableGraphObject* TPolygonGraphTool::CreateObject() { return MakeObject(13); }

// Clicks 0, 1 and 2 give texts 123, 124 and 125; from three on, when the figure can be closed, it
// stays at 126.
QString TPolygonGraphTool::GetInstruction() { return Text(ClickCount() < 3 ? 123 + ClickCount() : 126); }

void TPolygonGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() < 1) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    // Solid whatever the manager's dash setting, unlike the line and curve previews.
    DrawPolyline(b, *Graph(), ClicksAnd({x, y}), kPreviewWidth, grSolid, PreviewColor());
  });
}

void TPolylineGraphTool::ClickAt(bool& done, double x, double y) {
  // No click completes a polyline, so `done` stays false and the end comes through
  // FinishesOnEscape, which needs two points.
  done = false;
  AddClickPoint({x, y});
}

IEditableGraphObject* TPolylineGraphTool::CreateObject() { return MakeObject(14); }

QString TPolylineGraphTool::GetInstruction() { return Text(ClickCount() < 2 ? 127 + ClickCount() : 130); }

void TPolylineGraphTool::DrawPreview(Bitmap32& bitmap, double x, double y) {
  if (ClickCount() < 1) return;
  DrawClipped(bitmap, [&](Bitmap32& b) {
    DrawPolyline(b, *Graph(), ClicksAnd({x, y}), kPreviewWidth, grSolid, PreviewColor());
  });
}

}  // namespace krv
