#pragma once

#include <memory>

#include "figure/element.h"
#include "figure/part_element.h"

namespace krv::fig::testing {

// A leaf that draws nothing and is hit inside its unit box; its base name is "Line".
class TTestBox : public TAbstractElement {
 public:
  QString GetBaseName() const override { return QStringLiteral("Line"); }
  bool HitTest(const TViewPort&, TMatrix& p, double x, double y) override { return HitTestUnitBox(p, x, y); }
};

inline TTestBox* AddBox(TAbstractElement& owner, double x, double y, double sx = 1, double sy = 1) {
  TTestBox* box = owner.Add(std::make_unique<TTestBox>());
  box->SetPositionX(x);
  box->SetPositionY(y);
  box->SetScale(sx, sy);
  return box;
}

}  // namespace krv::fig::testing
