#pragma once

#include <QColor>
#include <functional>
#include <memory>
#include <vector>

#include "equation/formula_document.h"
#include "equation/input_box.h"
#include "equation/insert_commands.h"
#include "platform/ui/bevel_panel.h"

namespace krv {

class Canvas;
class TQXEqEditor;

// Asked for the control of an "@INPUT" box: a nested editor, or none.
using TQXEqCreateEditorEvent = std::function<TQXEqEditor*(TQXEqEditor& sender, const QString& name)>;

// One undo step: the formula's markup, or a deep copy of the document when the markup
// would not read back as the same tree, and the caret's place in it.
struct TQXEqUndo {
  QString Markup;
  // The markup gives the tree once its rows are tidied, as measuring tidies them.
  bool MarkupTidied = false;
  std::unique_ptr<TQXEqDocument> Document;
  // The child indexes from the document down to the caret row.
  std::vector<int> RowPath;
  int CaretIndex = 0;
  int AnchorIndex = 0;
  // Taken at the start of a run of typed text characters; the run shares it.
  bool Typing = false;
};

// The formula editor: a bevelled panel that owns one formula document and keeps a
// caret (and a selection) in one row of it. Keys move the caret, type and delete;
// the construct commands insert a ready-made construct at the caret or wrap the
// selection into it; whole-document snapshots let the user undo.
class TQXEqEditor : public ui::BevelPanel, public TQXEqHostedFormula {
  Q_OBJECT

 public:
  explicit TQXEqEditor(QWidget* parent = nullptr);
  ~TQXEqEditor() override;

  TQXEqDocument& EqDocument() const { return *document_; }
  // The document's markup.
  QString Text() const;
  // Reads markup into the document and puts the caret at its start; a markup error
  // propagates (the caret is at the start then too). The undo stack stays.
  void SetText(const QString& markup);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  QColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(const QColor& color);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  const CanvasFont& FormulaFont() const { return font_; }
  void SetFormulaFont(const CanvasFont& font) override;
  // The frame's extent: the document sits this far inside the panel.
  int Inset() const { return bevelExtent(); }
  // How far the editor reaches below the formula's baseline.
  int Descent() const;
  TQXEqEditor* ParentEditor() const { return parentEditor_; }
  TQXEqCreateEditorEvent OnCreateEditor;

  bool IsEmpty() const { return document_->Count() == 0; }
  bool CanUndo() const { return !undoStack_.empty(); }
  int UndoCount() const { return static_cast<int>(undoStack_.size()); }
  // Empties document, caret and undo stack.
  void Clear();
  void Undo();

  // --- caret --------------------------------------------------------------------
  TQXEqRow* CaretRow() const { return caretRow_; }
  int CaretIndex() const { return caretIndex_; }
  int AnchorIndex() const { return anchorIndex_; }
  bool HasSelection() const { return caretIndex_ != anchorIndex_; }
  // Height of the painted caret bar; 0 or -1 while none is shown.
  int CaretHeight() const { return caretHeight_; }
  // Puts the caret into `row` (a row of the document), selecting from `anchor`.
  void SetCaret(TQXEqRow* row, int index, int anchor);
  void SetCaret(TQXEqRow* row, int index) { SetCaret(row, index, index); }
  QRect CaretBounds();
  void UpdateCaret();
  void CollapseSelection();
  // Sizes the panel to the document when AutoSize is on, never below its minimum size.
  void AdjustSize();

  // --- editing ------------------------------------------------------------------
  // A key as the keyboard gives it; true when the editor used it.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // A typed character: "^" and "_" build scripts, other characters go to the row.
  void KeyPress(QChar ch);
  void TypeChar(QChar ch) { KeyPress(ch); }
  void TypeText(const QString& text);
  // The Ctrl shortcuts; true when `key` (a letter or digit key code) is one.
  bool DoCtrlKey(int key);
  static bool IsCtrlShortcut(int key);
  void DeleteAtCaret(bool backward);
  // The clipboard: the selection as formula markup, and markup (or plain text, typed)
  // put in place of the selection, the caret after it; one undo step each.
  void CopySelection();
  void CutSelection();
  void PasteText(const QString& text);
  // Inserts nodes at the caret (around the selection); nodes[caretNode] takes the caret.
  void InsertNodes(TQXEqNodeList nodes, int caretNode = 0);
  void RunCommand(TQXEqCommand command, const TQXEqCommandArgs& args = {});
  // A script may go in unless the caret is in an empty script box of that kind.
  bool CanInsertScript(bool superscript) const;
  // Why the last insertion, or a character typed since, was not taken (a formula nested
  // deeper than the markup reader takes, a character a formula cannot hold); empty when
  // the last insertion went in and no character was refused since.
  QString Refusal() const { return refusal_; }

  void InsertSqrt() { RunCommand(TQXEqCommand::Sqrt); }
  void InsertNthRoot() { RunCommand(TQXEqCommand::NthRoot); }
  void InsertFraction() { RunCommand(TQXEqCommand::Fraction); }
  void InsertSmallFraction() { RunCommand(TQXEqCommand::SmallFraction); }
  void InsertMixedFraction() { RunCommand(TQXEqCommand::MixedFraction); }
  void InsertPair() { RunCommand(TQXEqCommand::Pair); }
  void InsertSymbol(int index) { RunCommand(TQXEqCommand::Symbol, TQXEqCommandArgs::Number(index)); }
  void InsertOperator(int code) { RunCommand(TQXEqCommand::Operator, TQXEqCommandArgs::Number(code)); }
  void InsertOverUnder() { RunCommand(TQXEqCommand::OverUnder); }
  void InsertOver() { RunCommand(TQXEqCommand::Over); }
  void InsertUnder() { RunCommand(TQXEqCommand::Under); }
  void InsertLongDivision() { RunCommand(TQXEqCommand::LongDivision); }
  void InsertLongDivisionQuotient() { RunCommand(TQXEqCommand::LongDivisionQuotient); }
  void InsertCIS() { RunCommand(TQXEqCommand::CIS); }
  void InsertSyntheticDivision() { RunCommand(TQXEqCommand::SyntheticDivision); }
  void InsertAbs() { RunCommand(TQXEqCommand::Abs); }
  void InsertAbsLeft() { RunCommand(TQXEqCommand::AbsLeft); }
  void InsertAbsRight() { RunCommand(TQXEqCommand::AbsRight); }
  void InsertNorm() { RunCommand(TQXEqCommand::Norm); }
  void InsertNormLeft() { RunCommand(TQXEqCommand::NormLeft); }
  void InsertNormRight() { RunCommand(TQXEqCommand::NormRight); }
  void InsertSuperscript() { RunCommand(TQXEqCommand::Superscript); }
  void InsertSubscript() { RunCommand(TQXEqCommand::Subscript); }
  void InsertBaseWithSuperscript() { RunCommand(TQXEqCommand::BaseWithSuperscript); }
  void InsertDoubleSubscript() { RunCommand(TQXEqCommand::DoubleSubscript); }
  void InsertSupSub() { RunCommand(TQXEqCommand::SupSub); }
  void InsertBar() { RunCommand(TQXEqCommand::Bar); }
  void InsertUnderbar() { RunCommand(TQXEqCommand::Underbar); }
  void InsertOvdbbar() { RunCommand(TQXEqCommand::Ovdbbar); }
  void InsertUndbbar() { RunCommand(TQXEqCommand::Undbbar); }
  void InsertArrowL() { RunCommand(TQXEqCommand::ArrowL); }
  void InsertArrowR() { RunCommand(TQXEqCommand::ArrowR); }
  void InsertArrowDB() { RunCommand(TQXEqCommand::ArrowDB); }
  void InsertRayL() { RunCommand(TQXEqCommand::RayL); }
  void InsertRayR() { RunCommand(TQXEqCommand::RayR); }
  void InsertRayDb() { RunCommand(TQXEqCommand::RayDb); }
  void InsertOverBrc() { RunCommand(TQXEqCommand::OverBrc); }
  void InsertUnderBrc() { RunCommand(TQXEqCommand::UnderBrc); }
  void InsertArc() { RunCommand(TQXEqCommand::Arc); }
  void InsertSlash() { RunCommand(TQXEqCommand::Slash); }
  void InsertHat() { RunCommand(TQXEqCommand::Hat); }
  void InsertTilde() { RunCommand(TQXEqCommand::Tilde); }
  void InsertAccent() { RunCommand(TQXEqCommand::Accent); }
  void InsertUmlaut() { RunCommand(TQXEqCommand::Umlaut); }
  void InsertSidot() { RunCommand(TQXEqCommand::Sidot); }
  void InsertPrime() { RunCommand(TQXEqCommand::Prime); }
  void InsertPrime2() { RunCommand(TQXEqCommand::Prime2); }
  void InsertPrime3() { RunCommand(TQXEqCommand::Prime3); }
  void InsertMatrix(int groups, int boxesPerGroup, int kind) { RunCommand(TQXEqCommand::Matrix, {0, groups, boxesPerGroup, kind, {}}); }
  void InsertMatKind() { RunCommand(TQXEqCommand::MatKind); }
  void InsertAugmentL() { RunCommand(TQXEqCommand::AugmentL); }
  void InsertAugmentR() { RunCommand(TQXEqCommand::AugmentR); }
  void InsertMatRow() { RunCommand(TQXEqCommand::MatRow); }
  void InsertMatRowL() { RunCommand(TQXEqCommand::MatRowL); }
  void InsertMatRowR() { RunCommand(TQXEqCommand::MatRowR); }
  void InsertColumn() { RunCommand(TQXEqCommand::Column); }
  void InsertColumnL() { RunCommand(TQXEqCommand::ColumnL); }
  void InsertColumnR() { RunCommand(TQXEqCommand::ColumnR); }
  void InsertTab() { RunCommand(TQXEqCommand::Tab); }
  void InsertTabL() { RunCommand(TQXEqCommand::TabL); }
  void InsertTabR() { RunCommand(TQXEqCommand::TabR); }
  void InsertTable() { RunCommand(TQXEqCommand::Table); }
  void InsertTableL() { RunCommand(TQXEqCommand::TableL); }
  void InsertTableR() { RunCommand(TQXEqCommand::TableR); }
  void InsertCheck() { RunCommand(TQXEqCommand::Check); }
  void InsertCheckN(int pairs) { RunCommand(TQXEqCommand::CheckN, TQXEqCommandArgs::Number(pairs)); }
  void InsertIntegral() { RunCommand(TQXEqCommand::Integral); }
  void InsertIntegralWithLimits() { RunCommand(TQXEqCommand::IntegralWithLimits); }
  void InsertIntegralSign() { RunCommand(TQXEqCommand::IntegralSign); }
  void InsertSum() { RunCommand(TQXEqCommand::Sum); }
  void InsertSumWithLimits() { RunCommand(TQXEqCommand::SumWithLimits); }
  void InsertSumSign() { RunCommand(TQXEqCommand::SumSign); }
  void InsertFence() { RunCommand(TQXEqCommand::Fence); }
  void InsertCBraceL() { RunCommand(TQXEqCommand::CBraceL); }
  void InsertCBraceR() { RunCommand(TQXEqCommand::CBraceR); }
  void InsertParen() { RunCommand(TQXEqCommand::Paren); }
  void InsertParenL() { RunCommand(TQXEqCommand::ParenL); }
  void InsertParenR() { RunCommand(TQXEqCommand::ParenR); }
  void InsertBrace() { RunCommand(TQXEqCommand::Brace); }
  void InsertBraceL() { RunCommand(TQXEqCommand::BraceL); }
  void InsertBraceR() { RunCommand(TQXEqCommand::BraceR); }
  void InsertVector() { RunCommand(TQXEqCommand::Vector); }
  void InsertVectorL() { RunCommand(TQXEqCommand::VectorL); }
  void InsertVectorR() { RunCommand(TQXEqCommand::VectorR); }
  void InsertGrint() { RunCommand(TQXEqCommand::Grint); }
  void InsertDBraceL() { RunCommand(TQXEqCommand::DBraceL); }
  void InsertDBraceR() { RunCommand(TQXEqCommand::DBraceR); }
  void InsertHBrace() { RunCommand(TQXEqCommand::HBrace); }
  void InsertHBraceT() { RunCommand(TQXEqCommand::HBraceT); }
  void InsertHBraceB() { RunCommand(TQXEqCommand::HBraceB); }
  void InsertBold() { RunCommand(TQXEqCommand::Bold); }
  void InsertItalic() { RunCommand(TQXEqCommand::Italic); }
  void InsertSize(int points) { RunCommand(TQXEqCommand::Size, TQXEqCommandArgs::Number(points)); }
  void InsertInputBox(const QString& name) { RunCommand(TQXEqCommand::InputBox, {0, 0, 0, 0, name}); }

 signals:
  void OnChanged();
  void OnUndoChanged();
  // The caret moved or the formula changed under it, while the editor has the focus.
  void CaretMoved();

 protected:
  // Draws the document at (inset, inset); answer fields paint more around it.
  virtual void PaintDocument(Canvas& canvas);
  virtual void PaintSelection(QPainter& painter);
  // Focus came in: the caret shows.
  virtual void DoEnter();
  // A press at (x, y) in panel coordinates puts the caret there.
  virtual void MouseDown(Qt::MouseButton button, int x, int y);

  void paintContents(QPainter& painter, const QRect& inside) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void WireDocument();
  void ResetCaret();
  void UpdateSyntaxColoring();
  QWidget* DoCreateControl(const QString& name);
  void PushUndo();
  void PushTypingUndo();
  void EndTyping();
  std::unique_ptr<TQXEqUndo> Snapshot(bool typing) const;
  // A new document of the markup with this editor's settings; none when the markup does
  // not read.
  std::unique_ptr<TQXEqDocument> ReadBack(const QString& markup) const;
  // The parent's box re-reads this editor's size and baseline.
  void ReportSizeToParent();
  // Takes back an insertion that nests the formula deeper than its markup may, and
  // says so at the caret.
  bool RefuseTooDeep();
  // Says why what was typed was not taken, in a hint at the caret (`Refusal` keeps it).
  void Refuse(const QString& why);

  std::unique_ptr<TQXEqDocument> document_;
  TQXEqRow* caretRow_ = nullptr;
  int caretIndex_ = 0;
  int anchorIndex_ = 0;
  int caretHeight_ = 0;
  QPoint caretPos_;
  QColor highlightColor_;
  std::vector<std::unique_ptr<TQXEqUndo>> undoStack_;
  bool ctrlDown_ = false;
  bool readOnly_ = false;
  bool autoSize_ = false;
  CanvasFont font_;
  TQXEqEditor* parentEditor_ = nullptr;
  QString refusal_;
};

}  // namespace krv
