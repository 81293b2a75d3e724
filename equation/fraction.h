#pragma once

#include "equation/composite.h"

namespace krv {

// A fraction: numerator over denominator with a rule on the maths axis (half the font
// ascent above the baseline). The small fraction draws both rows and the rule at
// script size. Outside an editable document an incomplete fraction has no size and
// is not drawn.
class TQXEqDivide : public TQXEqStack {
 public:
  explicit TQXEqDivide(bool small = false) : TQXEqStack(2), small_(small) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  void Draw(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;
  bool IsFraction() const override { return true; }

  bool Small() const { return small_; }
  // Both rows hold a single integer: the row writes an integer before it as a mixed
  // number.
  bool IsIntegerFraction() const;

  // The rule's height above the baseline, set when measured.
  int AxisOffset = 0;

 private:
  // The rule's overhang and the room beside it: percentages of the font height.
  int RuleInset() { return EmPercent(12); }

  bool small_;
};

}  // namespace krv
