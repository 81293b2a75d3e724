#pragma once

#include "equation/node.h"

namespace krv {

// A named symbol of the symbol table ("&alpha;", "&infin;" ...), drawn from the
// Symbol font (one point larger) or as its Unicode character, by the symbol's font
// rule and the document's UseSymbolFont.
class TQXEqSymbolW : public TQXEqNode {
 public:
  enum : int { kNull = 0, kGamma = 3, kNotSubset = 52, kPrime2 = 70, kPrime3 = 71 };

  explicit TQXEqSymbolW(int index) : Symbol(index) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  void Paint(Canvas& canvas) override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  bool IsEmptyAfterDelete() const override { return Symbol == kNull; }
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;

  bool UsesSymbolFont() const;
  // The text drawn: the Symbol-font byte (twice for prime2, three times for prime3) or
  // the Unicode character.
  QString GlyphText() const;

  int Symbol = kNull;
  // Side spacing in percent of em (none for symbols).
  int SideSpacing = 0;
  int InternalLeading = 0;
};

}  // namespace krv
