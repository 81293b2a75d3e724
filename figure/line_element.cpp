/*
 * Reads, writes, paints and hit-tests a straight line with optional arrow heads. Painting takes
 * the segment's ends to window pixels, shortens them where heads sit, then draws the shaft and
 * fills the heads over it. Hit testing works in world units instead, with a tolerance converted
 * from pixels.
 */
#include "figure/line_element.h"

#include <algorithm>
#include <cmath>

#include "core/float_checks.h"
#include "document/xml_readers.h"
#include "figure/figure_keywords.h"
#include "figure/viewport.h"

namespace krv::fig {

TLineElement::TLineElement() {
  brush_.reset();
  scaleY_.SetText(QStringLiteral("0"));
}

void TLineElement::SetScaleY(const QString&) { scaleY_.SetText(QStringLiteral("0")); }

void TLineElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  ReadAngle(e);
  SetLength(XmlStrDef(e.attributeNoCase(u"length"), QStringLiteral("10")));
  ForeColor = XmlStrToColor(e.attributeNoCase(u"color"), rtl::clBlack);
  Style = static_cast<TLineStyle>(Keywords.Read(u"style", e.attributeNoCase(u"style"), LineStyleWords(), lnSolid));
  ArrowStyle =
      static_cast<TLineArrowStyle>(Keywords.Read(u"arrows", e.attributeNoCase(u"arrows"), ArrowStyleWords(), arNone));
  Thickness = XmlStrToInt(e.attributeNoCase(u"thickness"), 1);
  ArrowSize = XmlStrToInt(e.attributeNoCase(u"arrowsize"), 11);
}

// Uses the attribute names that ReadAttributes looks up, so a name must change in both.
void TLineElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("angle"), Rotation());
  e.setAttribute(QStringLiteral("length"), Length());
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(ForeColor));
  Keywords.Write(e, u"style", LineStyleWords(), Style);
  Keywords.Write(e, u"arrows", ArrowStyleWords(), ArrowStyle);
  e.setAttribute(QStringLiteral("thickness"), QString::number(Thickness));
  e.setAttribute(QStringLiteral("arrowsize"), QString::number(ArrowSize));
}

// Finds the base point r behind the tip, sets the wings r/3 to either side and the notch r/3
// forward. With size 11, thickness 1, tip (100, 50) and from (0, 50), the base is (89, 50), the
// wings (89, 46) and (89, 54), and the notch (93, 50). If both points coincide, the direction
// stays zero and all four points fall on the tip.
TLineElement::Arrow TLineElement::ComputeArrow(QPoint tip, QPoint from) const {
  const double dx = static_cast<double>(tip.x()) - from.x();
  const double dy = static_cast<double>(tip.y()) - from.y();
  const int length = RoundToInt32(std::sqrt(dx * dx + dy * dy));
  double ux = 0;
  double uy = 0;
  if (length != 0) {
    ux = dx / length;
    // Pixel y grows downwards, so the sign is turned here and again where by is computed.
    uy = -dy / length;
  }
  // Thicker lines get longer heads: size 11 with thickness 3 gives 11 + 3 * 2 = 17.
  const double r = ArrowSize + 3.0 * (std::max(1, Thickness) - 1);
  const double w = r / 3;
  const double bx = tip.x() - r * ux;
  const double by = tip.y() + r * uy;
  auto at = [](double x, double y) { return QPoint(RoundToInt32(x), RoundToInt32(y)); };
  return {tip, at(bx - w * uy, by - w * ux), at(bx + w * ux, by - w * uy), at(bx + w * uy, by + w * ux)};
}

void TLineElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  QPoint a = WindowPoint(viewport, p, 0, 0);
  QPoint b = WindowPoint(viewport, p, 1, 0);
  std::vector<Arrow> arrows;
  if (ArrowStyle == arHead || ArrowStyle == arBoth) {
    arrows.push_back(ComputeArrow(b, a));
    // The shaft stops at the notch; run to the tip, a thick line would stick out beside the point.
    b = arrows.back()[2];
  }
  if (ArrowStyle == arTail || ArrowStyle == arBoth) {
    arrows.push_back(ComputeArrow(a, b));
    a = arrows.back()[2];
  }
  painter.SetForeColor(ForeColor);
  painter.MoveTo(a.x(), a.y());
  painter.SetLineStyle(Style);
  painter.LineTo(b.x(), b.y(), Style == lnSolid ? Thickness : 1);
  // Back to solid before the heads are drawn, so that the line's pattern does not carry over to
  // them.
  painter.SetLineStyle(lnSolid);
  painter.SetBackColor(ForeColor);
  for (const Arrow& arrow : arrows) painter.FilledPolygon({arrow.begin(), arrow.end()});
}

bool TLineElement::HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) {
  MultiplyMatrix(p);
  double ax = 0, ay = 0, bx = 0, by = 0;
  TransformPoint(p, ax, ay, 0, 0);
  TransformPoint(p, bx, by, 1, 0);
  const double dx = bx - ax;
  const double dy = by - ay;
  const double d2 = dx * dx + dy * dy;
  // A line of no length cannot be hit, and the divisions below need d2 above zero.
  if (d2 == 0) return false;
  // The position of the nearest point along the line, 0 at the start and 1 at the end; clicks
  // beyond either end miss.
  const double t = ((x - ax) * dx + (y - ay) * dy) / d2;
  if (t < 0 || t > 1) return false;
  // Half the thickness plus one, but at least 3 pixels: thickness 1 gives 3, thickness 10 gives 6.
  const int w = std::max(Thickness / 2 + 1, 3);
  const QPointF tolerance = viewport.WindowSizeToWorld(w, w);
  // The cross product over the length is the distance from the line: for (0, 0)-(10, 0) and the
  // point (4, 3) it is 30 / 10 = 3.
  return std::fabs((ay - y) * dx - (ax - x) * dy) / std::sqrt(d2) <= std::hypot(tolerance.x(), tolerance.y());
}

}  // namespace krv::fig
