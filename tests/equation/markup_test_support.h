#pragma once

// Helpers of the markup tests: a compact picture of a node tree, and markup read,
// measured and written back.

#include "equation/char_node.h"
#include "equation/composite.h"
#include "equation/operator_node.h"
#include "equation/symbol_node.h"
#include "formula_test_support.h"

namespace krv::test {

// "T:x" text run, "C:{" character, "P:(" bracket, "O:3" operator, "S:1" symbol,
// "[...]" row, "Keyword{row;row}" construct (class name for other lists); siblings
// separated by blanks.
inline QString TreeOf(const TQXEqNode& node);

inline QString ChildrenOf(const TQXEqList& list, const QString& separator) {
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i) parts << TreeOf(*list.Items(i));
  return parts.join(separator);
}

inline QString TreeOf(const TQXEqNode& node) {
  if (auto* run = dynamic_cast<const TQXEqText*>(&node)) return "T:" + run->Text;
  if (auto* paren = dynamic_cast<const TQXEqParen*>(&node)) return QString("P:") + paren->Char;
  if (auto* ch = dynamic_cast<const TQXEqChar*>(&node)) return QString("C:") + ch->Char;
  if (auto* op = dynamic_cast<const TQXEqOp*>(&node)) return "O:" + QString::number(op->Operator);
  if (auto* symbol = dynamic_cast<const TQXEqSymbolW*>(&node)) return "S:" + QString::number(symbol->Symbol);
  if (auto* construct = dynamic_cast<const TQXEqComposite*>(&node)) {
    return construct->Keyword() + "{" + ChildrenOf(*construct, ";") + "}";
  }
  if (auto* row = dynamic_cast<const TQXEqRow*>(&node)) return "[" + ChildrenOf(*row, " ") + "]";
  if (auto* list = dynamic_cast<const TQXEqList*>(&node)) return node.Name() + "{" + ChildrenOf(*list, ";") + "}";
  return node.Name();
}

inline QString TreeOfMarkup(const QString& markup, bool authoring = false) {
  TQXEqDocument document;
  document.SetAuthoring(authoring);
  document.SetMarkup(markup);
  return ChildrenOf(document, " ");
}

// The markup that a document written back after measuring holds.
inline QString Written(TQXEqDocument& document, const QString& markup) {
  document.SetMarkup(markup);
  document.EnsureLayout();
  return document.WriteMarkup();
}

inline QString Written(const QString& markup) {
  TQXEqDocument document;
  return Written(document, markup);
}

// Reads `markup` into the document, measures it, and answers its first node as a
// `Construct` (none when it is another kind).
template <typename Construct>
Construct* ReadFirst(TQXEqDocument& document, const QString& markup) {
  document.SetMarkup(markup);
  document.EnsureLayout();
  return document.Count() > 0 ? dynamic_cast<Construct*>(document.Items(0)) : nullptr;
}

}  // namespace krv::test
