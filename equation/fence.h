#pragma once

#include "equation/composite.h"

namespace krv {

// Drawn fences around one row that always span the construct's full height: curly
// braces, round parentheses, square brackets, angle brackets (vector) and double
// square brackets (greatest integer), each on both sides, the left only or the right
// only (kinds 1 to 15, three per shape), and horizontal brackets over and under the row
// (16), over it (17) or under it (18).
class TQXEqCBrace : public TQXEqComposite {
 public:
  enum : int {
    kCBrace = 1,
    kParen = 4,
    kBrace = 7,
    kVector = 10,
    kGrInt = 13,
    kHBrace = 16,
    kHBraceTop = 17,
    kHBraceBottom = 18,
  };

  explicit TQXEqCBrace(int kind = kCBrace);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }
  // The fence width, set when measured.
  int FenceWidth = 0;

 private:
  enum class Shape { Curly, Round, Square, Angle, DoubleSquare, Horizontal };

  Shape FenceShape() const;
  bool HasLeftFence() const;
  bool HasRightFence() const;
  bool HasTopBracket() const { return kind_ == kHBrace || kind_ == kHBraceTop; }
  bool HasBottomBracket() const { return kind_ == kHBrace || kind_ == kHBraceBottom; }
  // The fence of one side, `x` its left edge.
  void PaintSide(Canvas& canvas, bool left, int x);

  int kind_;
};

}  // namespace krv
