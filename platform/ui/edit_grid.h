#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>

#include "platform/ui/expression_field.h"

namespace krv::ui {

class EditGridModel;
class EditGridDelegate;

// What a column's cells hold and how they are edited.
enum class GridCellKind {
  Text,      // typed text
  List,      // a drop-down list of fixed items, no typing
  Combo,     // typed text with a drop-down list of suggestions
  Button,    // a push button; a click raises ButtonClicked
  Picture,   // a picture drawn centred; a click raises PictureClicked
  ReadOnly,  // text shown, never edited
};

struct GridColumn {
  GridColumn() = default;
  GridColumn(QString heading, int width, GridCellKind kind = GridCellKind::Text,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QStringList items = {})
      : heading(std::move(heading)), width(width), kind(kind), alignment(alignment), items(std::move(items)) {}

  QString heading;
  int width = 100;
  GridCellKind kind = GridCellKind::Text;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QStringList items;      // List and Combo
  QString buttonCaption;  // Button
  bool bold = false;      // text drawn bold
  bool ellipsis = false;  // a small "..." button at the right of each data cell raises ButtonClicked
};

// The editable grid of the builder's dialogs: rows of cells edited in place, with an
// empty insert row at the bottom that becomes a data row once something is typed into
// it. Odd data rows are pale yellow, rows grow to their word-wrapped text, several rows
// can be selected and, when asked, dragged to another place. Leaving a cell passes its
// text through the end-of-edit check, which can keep the cell in edit. Its current
// cell is an expression field for the builder's expression menu.
class EditGrid : public QTableView, public ExpressionField {
  Q_OBJECT

 public:
  explicit EditGrid(QWidget* parent = nullptr);
  ~EditGrid() override;

  // The colour of odd data rows (the first, third...).
  static QColor AlternateRowColor();
  // Where a cell of an ellipsis column draws its button.
  static QRect EllipsisRect(const QRect& cell);

  void SetColumns(const QList<GridColumn>& columns);
  int ColumnCount() const;
  const GridColumn& Column(int column) const;
  // Replaces a list column's items; the cells keep their texts.
  void SetListItems(int column, const QStringList& items);
  // The empty row at the bottom (on by default).
  void SetInsertRow(bool on);
  bool HasInsertRow() const;
  void SetRowDragging(bool on);

  // Data rows, without the insert row.
  int RowCount() const;
  bool IsInsertRow(int row) const;
  void ClearRows();
  // Puts an empty data row at `row` (clamped), raises RowInserted and returns its index.
  int InsertRow(int row);
  void DeleteRow(int row);
  // The data rows that have a selected cell, from the first.
  QList<int> SelectedRows() const;
  void DeleteSelectedRows();
  void MoveRow(int from, int to);

  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);
  // Marks the cell as refused, `fault` its hint; an empty fault clears the mark. The mark
  // moves with its row.
  void SetCellFault(int row, int column, const QString& fault);
  QString CellFault(int row, int column) const;
  static QColor FaultColor();
  void SetCellPicture(int row, int column, const QPixmap& picture);
  bool HasCellPicture(int row, int column) const;

  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrentCell(int row, int column);

  // Editing in place.
  bool IsEditing() const;
  // Opens the current cell's editor (a list cell's list drops down).
  void StartEdit();
  // The text in the open editor (empty when none is open).
  QString EditorText() const;
  // The open editor's line (a combo's edit line); null when none is open.
  QLineEdit* InplaceLine() const { return EditorLine(); }
  // Types into the open editor, replacing its text (a list editor picks the item).
  void SetEditorText(const QString& text);
  // Called with a cell's new text before it is written: false keeps the cell in edit.
  // The check reports to the user itself.
  using EndEditCheck = std::function<bool(int row, int column, const QString& text)>;
  void SetEndEditCheck(EndEditCheck check);
  // True when the open edit (if any) would pass the end-of-edit check.
  bool CanEndEdit();
  // Writes and closes the open editor; false, with the editor still open, when the
  // check refuses. True when nothing was being edited.
  bool EndEdit();
  // Ends the edit and settles the current row (an insert row typed into is a data row
  // by then). False when the edit could not end.
  bool PostRow();

  // ExpressionField: the current cell.
  QWidget* fieldWidget() override { return this; }
  bool dropDownOpen() const override;
  bool hasSelectedText() const override;
  QString fieldText() const override;
  void insertText(const QString& text) override;
  void cut() override;
  void copy() override;
  void paste() override;
  void deleteSelection() override;
  void selectAll() override;
  // An open cell editor takes the focus back (another window had it): its edit goes on.
  void focusField() override;

 signals:
  void RowInserted(int row);
  void RowDeleted(int row);
  void RowMoved(int from, int to);
  void ButtonClicked(int row, int column);
  void PictureClicked(int row, int column);
  // A key released over the grid (not inside an editor).
  void KeyReleased(int key);

 protected:
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class EditGridModel;
  friend class EditGridDelegate;
  void EditorOpened(QWidget* editor, const QModelIndex& index);
  int TurnInsertRowIntoDataRow();
  // The next cell that takes typing in reading order (step 1) or the one before (-1),
  // wrapping round; `from` when there is none.
  QModelIndex NextTypingCell(const QModelIndex& from, int step) const;
  // A visible column whose cells are typed into (not picked from a list).
  bool TakesTypedText(int column) const;
  // Posts the edit of the current cell and moves to the same cell of the row below.
  void PostAndMoveDown();
  bool PassesCheck(const QModelIndex& index, const QString& text);
  void UpdateRowHeight(int row);
  void UpdateAllRowHeights();
  void UpdateHeaderHeight();
  int MinimumRowHeight() const;
  void SectionMoved(int logical, int oldVisual, int newVisual);
  QLineEdit* EditorLine() const;

  EditGridModel* model_;
  EditGridDelegate* delegate_;
  EndEditCheck check_;
  QPointer<QWidget> editor_;
  QPersistentModelIndex editIndex_;
  bool checking_ = false;
  bool vetoed_ = false;
  // Enter goes on in the next row at the column where the author began this row before
  // moving along it by Tab (when that column is typed into): a row filled cell by cell
  // is followed by the next row's first cell, a column filled downwards goes on down.
  int enterColumn_ = 0;
  bool tabbing_ = false;  // the current cell is moving by Tab or Shift+Tab
};

}  // namespace krv::ui
