#pragma once

#include <memory>
#include <unordered_map>

#include "platform/richtext/doc_editor.h"
#include "platform/richtext/rich_view.h"

namespace krv::rt {

// An editable rich view: caret and selection by keys and mouse, typing, deletion,
// paragraphs, inserted items, styles, clipboard, find and undo. The editing itself
// is the view's DocEditor; this adds the keys, the mouse, painting and the clipboard.
class RichEdit : public RichView {
  Q_OBJECT

 public:
  explicit RichEdit(QWidget* parent = nullptr);
  ~RichEdit() override;

  DocEditor& editor() { return editor_; }
  // Call after the document was changed from outside (loaded): tidies it and
  // empties the undo lists, whose steps no longer fit it.
  void documentChanged();
  // Deletes every item, and the undo lists.
  void clear();

  ItemSelection selection() const { return editor_.selection(); }
  void setSelection(const ItemPos& start, const ItemPos& end) { editor_.setSelection(start, end); }
  void selectItem(const Item* item) { editor_.selectItem(item); }
  void selectAll() { editor_.selectAll(); }
  bool hasSelection() const { return editor_.hasSelection(); }
  QString selectedText() const { return editor_.selectedText(); }
  std::vector<Item*> selectedItems() const { return editor_.selectedItems(); }
  Item* currentItem() const { return editor_.currentItem(); }
  int currentTextStyle() const { return editor_.currentTextStyle(); }
  bool isModified() const { return editor_.isModified(); }
  void setModified(bool modified) { editor_.setModified(modified); }
  bool isReadOnly() const { return editor_.isReadOnly(); }
  void setReadOnly(bool readOnly);
  bool isPasting() const { return editor_.isPasting(); }

  bool insertItem(std::unique_ptr<Item> item) { return editor_.insertItem(std::move(item)); }
  bool insertText(const QString& text) { return editor_.insertText(text); }
  bool applyTextStyle(int styleNo) { return editor_.applyTextStyle(styleNo); }
  bool applyStyleConversion(int userData) { return editor_.applyStyleConversion(userData); }
  bool applyParaStyle(int paraNo) { return editor_.applyParaStyle(paraNo); }
  bool applyParaConversion(int userData) { return editor_.applyParaConversion(userData); }
  bool setItemTextStyle(Item* item, int styleNo) { return editor_.setItemTextStyle(item, styleNo); }
  bool find(const QString& text, const FindOptions& options);

  bool canUndo() const { return editor_.canUndo(); }
  bool canRedo() const { return editor_.canRedo(); }
  void undo() { editor_.undo(); }
  void redo() { editor_.redo(); }
  void clearUndo() { editor_.clearUndo(); }

  void cut();
  void copy();
  void paste();
  // Pastes the clipboard's plain text.
  void pasteAsText();

  // The place under a point in document coordinates (margins included). Strict: only
  // a point on an item answers, else the item is nullptr; otherwise the nearest place.
  using RichView::hitTest;
  ItemPos hitTest(QPoint documentPoint, bool strict);
  // The caret's line, one pixel wide, in document coordinates.
  QRect caretRect();
  void ensureCaretVisible();

 signals:
  void undoChanged();
  void selectionChanged();
  void controlAction(QWidget* widget, krv::rt::ControlAction action);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void decoratePaint(PaintEnv& env) override;
  void paintOverlay(QPainter& painter, QPoint origin) override;

 private:
  DocPos docPosAt(QPoint viewportPoint);
  bool handleShortcut(QKeyEvent* event);
  bool handleMovement(QKeyEvent* event);
  void moveVertically(int dy, bool extend);
  int textX(const TextItem& text, int from, int to);

  DocEditor editor_;
  std::unordered_map<const Item*, std::pair<int, int>> selectionSpans_;
  bool dragging_ = false;
  int wantedX_ = -1;  // the column kept while moving up and down
};

}  // namespace krv::rt
