#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/richtext/doc_editor.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/table_edit.h"

namespace krv::rt {

struct CellFormat;
struct TableCell;
struct TableFormat;

// The table cell the caret is in.
struct CellPlace {
  TableItem* table = nullptr;  // nullptr: the caret is in the document itself
  TableCell* cell = nullptr;
  int row = 0;  // grid place of the cell
  int col = 0;
};

// An editable rich view: caret and selection by keys and mouse, typing, deletion,
// paragraphs, inserted items, styles, clipboard, find and undo. The editing itself
// is the view's DocEditor; this adds the keys, the mouse, painting and the clipboard.
// The caret may be in a table cell: each cell being edited is a level of its own with
// an editor on the cell's text, and the innermost level takes the editing commands.
// All levels share one undo list.
class RichEdit : public RichView {
  Q_OBJECT

 public:
  explicit RichEdit(QWidget* parent = nullptr);
  ~RichEdit() override;

  // The editor of the whole document.
  DocEditor& editor() { return editor_; }
  // The editor of the level the caret is in (a cell's, or the document's).
  DocEditor& innermostEditor();
  // The cell the caret is in; a null table at the top level.
  CellPlace currentCell();
  // Number of cells the caret is nested in (0 at the top level).
  int cellDepth() const { return static_cast<int>(levels_.size()); }
  // Puts the caret at the start of a cell of a table anywhere in the document.
  bool enterCell(TableItem* table, int row, int col);
  // Leaves every cell: the caret goes before the outermost table.
  void leaveCells();
  // Selects whole cells of the current cell's table (the range grows to whole cells).
  bool selectCells(const CellRange& range);
  std::optional<CellRange> selectedCells() const { return cellRange_; }
  // Call after the document was changed from outside (loaded): tidies it and
  // empties the undo lists, whose steps no longer fit it.
  void documentChanged();
  // documentChanged() after items were appended from `first` on to the document,
  // which was at `revisionBefore` before: what was tidy before them is not looked at again.
  void documentAppended(int first, std::uint64_t revisionBefore);
  // Deletes every item, and the undo lists.
  void clear();

  // These work at the innermost level; an item or place in a cell enters its cell.
  ItemSelection selection() const { return inner().selection(); }
  void setSelection(const ItemPos& start, const ItemPos& end);
  void selectItem(const Item* item);
  void selectAll() { innermostEditor().selectAll(); }
  bool hasSelection() const { return inner().hasSelection(); }
  QString selectedText() const { return inner().selectedText(); }
  std::vector<Item*> selectedItems() const { return inner().selectedItems(); }
  Item* currentItem() const { return inner().currentItem(); }
  int currentTextStyle() const { return inner().currentTextStyle(); }
  bool isModified() const { return editor_.isModified(); }
  void setModified(bool modified) { editor_.setModified(modified); }
  bool isReadOnly() const { return editor_.isReadOnly(); }
  // On, Tab types a tab character for the styles' tab stops (in a table cell it still
  // moves between cells) and Ctrl+Tab, Ctrl+Shift+Tab move the focus on. Off (the
  // default), Tab moves the focus.
  void setTabTyped(bool on) { tabTyped_ = on; }
  // Draws the selection as when the editor has the focus, while another window (Find)
  // works on it.
  void setSelectionShown(bool on);
  void setReadOnly(bool readOnly);
  bool isPasting() const { return inner().isPasting(); }

  // Inserts at the caret and scrolls the caret after the item into view.
  bool insertItem(std::unique_ptr<Item> item);
  bool insertText(const QString& text) { return innermostEditor().insertText(text); }
  bool applyTextStyle(int styleNo) { return innermostEditor().applyTextStyle(styleNo); }
  bool applyStyleConversion(int userData) { return innermostEditor().applyStyleConversion(userData); }
  bool applyParaStyle(int paraNo) { return innermostEditor().applyParaStyle(paraNo); }
  bool applyParaConversion(int userData) { return innermostEditor().applyParaConversion(userData); }
  bool setItemTextStyle(Item* item, int styleNo) { return innermostEditor().setItemTextStyle(item, styleNo); }
  // Selects the next match from the caret on (or before it, upwards); past the end the
  // search goes on from the top (upwards, from the bottom) and sets `wrapped`.
  bool find(const QString& text, const FindOptions& options, bool* wrapped = nullptr);
  int replaceAll(const QString& text, const QString& replacement, const FindOptions& options);

  bool canUndo() const { return editor_.canUndo(); }
  bool canRedo() const { return editor_.canRedo(); }
  void undo() { replay(false); }
  void redo() { replay(true); }
  void clearUndo() { editor_.clearUndo(); }

  // A horizontal line in a paragraph of its own, and a picture at the caret.
  bool insertBreak();
  bool insertPicture(const QImage& image);

  // Tables. Each change is one undo step; the row and column commands work on the
  // table of the current cell (and its selected cells).
  bool insertTable(int rows, int columns, int borderWidth, int cellBorderWidth);
  bool insertRow(bool below);
  bool insertColumn(bool right);
  bool deleteRows();
  bool deleteColumns();
  bool deleteTable();
  bool mergeCells();
  bool splitCells();
  bool selectTable();
  // The table's format and, when given, the format of the current cells, as one step.
  bool setTableFormat(const TableFormat& format, const CellFormat* cells = nullptr);
  bool setCellFormat(const CellFormat& format);
  // Dotted lines along the cells of tables drawn without borders (only in editors).
  void setShowGridLines(bool show);
  bool showGridLines() const { return showGridLines_; }

  void cut();
  void copy();
  void paste();
  // Pastes the clipboard's plain text.
  void pasteAsText();

  // The place under a point in document coordinates (margins included), in the
  // innermost cell there. Strict: only a point on an item answers, else the item is
  // nullptr (a point on a table between its cells gives the table); otherwise the
  // nearest place.
  using RichView::hitTest;
  ItemPos hitTest(QPoint documentPoint, bool strict);
  // The caret's line, one pixel wide, in document coordinates (in a cell too).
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
  bool focusNextPrevChild(bool next) override;
  void decoratePaint(PaintEnv& env) override;
  void paintOverlay(QPainter& painter, QPoint origin) override;

 private:
  using CellPath = std::vector<std::pair<TableItem*, TableCell*>>;
  struct Level {
    TableItem* table = nullptr;
    TableCell* cell = nullptr;
    std::unique_ptr<DocEditor> editor;
  };
  struct DeepHit {
    CellPath path;
    ItemPos pos;
  };

  struct TextStretch;

  const DocEditor& inner() const { return levels_.empty() ? editor_ : *levels_.back().editor; }
  // The text of `doc` and of the cells of its tables and searchable controls, in
  // reading order.
  void collectStretches(RichDoc& doc, CellPath& path, std::vector<TextStretch>& out);
  // Where Find starts: the stretch and the offset in its text.
  std::pair<int, qsizetype> findStart(const std::vector<TextStretch>& stretches, const FindOptions& options,
                                      int length) const;
  // Selects the match at `at` of the stretch, or the control whose cell holds it.
  void selectFound(const TextStretch& stretch, int at, int length, bool upwards);
  // What documentChanged does, with `tidy` tidying the document.
  void documentChanged(const std::function<void()>& tidy);
  DocEditor& parentEditor();
  std::unique_ptr<DocEditor> makeCellEditor(TableCell& cell);
  // Makes `path` the levels, keeping the editors of the levels that stay.
  void setPath(const CellPath& path);
  CellPath currentPath() const;
  bool pathToDoc(const RichDoc& target, CellPath& path) const;
  bool pathToItem(const Item* item, CellPath& path, int& depth) const;
  // Drops the levels whose table or cell left the document.
  void checkLevels();
  // The layout of the innermost level and its origin in the top-level layout.
  const DocLayout& levelLayout(QPoint& origin);
  const DocLayout& layoutAtDepth(size_t depth, QPoint& origin);
  DeepHit hitDeep(QPoint documentPoint, bool strict);
  // The hit in `layout` of `doc` at `p` (in the layout's coordinates); cells entered
  // below it are added to the hit's path.
  void hitIn(const DocLayout& layout, RichDoc& doc, QPoint p, bool strict, DeepHit& hit);
  DocPos docPosAt(QPoint viewportPoint);
  void placeCaret(const DeepHit& hit, bool extend);
  bool moveToCell(int step, bool atEnd);
  bool handleShortcut(QKeyEvent* event);
  bool handleMovement(QKeyEvent* event);
  // Tab and Shift+Tab outside a table cell when they are typed; false when not.
  bool handleTypedTab(QKeyEvent* event);
  void moveVertically(int dy, bool extend);
  int textX(const TextItem& text, int from, int to);
  QRect caretIn(const DocLayout& layout, const DocEditor& editor);
  void replay(bool forward);
  // Runs a change of the current table's shape in the editor holding the table and
  // then puts the caret into the cell at (row, col) or the nearest one.
  bool changeTable(const std::function<bool(TableItem&, const RunCommand&)>& change, int row, int col);
  // Enters the cell at a grid place, clamped to the table's grid; the place entered.
  CellPlace enterCellNear(TableItem* table, int row, int col);
  CellRange currentRange();

  DocEditor editor_;
  std::vector<Level> levels_;
  // The control cell that holds Find's last match, and where in its text.
  struct FoundInControl {
    QPointer<QWidget> control;
    int cell = -1;
    qsizetype at = 0;
  };
  FoundInControl lastFound_;
  std::optional<CellRange> cellRange_;
  std::unordered_map<const Item*, std::pair<int, int>> selectionSpans_;
  bool dragging_ = false;
  bool showGridLines_ = true;
  bool tabTyped_ = false;
  bool selectionShown_ = false;
  int wantedX_ = -1;  // the column kept while moving up and down
};

}  // namespace krv::rt
