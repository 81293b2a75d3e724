#pragma once

#include "equation/row.h"

namespace krv {

// Base of every construct of a formula (fraction, root, script, styled row ...): a
// fixed list of argument rows made by the constructor, in markup order. It gives the
// construct its markup form "@KEYWORD{row;row;...}", caret entry and exit, hit
// testing and its behaviour under deletion (selected first, removed second).
class TQXEqComposite : public TQXEqList {
 public:
  // A construct with `rowCount` empty argument rows.
  explicit TQXEqComposite(int rowCount = 0);
  TQXEqComposite* AsEqComposite() override { return this; }

  // Constructs draw only their rows unless they have ink of their own.
  void Paint(Canvas& canvas) override;
  TQXEqNode* NodeAt(int x, int y) override;
  TQXEqRow* FirstCaretRow() override;
  TQXEqRow* LastCaretRow() override;
  // Selects the construct instead of deleting inside it.
  void DeleteRange(TQXEqCaretEvent& event) override;
  void CaretHome(TQXEqRow*& row, int& caretIndex) override;
  QString WriteMarkup() const override;
  void AdoptNodes(TQXEqNodeList nodes) override;
  void CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;
  void CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;

  // The markup keyword, without "@".
  virtual QString Keyword() const = 0;

  TQXEqRow* Child(int index) const;
  void AddChild(std::unique_ptr<TQXEqRow> row);

 protected:
  // A copy of the same class made with `args`, holding clones of this construct's rows.
  template <typename T, typename... Args>
  std::unique_ptr<TQXEqNode> CloneAs(Args&&... args) const {
    auto copy = std::make_unique<T>(std::forward<Args>(args)...);
    copy->CopyChildren(*this);
    return copy;
  }
  // The opening line (indented by `level` when `indentOpening`), the rows at level + 1,
  // then the closing line indented by `level`.
  void WriteXMLElement(QStringList& lines, int level, const QString& opening, const QString& closing,
                       bool indentOpening) const;
  // The same for the element "<name>" ... "</name>".
  void WriteXMLElement(QStringList& lines, int level, const QString& name, bool indentOpening) const {
    WriteXMLElement(lines, level, u'<' + name + u'>', QStringLiteral("</") + name + u'>', indentOpening);
  }
  // The height (ascent plus descent) of the construct's font: the em of scripts and
  // styled rows.
  int FontHeight() const { return GetTextMetrics().height(); }
  // Outside an editable document a construct with an empty box anywhere in its rows
  // takes no room and is not drawn: a formula never shows a half-filled construct.
  bool HiddenWhileIncomplete() const;

 private:
  // Selects the construct in the row around it when the caret leaves it while
  // extending a selection; `leftwards` puts the caret before the construct.
  bool SelectSelf(TQXEqCaretEvent& event, bool leftwards);
};

// A construct whose rows lie one above the other: caret Up and Down move between them.
class TQXEqStack : public TQXEqComposite {
 public:
  using TQXEqComposite::TQXEqComposite;

  // The nearest row above child `childIndex` whose top is not negative.
  TQXEqRow* RowAbove(int childIndex) override;
  // The nearest row below child `childIndex` whose top lies within the stack.
  TQXEqRow* RowBelow(int childIndex) override;

 private:
  TQXEqRow* NearestRow(int childIndex, bool above);
};

}  // namespace krv
