#pragma once

#include <QPointer>

#include "answers/accounting_table.h"
#include "answers/grid/inplace_edit.h"
#include "answers/grid/qx_grid.h"
#include "platform/richtext/findable_control.h"

class QMenu;
class QAction;

namespace krv {

class TKRVAccountingGrid;
struct TNumberMask;

// The in-place editor of the accounting grid: a flat editor with a one-pixel frame,
// right-aligned for numbers (a typed "-" shows as an en dash) and a read-only pick
// list for list cells.
class TKRVAccountingInPlaceEdit : public TQXInplaceEditList {
 public:
  explicit TKRVAccountingInPlaceEdit(TKRVAccountingGrid& grid);

  QColor FrameColor = Qt::black;
  Qt::Alignment Alignment() const { return alignment(); }
  void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }

 protected:
  bool DoDropDownKeys(QKeyEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TKRVAccountingGrid& grid_;
};

// The live control of an accounting table: lays the table out (column widths in
// widths of "m", rows fitted to their content), draws every cell, frames the input
// cells, edits them in place, moves between them with Tab and the arrows, marks wrong
// answers after the check and exports the table as CSV. One class serves the answer
// control, the output display (correct answers) and the response display.
class TKRVAccountingGrid : public TQXDrawGrid, public TKRVAccountingGridAccess, public rt::FindableControl {
 public:
  explicit TKRVAccountingGrid(QWidget* parent = nullptr);
  ~TKRVAccountingGrid() override;

  TKRVAccountingTable* Table() const { return table_; }
  // Binds the table and rebuilds the grid from it.
  void SetTable(TKRVAccountingTable* table);
  void Rebuild();

  int PadLeft = 3;
  int PadRight = 2;
  int IndentStep = 10;
  int MinRowHeight = 10;
  int PadTop = 2;
  int PadBottom = 2;
  int InputInset = 2;
  QColor InputColor = Qt::white;
  QColor BackColor = Qt::white;
  int HintCol = -1;
  int HintRow = -1;
  bool IsOutput = false;
  bool IsResponse = false;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // The hint shown on hover; hints show only while ShowHint is on.
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& hint) { hint_ = hint; }
  bool ShowHint = true;
  QMenu* Menu() const { return menu_; }

  TKRVAccountingCell* CellAt(int col, int row) const;
  // The cell's text as shown (the currency symbol in front), for the CSV export.
  QString GetCellText(int col, int row);
  // Makes the cell current, updating the editor and firing the click event, unless it
  // is already current.
  void FocusCell(int col, int row);
  // The Save Table command: asks for a file and writes the CSV there.
  void SaveTableAs();
  // Writes the table as CSV; a write error raises.
  void SaveCsv(const QString& fileName);
  // Enables the menu's commands for the editor's state and the clipboard.
  void UpdateMenu();
  // The first input cell, rows top to bottom, each row by spans; (-1, -1) when none.
  TGridCoord FirstInputCell() const;

  // TKRVAccountingGridAccess
  bool ShowsTable(const TKRVAccountingTable& table) const override { return table_ == &table; }
  bool EditorHasText() const override;
  void CloseEditor() override;
  void MoveToCell(int col, int row) override;

  // rt::FindableControl: every cell's text as shown, row by row; the cell of a match is
  // framed until Find shows another (-1: none).
  QStringList FindableTexts() override;
  void ShowFound(int index) override;

  QString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const QString& value) override;
  TEditStyle GetEditStyle(int col, int row) override;
  QStringList GetPickListItems(int col, int row) override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;

 protected:
  TQXInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  void DrawCell(Canvas& canvas, int col, int row, const QRect& rect, unsigned state) override;
  bool SelectCell(int col, int row) override;
  int ColSpan(int col, int row) const override;
  void GetEditorInsets(int col, int row, TEditorInsets& insets) const override;
  void EditorPlaced() override;
  bool FindNextTabCell(bool backward, int& col, int& row) override;
  void DoEnter() override;

  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class TKRVAccountingInPlaceEdit;
  struct CellText;
  CellText ComputeCellText(TKRVAccountingCell& cell, bool forDrawing);
  void DrawCellContent(Canvas& canvas, TKRVAccountingCell& cell, const QRect& rect);
  void RecalcRowHeight(int row);
  void AdjustSize();
  bool Answered(const TKRVAccountingCell& cell) const;
  bool Authoring() const;
  void UpdateHintAt(const QPoint& pos);
  void MakeMenu();

  TKRVAccountingTable* table_ = nullptr;
  bool rebuilding_ = false;
  bool autoSize_ = true;
  QString hint_;
  TGridCoord found_{-1, -1};  // the cell Find framed
  QMenu* menu_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* delete_ = nullptr;
};

// The CSV field of a cell text: quoted, with its quotes doubled, when it holds a comma,
// a double quote, CR or LF.
QString CsvField(const QString& text);

}  // namespace krv
