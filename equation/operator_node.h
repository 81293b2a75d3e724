#pragma once

#include "equation/node.h"

namespace krv {

// The 22 operator codes: markup and the Unicode glyph drawn.
inline constexpr int kOperatorCount = 22;
QString OperatorMarkup(int code);
QString OperatorGlyph(int code);

// An operator with one of the 22 codes, spaced by 25% of em on each side.
class TQXEqOp : public TQXEqNode {
 public:
  enum : int { kLess = 8, kGreater = 9, kLessEqual = 10, kGreaterEqual = 11 };

  explicit TQXEqOp(int code) : Operator(code) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  void Paint(Canvas& canvas) override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  bool IsEmptyAfterDelete() const override { return Operator == 0; }
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;

  void SetOperator(int code);

  int Operator = 0;
  // Side spacing in percent of em.
  int SideSpacing = 25;
  int InternalLeading = 0;
};

}  // namespace krv
