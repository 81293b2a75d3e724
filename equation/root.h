#pragma once

#include "equation/composite.h"
#include "equation/markup_constructs.h"

namespace krv {

// A square root (one row, the radicand) or an nth root (radicand, then the index at
// script size). The caret meets the index before the radicand: it enters the construct
// in the index and leaves it from the radicand.
class TQXEqSqrt : public TQXEqComposite, public TQXEqMarkupArguments {
 public:
  TQXEqMarkupArguments* AsMarkupArguments() override { return this; }
  explicit TQXEqSqrt(bool withIndex = false) : TQXEqComposite(withIndex ? 2 : 1) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  TQXEqNode* NodeAt(int x, int y) override;
  TQXEqRow* FirstCaretRow() override;
  TQXEqRow* LastCaretRow() override;
  void CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;
  void CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("RT"); }

  // Argument 0 is the radicand; argument 1 adds the index.
  TQXEqRow* MarkupRow(int index, bool startsLine) override;

  TQXEqRow* Radicand() const { return Child(0); }
  // None for a square root.
  TQXEqRow* Index() const { return Count() > 1 ? Child(1) : nullptr; }
};

}  // namespace krv
