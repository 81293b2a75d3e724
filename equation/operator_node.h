#pragma once

#include "equation/node.h"

namespace krv {

// The 22 operator codes: markup, the Unicode glyph and the Symbol-font glyph drawn
// (empty when there is none).
inline constexpr int kOperatorCount = 22;
QString OperatorMarkup(int code);
QString OperatorGlyph(int code);
QString OperatorSymbolGlyph(int code);

// An operator with one of the 22 codes, spaced by 25% of em on each side. It is drawn
// from the Symbol font (one point larger) while the document asks for it, and
// "&cong;" always; "&precedes;" and "&follows;" from Lucida Sans Unicode one point
// smaller.
class TQXEqOp : public TQXEqNode {
 public:
  enum : int {
    kLess = 8,
    kGreater = 9,
    kLessEqual = 10,
    kGreaterEqual = 11,
    kCongruent = 17,
    kCompose = 19,
    kPrecedes = 20,
    kFollows = 21,
  };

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
  bool UsesSymbolFont() const;
  // The text drawn: the Symbol-font glyph or the Unicode glyph.
  QString GlyphText() const;

  int Operator = 0;
  // Side spacing in percent of em.
  int SideSpacing = 25;
  int InternalLeading = 0;
};

}  // namespace krv
