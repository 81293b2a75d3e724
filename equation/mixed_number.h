#pragma once

#include "equation/composite.h"

namespace krv {

// A mixed number as one construct (whole part, numerator, denominator), made by the
// markup reader in authoring documents so that the author edits it as a unit; it is
// drawn on a light grey ground. Its spacing unit is the height (ascent plus descent)
// of its font. In a document that is not editable an incomplete mixed number has no
// size and is not drawn.
class TQXEqMnum : public TQXEqStack {
 public:
  TQXEqMnum() : TQXEqStack(3) {}
  TQXEqMnum(std::unique_ptr<TQXEqRow> whole, std::unique_ptr<TQXEqRow> numerator,
            std::unique_ptr<TQXEqRow> denominator);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  void Draw(Canvas& canvas) override;
  void PaintChildren(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("MNUM"); }

  // The fraction rule's height above the baseline, set when measured.
  int RuleHeight = 0;
};

}  // namespace krv
