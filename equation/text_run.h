#pragma once

#include "equation/node.h"
#include "core/text_tokenizer.h"

namespace krv {

// Markup of plain text: the characters the markup reads specially get a backslash.
QString EscapeMarkupText(const QString& text);

// A run of text that is one token: letters, digits, blanks and punctuation that need
// no construct. Its kind, given when its row measures, decides how it is drawn and
// written back.
class TQXEqText : public TQXEqNode {
 public:
  explicit TQXEqText(QString text, TQXEqTokenKind kind = TQXEqTokenKind::Text)
      : Text(std::move(text)), Kind(kind) {}
  TQXEqText* AsEqText() override { return this; }

  void SetText(const QString& text);
  // Splits the run into one run per token: it keeps the first, and returns the runs
  // of the others, in order, for its row to place after it.
  TQXEqNodeList Retokenize(TQXEqTextParser& tokenizer);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  void Paint(Canvas& canvas) override;
  QRect CaretRect(int index) override;
  int CaretIndexAtX(int x, int y) override;
  TQXEqNode* InsertNodes(TQXEqNodeList nodes, int caretIndex) override;
  QString Name() const override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  int CaretCount() override { return static_cast<int>(Text.size()); }
  bool IsEmptyAfterDelete() const override { return Text.isEmpty(); }
  bool IsNumber() const override;
  QRect SelectionRect(int from, int to) override;
  void SplitAt(int caretIndex) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;
  bool IsInteger() const override { return Kind == TQXEqTokenKind::Integer; }

  QString Text;
  TQXEqTokenKind Kind = TQXEqTokenKind::Text;
  int SideSpacing = 0;
  int InternalLeading = 0;

 private:
  int PrefixWidth(int length) const;
};

}  // namespace krv
