/*
 * Turns keys, mouse presses and clipboard text into edits of one formula tree, and paints that
 * tree with its caret or selection. The place of work is a row pointer with a caret index and an
 * anchor index in that row; the range between the two is the selection. An edit takes an undo
 * snapshot, changes the row, adopts the caret position the row hands back, refits the panel and
 * emits OnChanged. Rows carry out moves, typing and deletion through event objects that return the
 * resulting place. Undo swaps in a whole new document, so node pointers taken before it are stale
 * afterwards.
 */
#include "equation/formula_editor.h"
#include "platform/ui/plain_hint.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "core/number_mask.h"
#include "core/string_utils.h"
#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/markup_parser.h"
#include "equation/operator_node.h"
#include "equation/scripts.h"
#include "equation/text_run.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kFormulaEditorGuard = "Formula editor";

// The euro as the one-byte code page gives it.
constexpr char16_t kEuroByte = 0x80;

// Decides how KeyPress groups undo: a run of these characters shares one step, while other typed
// characters take a step of their own.
bool IsTypedTextChar(QChar ch) { return IsTextRunChar(ch); }

// Characters above "~" that may be typed: the euro, pound and yen signs.
bool IsAllowedHighChar(QChar ch) { return ch == u'\u20AC' || ch == u'\u00A3' || ch == u'\u00A5'; }

// Keys the editor leaves to its window: a dialog's Escape cancels it, its Enter presses
// the default button. The editor asks for the arrows, Tab and characters only.
bool IsDialogKey(int key) {
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Execute ||
         key == Qt::Key_Cancel;
}

}  // namespace

TQXEqEditor::TQXEqEditor(QWidget* parent)
    : ui::BevelPanel(parent),
      document_(std::make_unique<TQXEqDocument>()),
      highlightColor_(QApplication::palette().color(QPalette::Highlight)),
      font_(DefaultFormulaFont()) {
  resize(250, 250);
  setBackground(Qt::white);
  setFocusPolicy(Qt::StrongFocus);
  document_->SetEditable(true);
  WireDocument();
  // The document is itself a row, so even an empty formula has a row to hold the caret.
  caretRow_ = document_.get();
  // Typing changes the tree: showing the last markup again must read it anew.
  connect(this, &TQXEqEditor::OnChanged, this, [this] { document_->MarkupEdited(); });
}

TQXEqEditor::~TQXEqEditor() {
  // Hosted controls are freed by their boxes while the editor is still whole.
  undoStack_.clear();
  document_.reset();
}

// Ties the current document to this editor. Undo replaces the document object, so it has to call
// this again for the new one.
void TQXEqEditor::WireDocument() {
  document_->SetFont(font_);
  document_->SetContainer(this);
  document_->OnCreateControl = [this](TQXEqDocument&, const QString& name) { return DoCreateControl(name); };
  UpdateSyntaxColoring();
}

// Colouring follows whether the formula can be edited, so this must run after a change of the
// enabled state, the read-only state or the document.
void TQXEqEditor::UpdateSyntaxColoring() { document_->SetSyntaxColoring(isEnabled() && !readOnly_); }

QWidget* TQXEqEditor::DoCreateControl(const QString& name) {
  if (!OnCreateEditor) return nullptr;
  TQXEqEditor* editor = OnCreateEditor(*this, name);
  // From here on the nested editor's resizes are reported to this one; sizes it took while the
  // handler was building it are not, as the link was still null.
  if (editor) editor->parentEditor_ = this;
  return editor;
}

QString TQXEqEditor::Text() const {
  // Measuring tidies the rows (joins typed characters into runs) before they are written.
  document_->GetMetrics();
  return document_->WriteMarkup();
}

// Sets the fields without repainting or signalling; callers do that once the document is in its
// final state.
void TQXEqEditor::ResetCaret() {
  caretRow_ = document_.get();
  caretIndex_ = anchorIndex_ = 0;
}

void TQXEqEditor::SetText(const QString& markup) {
  try {
    document_->SetMarkup(markup);
  } catch (...) {
    // The document object outlives a failed read while its former rows may not, so the caret goes
    // back to the document before the error passes on.
    ResetCaret();
    update();
    throw;
  }
  AdjustSize();
  ResetCaret();
  update();
  UpdateCaret();
}

void TQXEqEditor::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  UpdateSyntaxColoring();
  // A read-only editor takes no focus by click or Tab and gives up the focus it has. The height of
  // -1 hides the caret bar, since painting requires a positive one.
  setFocusPolicy(value ? Qt::NoFocus : Qt::StrongFocus);
  if (value && hasFocus()) {
    clearFocus();
    caretHeight_ = -1;
  }
  update();
}

void TQXEqEditor::SetHighlightColor(const QColor& color) {
  highlightColor_ = color;
  update();
}

void TQXEqEditor::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

void TQXEqEditor::SetFormulaFont(const CanvasFont& font) {
  font_ = font;
  document_->SetFont(font);
  AdjustSize();
  update();
}

// The baseline distance is measured to the panel's lower edge, so the frame below the document
// counts too.
int TQXEqEditor::Descent() const { return document_->Descent() + Inset(); }

void TQXEqEditor::AdjustSize() {
  if (!autoSize_) return;
  // The inset counts on both sides: a document of 100 by 30 with an inset of 2 asks for 104 by 34,
  // which the minimum size may still raise.
  QSize size;
  try {
    size = QSize(document_->Width() + 2 * Inset(), document_->Height() + 2 * Inset());
  } catch (const KrvError&) {
    return;  // a document that cannot be measured keeps the size
  }
  size = size.expandedTo(minimumSize());
  // A resize leads to resizeEvent, through which a nested editor informs its parent; skipping an
  // equal size keeps that chain from running for nothing.
  if (size != this->size()) resize(size);
}

void TQXEqEditor::Clear() {
  // The caret leaves its row before the document drops its nodes, so caretRow_ does not point at a
  // freed row.
  ResetCaret();
  document_->Clear();
  undoStack_.clear();
  AdjustSize();
  CollapseSelection();
  emit OnUndoChanged();
  emit OnChanged();
}

// --- caret -----------------------------------------------------------------------

void TQXEqEditor::SetCaret(TQXEqRow* row, int index, int anchor) {
  // Moving to another row closes the typing run, so text typed there gets its own undo step. A
  // move inside the same row leaves the run open. The index and anchor are stored unchecked; the
  // caller must pass positions valid for the row.
  if (row != caretRow_) EndTyping();
  caretRow_ = row;
  caretIndex_ = index;
  anchorIndex_ = anchor;
  update();
  UpdateCaret();
}

QRect TQXEqEditor::CaretBounds() {
  // Places the tree at the inset first, so the rectangle comes out in panel coordinates.
  document_->SetPosition(Inset(), Inset());
  return caretRow_->CaretRect(caretIndex_);
}

// Recomputes the caret bar from the caret's row and index. Without focus it does nothing, so
// callers that change what is painted also call update() themselves.
void TQXEqEditor::UpdateCaret() {
  if (!hasFocus()) return;
  // A selection replaces the bar, and a disabled or read-only editor shows none. CaretMoved still
  // goes out for a selection, because its moving end matters to listeners.
  if (!isEnabled() || readOnly_ || HasSelection()) {
    if (caretHeight_ > 0) caretHeight_ = -1;
    update();
    if (HasSelection()) emit CaretMoved();
    return;
  }
  const QRect bounds = CaretBounds();
  caretHeight_ = bounds.height();
  // Clamped to the panel's top left corner: a left edge of -3 becomes 0, so the bar stays visible
  // there.
  caretPos_ = QPoint(std::max(bounds.left(), 0), std::max(bounds.top(), 0));
  update();
  // The text that hosts the editor keeps the caret in sight.
  QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  emit CaretMoved();
}

void TQXEqEditor::CollapseSelection() {
  // The anchor moves to the caret, not the other way round: with the caret at 5 and the anchor at
  // 2, both end at 5.
  anchorIndex_ = caretIndex_;
  update();
  UpdateCaret();
}

QVariant TQXEqEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  // A hidden caret has height -1, reported here as 0 so that Qt does not get a negative size.
  if (query == Qt::ImCursorRectangle) return QRect(caretPos_, QSize(1, std::max(caretHeight_, 0)));
  return BevelPanel::inputMethodQuery(query);
}

// --- painting --------------------------------------------------------------------

void TQXEqEditor::paintContents(QPainter& painter, const QRect& /*inside*/) {
  Canvas canvas(painter);
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  canvas.setPen(CanvasPen{font_.color});
  // The document is drawn first, because the selection is combined with the pixels already on the
  // panel.
  PaintDocument(canvas);
  const bool active = hasFocus() && isEnabled() && !readOnly_;
  if (active && HasSelection()) PaintSelection(painter);
  if (active && !HasSelection() && caretHeight_ > 0) {
    painter.fillRect(QRect(caretPos_, QSize(1, caretHeight_)), qColorFromBgr(font_.color));
  }
}

void TQXEqEditor::PaintDocument(Canvas& canvas) {
  CanvasOriginShift shift(canvas, Inset(), Inset());
  document_->SetPosition(Inset(), Inset());
  document_->Draw(canvas);
}

void TQXEqEditor::PaintSelection(QPainter& painter) {
  // The rectangle grows by one pixel to the right and at the bottom before it is filled.
  const QRect selection = caretRow_->SelectionRect(caretIndex_, anchorIndex_).adjusted(0, 0, 1, 1);
  painter.save();
  // Computes source OR NOT destination for each bit. White background inverts to 0 and takes the
  // highlight colour; black text inverts to 1 and turns white, so it stays readable. The save and
  // restore around it keep this mode from later painting.
  painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
  painter.fillRect(selection, highlightColor_);
  painter.restore();
}

// --- events ----------------------------------------------------------------------

bool TQXEqEditor::focusNextPrevChild(bool /*next*/) { return false; }

bool TQXEqEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting a ShortcutOverride makes Qt deliver the combination as a normal key press, so
    // Ctrl+Z reaches KeyDown instead of a shortcut of the window.
    if ((key->modifiers() & Qt::ControlModifier) && IsCtrlShortcut(key->key())) {
      event->accept();
      return true;
    }
  }
  return BevelPanel::event(event);
}

void TQXEqEditor::keyPressEvent(QKeyEvent* event) {
  if (IsDialogKey(event->key())) {
    // An ignored key event travels on to the parent widget, which is how the dialog gets it.
    event->ignore();
    return;
  }
  ui::guarded(kFormulaEditorGuard, [&] {
    if (readOnly_) return;
    // KeyDown has the first say; what it leaves is typed character by character, except for Ctrl
    // combinations, whose text is dropped.
    if (KeyDown(event->key(), event->modifiers())) return;
    if (event->modifiers() & Qt::ControlModifier) return;
    for (QChar ch : event->text()) KeyPress(ch);
  });
}

void TQXEqEditor::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kFormulaEditorGuard, [&] {
    const QPoint at = event->position().toPoint();
    MouseDown(event->button(), at.x(), at.y());
  });
}

void TQXEqEditor::MouseDown(Qt::MouseButton /*button*/, int x, int y) {
  if (readOnly_) return;
  // Hit testing uses the positions stored in the tree, so they must be in panel coordinates before
  // NodeAt is asked.
  document_->SetPosition(Inset(), Inset());
  if (auto* row = dynamic_cast<TQXEqRow*>(document_->NodeAt(x, y))) {
    const bool otherRow = row != caretRow_;
    caretRow_ = row;
    caretIndex_ = anchorIndex_ = row->CaretIndexAtX(x, y);
    // A click elsewhere in the same row does not end the typing run; a click into another row
    // does.
    if (otherRow) EndTyping();
  }
  if (hasFocus()) {
    CollapseSelection();
  } else {
    // Gaining the focus runs focusInEvent and DoEnter, which update the caret; with the focus
    // already here no such event comes, hence the other branch.
    setFocus(Qt::MouseFocusReason);
  }
}

void TQXEqEditor::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded(kFormulaEditorGuard, [&] {
    if (readOnly_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    document_->SetPosition(Inset(), Inset());
    // A selection lies within one row, so a drag over another node is ignored. The anchor stays
    // where the press put it, and only the caret index follows the mouse.
    if (document_->NodeAt(at.x(), at.y()) != caretRow_) return;
    caretIndex_ = caretRow_->CaretIndexAtX(at.x(), at.y());
    update();
    UpdateCaret();
  });
}

void TQXEqEditor::focusInEvent(QFocusEvent* event) {
  BevelPanel::focusInEvent(event);
  ui::guarded(kFormulaEditorGuard, [this] { DoEnter(); });
}

void TQXEqEditor::DoEnter() {
  UpdateCaret();
  update();
}

void TQXEqEditor::focusOutEvent(QFocusEvent* event) {
  BevelPanel::focusOutEvent(event);
  // Only the bar is hidden. The row and both indexes remain, so a selection shows again when the
  // focus returns.
  caretHeight_ = -1;
  update();
}

void TQXEqEditor::changeEvent(QEvent* event) {
  BevelPanel::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  ui::guarded(kFormulaEditorGuard, [this] {
    // Enabling and disabling both drop the selection, keeping the caret's end of it.
    UpdateSyntaxColoring();
    CollapseSelection();
  });
}

void TQXEqEditor::resizeEvent(QResizeEvent* event) {
  BevelPanel::resizeEvent(event);
  if (parentEditor_) ui::guarded(kFormulaEditorGuard, [this] { ReportSizeToParent(); });
}

// Passes a nested editor's new size up to the editor that hosts it. The order matters: the box
// takes the new descent, the host's layout is invalidated and its panel refitted, and then the
// layout is run again at the inset.
void TQXEqEditor::ReportSizeToParent() {
  TQXEqDocument& host = *parentEditor_->document_;
  // An editor may be resized while no box of the host holds it; there is nothing to report then.
  if (!host.ObjectForControl(this)) return;
  host.SetObjectDescent(this, -Descent());
  host.Invalidate();
  // If the parent is nested as well, its own resize carries the change one level further up.
  parentEditor_->AdjustSize();
  // The box's new place moves this editor.
  host.SetPosition(parentEditor_->Inset(), parentEditor_->Inset());
  host.EnsureLayout();
  parentEditor_->update();
}

// --- keys ------------------------------------------------------------------------

bool TQXEqEditor::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool hadSelection = HasSelection();
  ctrlDown_ = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  // Handled before the caret keys, with the snapshot first, because DeleteAtCaret takes none
  // itself.
  if (key == Qt::Key_Delete || (key == Qt::Key_Backspace && caretIndex_ >= 0)) {
    PushUndo();
    DeleteAtCaret(key == Qt::Key_Backspace);
    return true;
  }
  // Shift with Up or Down builds a script, so these two must be caught before the switch below;
  // Shift extends the selection with Left, Right, Home and End.
  if (shift && key == Qt::Key_Up) {
    InsertSuperscript();
    return true;
  }
  if (shift && key == Qt::Key_Down) {
    InsertSubscript();
    return true;
  }
  unsigned char kind = 0;
  switch (key) {
    case Qt::Key_Left: kind = TQXEqCaretEvent::kLeft; break;
    case Qt::Key_Right: kind = TQXEqCaretEvent::kRight; break;
    case Qt::Key_Up: kind = TQXEqCaretEvent::kUp; break;
    case Qt::Key_Down: kind = TQXEqCaretEvent::kDown; break;
    case Qt::Key_Home: kind = TQXEqCaretEvent::kHome; break;
    case Qt::Key_End: kind = TQXEqCaretEvent::kEnd; break;
    // Tab arrives here because focusNextPrevChild declines to move the focus. Shift picks the
    // direction, which is why Extend is switched off for box moves below.
    case Qt::Key_Tab: kind = shift ? TQXEqCaretEvent::kPreviousBox : TQXEqCaretEvent::kNextBox; break;
    case Qt::Key_Backtab: kind = TQXEqCaretEvent::kPreviousBox; break;
    default: break;
  }
  // False tells keyPressEvent that the key was not used, so its text may be typed.
  if (kind == 0) return ctrlDown_ && DoCtrlKey(key);
  // The row works out the move and writes the target row and position back into the event.
  TQXEqCaretEvent caret(kind, caretRow_, anchorIndex_, caretIndex_);
  caret.Extend = shift && kind != TQXEqCaretEvent::kNextBox && kind != TQXEqCaretEvent::kPreviousBox;
  caretRow_->DoCaretEvent(caret);
  // No target row means the caret stays put; the key still counts as used.
  if (!caret.Row) return true;
  // Extend is read again after the row handled the event. Without it the anchor joins the caret
  // and the selection ends.
  anchorIndex_ = caret.Extend ? caret.Anchor : caret.Position;
  if (caret.Row != caretRow_) EndTyping();
  caretRow_ = caret.Row;
  caretIndex_ = caret.Position;
  // Repaints when a selection exists or has just vanished, since UpdateCaret does nothing without
  // the focus.
  if (HasSelection() || hadSelection != HasSelection()) update();
  UpdateCaret();
  return true;
}

// Lower-case codes are folded first: 'a' is 97, less 32 gives 65, 'A'. Keep the list in step with
// DoCtrlKey: a key handled there but absent here could go to a window shortcut instead.
bool TQXEqEditor::IsCtrlShortcut(int key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  return QStringView(u"ABGINOPU64ZMRCXV").contains(QChar(key)) || key == Qt::Key_Control;
}

bool TQXEqEditor::DoCtrlKey(int key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // Maps letters and '6' to the index InsertSymbol takes. Ctrl+A therefore inserts symbol 1 rather
  // than selecting everything.
  static constexpr struct {
    char key;
    int symbol;
  } kSymbolKeys[] = {{'A', 1}, {'B', 2}, {'G', 3}, {'I', 39}, {'N', 29}, {'O', 8}, {'P', 16}, {'U', 30}, {'6', 32}};
  for (const auto& entry : kSymbolKeys) {
    if (key == entry.key) {
      InsertSymbol(entry.symbol);
      return true;
    }
  }
  switch (key) {
    // Goes through the normal typing path, so the selection, undo and range checks apply to the
    // currency sign as well.
    case '4': TypeChar(CurrencyChar(document_->CurrencyType())); return true;
    case 'Z': Undo(); return true;
    case 'C': CopySelection(); return true;
    case 'X': CutSelection(); return true;
    case 'V': PasteText(QGuiApplication::clipboard()->text()); return true;
    // These combinations, and Ctrl pressed alone, count as used but change nothing.
    case 'M':
    case 'R':
    case Qt::Key_Control: return true;
    default: return false;
  }
}

void TQXEqEditor::KeyPress(QChar ch) {
  if (ch == u'^') {
    InsertSuperscript();
    return;
  }
  if (ch == u'_') {
    InsertSubscript();
    return;
  }
  // Both replacements must precede the range check: 0x80 is 128, above the limit of 126, and would
  // be refused.
  if (ch == QChar(kEuroByte)) ch = QChar(u'\u20AC');
  // A minus as formulas show it (or a dash that stands for one) is the minus typed.
  if (IsMinusLike(ch)) ch = u'-';
  if (ch.unicode() < 32) return;  // control keys type nothing
  if (ch.unicode() > 126 && !IsAllowedHighChar(ch)) {
    Refuse(QStringLiteral("The character \"%1\" cannot be typed in a formula.").arg(ch));
    return;
  }
  // The snapshot comes before the selection is deleted, so undoing brings the replaced text back
  // together with removing the typed character.
  if (IsTypedTextChar(ch)) {
    PushTypingUndo();
  } else {
    PushUndo();
  }
  if (HasSelection()) DeleteAtCaret(false);
  TQXEqCharEvent typed(ch, caretRow_, caretIndex_);
  caretRow_->DoChar(typed);
  // The row clears Row when it does not take the character; the caret then stays as it is.
  if (!typed.Row) return;
  caretRow_ = typed.Row;
  caretIndex_ = typed.Position;
  AdjustSize();
  // Only the caret index was set above; this brings the anchor along.
  CollapseSelection();
  emit OnChanged();
}

void TQXEqEditor::CopySelection() {
  if (!HasSelection()) return;
  // The selected children are cut out of the row and written, then the row comes back
  // as it was through its undo step.
  PushUndo();
  QString markup;
  for (const auto& node : caretRow_->ExtractRange(caretIndex_, anchorIndex_)) markup += node->WriteMarkup();
  // Undo installs another document and finds the row again by its path, so caretRow_ is a
  // different object from here on, with the selection restored. It also emits OnChanged, although
  // the formula ends up the same.
  Undo();
  QGuiApplication::clipboard()->setText(markup);
}

void TQXEqEditor::CutSelection() {
  if (!HasSelection()) return;
  CopySelection();
  // The step taken by CopySelection was used up by its own Undo, so the deletion needs a new one.
  // The selection it deletes is the restored one.
  PushUndo();
  DeleteAtCaret(false);
}

void TQXEqEditor::PasteText(const QString& text) {
  if (text.isEmpty()) return;
  // The text is read into a separate document, so a parse error leaves the formula untouched. The
  // settings are copied first because the reading depends on them.
  TQXEqDocument read;
  read.CopySettings(*document_);
  try {
    read.SetMarkup(text);
  } catch (const std::exception&) {
    read.Clear();  // not formula markup: typed as it stands below
  }
  if (read.Count() == 0) {
    // Closes the current run, so pasted text does not join the undo step of what was typed before.
    EndTyping();
    TypeText(text);
    return;
  }
  // Put in as typing puts text in: into the caret's row, one undo step with the
  // deletion of the selection.
  const int length = read.CaretCount();
  TQXEqNodeList nodes = read.ExtractRange(0, length);
  if (nodes.empty()) return;
  EndTyping();
  PushUndo();
  if (HasSelection()) DeleteAtCaret(false);
  TQXEqRow* row = caretRow_;
  const int at = caretIndex_;
  row->InsertNodes(std::move(nodes), at);
  // The caret goes behind the pasted part: from position 3 with 4 caret places it moves to 7, or
  // to the row's end if that comes first.
  caretIndex_ = anchorIndex_ = std::min(at + length, row->CaretCount());
  // On refusal the paste, including the deleted selection, has been undone and the signals were
  // sent by Undo.
  if (RefuseTooDeep()) return;
  AdjustSize();
  UpdateCaret();
  update();
  emit OnChanged();
}

void TQXEqEditor::TypeText(const QString& text) {
  // Each character acts as if typed: in "x^2" the "^" runs the superscript command, and "2" goes
  // wherever that command left the caret.
  for (QChar ch : text) KeyPress(ch);
  update();
  AdjustSize();
}

// Deletes the selection, or one caret place when there is none. It takes no undo step; callers see
// to that first.
void TQXEqEditor::DeleteAtCaret(bool backward) {
  if (caretIndex_ >= 0) {
    const bool hadSelection = HasSelection();
    const int oldCaret = caretIndex_;
    const int oldAnchor = anchorIndex_;
    // Backspace is a step back followed by a forward deletion: from 3 both indexes become 2, and
    // what follows 2 is deleted. From 0 they become -1, and the row decides what that means.
    if (backward && !hadSelection) anchorIndex_ = --caretIndex_;
    TQXEqCaretEvent deletion(TQXEqCaretEvent::kDelete, caretRow_, anchorIndex_, caretIndex_);
    caretRow_->DeleteRange(deletion);
    // Without a result row the deletion did not happen, so the step back is reversed.
    if (!deletion.Row) {
      caretIndex_ = oldCaret;
      anchorIndex_ = oldAnchor;
    } else {
      caretRow_ = deletion.Row;
      // With Extend set the row returns a range, which stays as the selection instead of being
      // collapsed.
      if (deletion.Extend) {
        anchorIndex_ = std::max(deletion.Anchor, 0);
        caretIndex_ = std::max(deletion.Position, 0);
        AdjustSize();
        update();
        UpdateCaret();
      } else {
        // A deleted range leaves the caret at the returned anchor, a single deletion at the
        // returned position; a negative value becomes 0.
        caretIndex_ = std::max(hadSelection ? deletion.Anchor : deletion.Position, 0);
        AdjustSize();
        CollapseSelection();
      }
    }
  }
  emit OnChanged();
}

// --- construct commands ----------------------------------------------------------

void TQXEqEditor::InsertNodes(TQXEqNodeList nodes, int caretNode) {
  if (caretNode < 0 || caretNode >= static_cast<int>(nodes.size())) return;
  // Taken before the list is moved. Moving the owning pointers does not move the nodes, so this
  // stays valid.
  TQXEqNode* home = nodes[static_cast<size_t>(caretNode)].get();
  PushUndo();
  auto* boxParent = dynamic_cast<TQXEqRow*>(caretRow_->Parent());
  if (caretRow_->HasMargin() && boxParent) {
    // The caret leaves an inserted box; the new nodes take its place.
    TQXEqRow* box = caretRow_;
    // The caret moves to the parent's slot for the box before the box is removed, so caretRow_ is
    // not left pointing at a removed row. The box stays if the first new node is itself a box with
    // a margin.
    caretRow_ = boxParent;
    caretIndex_ = anchorIndex_ = boxParent->SlotOf(boxParent->IndexOf(box));
    auto* first = dynamic_cast<TQXEqRow*>(nodes.front().get());
    if (!(first && first->HasMargin())) boxParent->Remove(box);
  }
  if (HasSelection()) {
    // The row receives the selected range along with the new nodes and returns the node where the
    // caret belongs.
    home = caretRow_->ReplaceRange(std::move(nodes), caretNode, caretIndex_, anchorIndex_);
  } else {
    caretRow_->InsertNodes(std::move(nodes), caretIndex_);
  }
  // The node chooses the row and index for the caret; the anchor follows in CollapseSelection.
  home->CaretHome(caretRow_, caretIndex_);
  if (RefuseTooDeep()) return;
  AdjustSize();
  CollapseSelection();
  emit OnChanged();
}

// Stops empty scripts from stacking: a second "^" in a still empty superscript box is refused,
// while "_" there is allowed. A row with content accepts both, and so does a top row, whose parent
// is null.
bool TQXEqEditor::CanInsertScript(bool superscript) const {
  if (caretRow_->Count() > 0) return true;
  TQXEqList* parent = caretRow_->Parent();
  const bool inScript = superscript ? dynamic_cast<TQXEqSuperScript*>(parent) != nullptr
                                    : dynamic_cast<TQXEqSubScript*>(parent) != nullptr;
  return !inScript;
}

void TQXEqEditor::RunCommand(TQXEqCommand command, const TQXEqCommandArgs& args) {
  const TQXEqInsertCommand& entry = InsertCommand(command);
  // The script guards apply outside authoring mode only.
  if ((entry.flags & TQXEqInsertCommand::kSuperscriptGuard) && !document_->Authoring() && !CanInsertScript(true)) {
    return;
  }
  if ((entry.flags & TQXEqInsertCommand::kSubscriptGuard) && !document_->Authoring() && !CanInsertScript(false)) {
    return;
  }
  TQXEqNodeList nodes = entry.make(args);
  int caretNode = entry.caretNode;
  if (entry.flags & TQXEqInsertCommand::kSpaceAfterText) {
    // The left end of the selection counts, since that is where the new nodes will start.
    const int from = std::min(caretIndex_, anchorIndex_);
    if (from > 0 && dynamic_cast<TQXEqText*>(caretRow_->NodeBeforeCaret(from))) {
      nodes.insert(nodes.begin(), std::make_unique<TQXEqOp>(1));
      // The extra node in front shifts the list, so a caret node of 0 becomes 1.
      ++caretNode;
    }
  }
  InsertNodes(std::move(nodes), caretNode);
  if (entry.flags & TQXEqInsertCommand::kRefreshFonts) {
    document_->Invalidate();
    update();
    AdjustSize();
    UpdateCaret();
  }
}

// Relies on the caller having pushed the undo step of this insertion last: Undo takes back the top
// step. After true the caller must return at once, as the document and its rows have been
// replaced.
bool TQXEqEditor::RefuseTooDeep() {
  refusal_.clear();
  // Only an insertion nests deeper; it is rare beside typing, and its undo step has
  // written the whole markup just before.
  if (TQXEqParser::Nesting(document_->WriteMarkup()) <= TQXEqParser::kMaxNesting) return false;
  // Undo comes before the message, so the hint appears at the restored caret.
  Undo();
  Refuse(TQXEqParser::ErrorMessage(TQXEqParser::kErrNestedTooDeeply) +
         QStringLiteral(": a formula holds at most %1 levels of parts inside parts.").arg(TQXEqParser::kMaxNesting));
  return true;
}

void TQXEqEditor::Refuse(const QString& why) {
  refusal_ = why;
  // A hidden editor shows no hint but keeps the text. The hint sits at the bottom of the caret
  // bar, or at its top when the bar is hidden.
  if (isVisible()) ui::showPlainHint(mapToGlobal(caretPos_ + QPoint(0, std::max(caretHeight_, 0))), refusal_, this);
}

// --- undo ------------------------------------------------------------------------

namespace {

// Collects indexes from the node upwards and then reverses them: a row that is child 0 of the
// document's child 2 gives 0, 2 and so {2, 0}. The document itself gives an empty path.
std::vector<int> PathTo(const TQXEqNode* node) {
  std::vector<int> path;
  for (; node->Parent(); node = node->Parent()) path.push_back(node->Parent()->IndexOf(node));
  std::reverse(path.begin(), path.end());
  return path;
}

// Follows such a path down from the document. Null means that the tree has no such child or that
// the path ends at something other than a row.
TQXEqRow* RowAt(TQXEqDocument& document, const std::vector<int>& path) {
  TQXEqNode* node = &document;
  for (const int index : path) {
    auto* list = dynamic_cast<TQXEqList*>(node);
    if (!list || index < 0 || index >= list->Count()) return nullptr;
    node = list->Items(index);
  }
  return dynamic_cast<TQXEqRow*>(node);
}

// The same nodes in the same places, with the same text and fonts.
bool SameTree(const TQXEqNode& a, const TQXEqNode& b) {
  if (typeid(a) != typeid(b) || !(a.GetFont() == b.GetFont())) return false;
  const auto* listA = dynamic_cast<const TQXEqList*>(&a);
  // Nodes without children are compared by the markup they write. The casts further down are valid
  // because the types were found equal above.
  if (!listA) return a.WriteMarkup() == b.WriteMarkup();
  const auto& listB = static_cast<const TQXEqList&>(b);
  if (listA->Count() != listB.Count()) return false;
  if (const auto* rowA = dynamic_cast<const TQXEqRow*>(&a);
      rowA && rowA->MarginPercent != static_cast<const TQXEqRow&>(b).MarginPercent)
    return false;
  for (int i = 0; i < listA->Count(); ++i)
    if (!SameTree(*listA->Items(i), *listB.Items(i))) return false;
  return true;
}

// Measures the document, which tidies its rows, without making the controls of its input
// boxes: they ask again once the document is an editor's. False when it cannot be measured.
bool Tidy(TQXEqDocument& document) {
  auto createControl = std::exchange(document.OnCreateControl, nullptr);
  // A failed measurement is caught so that the callback is put back in either case.
  bool measured = true;
  try {
    document.GetMetrics();
  } catch (const std::exception&) {
    measured = false;
  }
  document.OnCreateControl = std::move(createControl);
  for (int i = 0; i < document.ObjectCount(); ++i) document.Objects(i)->RetryControl();
  return measured;
}

}  // namespace

std::unique_ptr<TQXEqDocument> TQXEqEditor::ReadBack(const QString& markup) const {
  auto document = std::make_unique<TQXEqDocument>();
  document->CopySettings(*document_);
  // SameTree compares fonts, so the document must carry the editor's font before the markup is
  // read.
  document->SetFont(font_);
  try {
    document->SetMarkup(markup);
  } catch (const std::exception&) {
    return nullptr;
  }
  return document;
}

// The markup takes far less room than a copy of the tree: it is kept when it reads
// back as the very tree the document holds.
std::unique_ptr<TQXEqUndo> TQXEqEditor::Snapshot(bool typing) const {
  auto undo = std::make_unique<TQXEqUndo>();
  undo->CaretIndex = caretIndex_;
  undo->AnchorIndex = anchorIndex_;
  undo->Typing = typing;
  undo->RowPath = PathTo(caretRow_);
  const QString markup = document_->WriteMarkup();
  const std::unique_ptr<TQXEqDocument> readBack = ReadBack(markup);
  // Three attempts, cheapest first: the markup as it reads back, the markup after tidying, and a
  // deep copy if neither matches.
  bool same = readBack && SameTree(*readBack, *document_);
  if (readBack && !same) {
    // Tells Undo to tidy the restored document as well; without that the child indexes in RowPath
    // could lead elsewhere.
    undo->MarkupTidied = true;
    same = Tidy(*readBack) && SameTree(*readBack, *document_);
  }
  if (same) {
    undo->Markup = markup;
  } else {
    std::unique_ptr<TQXEqNode> copy = document_->Clone();
    undo->Document.reset(static_cast<TQXEqDocument*>(copy.release()));
  }
  // Checked while the formula is still unchanged, so an unusable step fails before the edit and
  // not at undo. Without a copy, the comparison succeeded, so readBack is not null here.
  if (!RowAt(undo->Document ? *undo->Document : *readBack, undo->RowPath))
    throw KrvError("Undo snapshot lost the caret row.");
  return undo;
}

void TQXEqEditor::PushUndo() {
  undoStack_.push_back(Snapshot(false));
  emit OnUndoChanged();
}

void TQXEqEditor::PushTypingUndo() {
  // Typing "abc" takes one snapshot, before "a"; the next two characters find the open run and add
  // none, so one Undo removes all three.
  if (!undoStack_.empty() && undoStack_.back()->Typing) return;
  undoStack_.push_back(Snapshot(true));
  emit OnUndoChanged();
}

void TQXEqEditor::EndTyping() {
  // The step itself stays; clearing the flag makes the next typed character start a new one.
  if (!undoStack_.empty()) undoStack_.back()->Typing = false;
}

// Restores the top step by replacing the whole document. The state being left is not kept, so
// there is no redo.
void TQXEqEditor::Undo() {
  if (undoStack_.empty()) return;
  std::unique_ptr<TQXEqUndo> undo = std::move(undoStack_.back());
  undoStack_.pop_back();
  std::unique_ptr<TQXEqDocument> restored = undo->Document ? std::move(undo->Document) : ReadBack(undo->Markup);
  if (!restored) throw KrvError("The formula of the undo step does not read back.");
  // Its rows tidied as they were when the step was taken, the caret's path leads home.
  if (undo->MarkupTidied) Tidy(*restored);
  TQXEqRow* row = RowAt(*restored, undo->RowPath);
  // The old document is kept for a while, as its settings are still to be copied.
  std::unique_ptr<TQXEqDocument> outgoing = std::move(document_);
  document_ = std::move(restored);
  // The copy holds only the tree and a few settings: it takes every setting and
  // callback the outgoing document had.
  document_->CopySettings(*outgoing);
  WireDocument();
  // The markup read under settings changed since leaves the caret where it can.
  caretRow_ = row ? row : document_.get();
  caretIndex_ = row ? undo->CaretIndex : 0;
  anchorIndex_ = row ? undo->AnchorIndex : 0;
  // Freed only after caretRow_ has moved to the restored tree, since it pointed into this one
  // until then.
  outgoing.reset();
  AdjustSize();
  UpdateCaret();
  emit OnUndoChanged();
  emit OnChanged();
  update();
}

}  // namespace krv
