#pragma once

#include <array>

#include "figure/element.h"

namespace krv::fig {

enum TLineArrowStyle { arNone, arTail, arHead, arBoth };

// A straight line: the unit segment (0,0)-(1,0) scaled by its length (ScaleX; its
// y scale is always "0"), with optional dart-shaped arrow heads at its end (head) and
// start (tail), a thickness and a stroke pattern.
class TLineElement : public TAbstractElement {
 public:
  TLineElement();

  TLineArrowStyle ArrowStyle = arNone;
  TLineStyle Style = lnSolid;
  int Thickness = 1;
  int ArrowSize = 11;

  QString Length() const { return ScaleX(); }
  void SetLength(const QString& text) { SetScaleX(text); }
  // Ignores the text: a line's y scale is "0".
  void SetScaleY(const QString& text) override;

  QString GetBaseName() const override { return QStringLiteral("Line"); }
  QString ElementTag() const override { return QStringLiteral("line"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;

  using Arrow = std::array<QPoint, 4>;  // tip, wing, notch, wing
  // The arrow head with its tip at `tip` pointing away from `from`.
  Arrow ComputeArrow(QPoint tip, QPoint from) const;
};

}  // namespace krv::fig
