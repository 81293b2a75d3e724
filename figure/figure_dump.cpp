/*
 * Turns the elements of a figure into lines of text. Lines and ellipses are painted into a
 * recording painter and their points read back from the recorded calls; other elements have their
 * corners worked out through the parent matrix and the viewport.
 */
#include "figure/figure_dump.h"

#include "figure/box_elements.h"
#include "figure/figure.h"
#include "figure/line_element.h"
#include "figure/recording_painter.h"
#include "figure/viewport.h"

namespace krv::fig {

namespace {

// Points (1,2) and (3,4) give "1,2;3,4"; an empty list gives an empty string.
QString PointsText(const std::vector<QPoint>& points) {
  QStringList parts;
  for (const QPoint& p : points) parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return parts.join(u';');
}

// The points the element's own drawing call carries, when it is a line or an ellipse.
std::vector<QPoint> DrawnPoints(TAbstractElement& element, const TViewPort& viewport) {
  TRecordingShapePainter painter;
  element.PaintInPlace(painter, viewport);
  for (const TPaintCall& call : painter.Calls) {
    // A line's first LineTo call counts; an ellipse takes its first call of another name.
    if (dynamic_cast<TLineElement*>(&element) && call.Name == "LineTo") return call.Points;
    if (dynamic_cast<TEllipseElement*>(&element) && call.Name != "LineTo") return call.Points;
  }
  // With no matching call the element is still listed, with nothing after "points=".
  return {};
}

}  // namespace

QStringList DumpFigureElements(TKRVFigure& figure, const TViewPort& viewport) {
  QStringList lines;
  for (int i = 0; i < figure.ElementCount(); ++i) {
    TAbstractElement& element = *figure.Element(i);
    std::vector<QPoint> points;
    if (dynamic_cast<TLineElement*>(&element) || dynamic_cast<TEllipseElement*>(&element)) {
      points = DrawnPoints(element, viewport);
    } else {
      TWorldPoints corners;
      TMatrix p;
      element.GetParentMatrix(p);
      element.AddCorners(corners, p);
      for (const QPointF& corner : corners) points.push_back(viewport.WorldToWindow(corner.x(), corner.y()));
    }
    lines << QStringLiteral("element %1 %2 points=%3").arg(element.ElementTag(), element.Name(), PointsText(points));
  }
  return lines;
}

}  // namespace krv::fig
