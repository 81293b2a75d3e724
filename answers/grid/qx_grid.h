#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/canvas/canvas_style.h"

namespace krv {

class Canvas;
class TQXInplaceEdit;

// Grid options, as a set of flags.
enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goRowMoving = 1u << 8,
  goColMoving = 1u << 9,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;
constexpr TGridOptions kDefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

// States handed to DrawCell.
enum TGridDrawState : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };

enum class TEditStyle { Simple, Ellipsis, PickList };

struct TGridCoord {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

// Pixels by which the in-place editor stays inside its cell.
struct TEditorInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A grid of columns and rows drawn by its subclass, with a current cell, an in-place
// editor and keyboard navigation. Cells may span several columns to the right
// (`ColSpan`); covered cells are neither drawn, hit nor made current. The grid never
// scrolls: cells past the client area are clipped. Every rectangle and point is in
// widget coordinates (the frame of a draw grid lies inside the widget).
class TQXCustomGrid : public QWidget {
 public:
  explicit TQXCustomGrid(QWidget* parent = nullptr);
  ~TQXCustomGrid() override;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  // A count below 1 counts as 1; "Grid too large for operation" past the limit.
  void SetColCount(int count);
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  // "Fixed column count must be less than column count" and the row twin when too many.
  void SetFixedCols(int count);
  void SetFixedRows(int count);
  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Sets every column (row) to the new default.
  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);
  // "Grid index out of range" for an index outside the counts.
  int ColWidths(int col) const;
  int RowHeights(int row) const;
  void SetColWidths(int col, int width);
  void SetRowHeights(int row, int height);
  bool TabStops(int col) const;
  void SetTabStops(int col, bool stop);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int width);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(const QColor& color);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }
  // The face, size and colour the cells are drawn in.
  const CanvasFont& GridFont() const { return font_; }
  void SetGridFont(const CanvasFont& font);

  int Col() const { return current_.X; }
  int Row() const { return current_.Y; }
  void SetCol(int col);
  void SetRow(int row);
  TGridRect Selection() const;
  // (-1, -1, -1, -1) leaves no current cell.
  void SetSelection(const TGridRect& selection);
  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool on);
  TQXInplaceEdit* InplaceEditor() const { return inplaceEdit_; }
  int InplaceCol() const { return inplaceCol_; }
  int InplaceRow() const { return inplaceRow_; }

  // Columns the cell covers to the right; values below 1 count as 1.
  int EffectiveColSpan(int col, int row) const;
  // The first cell of the span that covers the cell.
  TGridCoord CellOrigin(TGridCoord cell) const;
  // The visible box of the whole span starting at the cell; empty when not visible.
  QRect CellRect(int col, int row) const;
  // The span-aware hit test; (-1, -1) outside the cells.
  void MouseToCell(int x, int y, int& col, int& row) const;
  TGridCoord MouseCoord(int x, int y) const;
  void InvalidateCell(int col, int row);

  virtual void ShowEditor();
  // Editor mode off; the editor's text goes to SetEditText and the editor hides. With
  // force the editor window hides even when it is not visible (the grid not showing).
  void HideEditor(bool force);
  // Removes a column or row; "Grid index out of range", "Too many rows or columns
  // deleted" when only fixed ones would remain.
  virtual void DeleteColumn(int col);
  virtual void DeleteRow(int row);

  // The key handling of the grid; the editor and the drop-down list pass keys here.
  // Sets key to 0 when the key was used.
  virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
  virtual void KeyPress(QChar& key);

  // Hooks of the grid's events, each called when set.
  std::function<void()> OnClick;
  std::function<void()> OnEnter;
  std::function<void()> OnDoubleClick;

  // Called by the editor when its text changed or must be stored.
  void UpdateText();
  virtual QString GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const QString& value);
  virtual TEditStyle GetEditStyle(int col, int row);
  // Items of a pick-list editor standing on the cell.
  virtual QStringList GetPickListItems(int col, int row);

 protected:
  virtual TQXInplaceEdit* CreateEditor();
  virtual bool CanEditShow();
  virtual void DrawCell(Canvas& canvas, int col, int row, const QRect& rect, unsigned state) = 0;
  virtual bool SelectCell(int col, int row);
  virtual int ColSpan(int col, int row) const;
  virtual void GetEditorInsets(int col, int row, TEditorInsets& insets) const;
  virtual void EditorPlaced();
  virtual bool FindNextTabCell(bool backward, int& col, int& row);
  virtual bool CanEditAcceptKey(QChar key) const;
  virtual void Click();
  virtual void DoEnter();

  void SetEditorModeFlag(bool on) { editorMode_ = on; }
  // The cell area inside the frame.
  virtual QRect CellArea() const { return rect(); }
  // Paints the cells into the canvas (origin at the widget's top left).
  void PaintCells(Canvas& canvas, const QRect& clip);
  // Makes the cell current (SelectCell may veto), updates the editor and fires Click.
  void FocusCell(int col, int row, bool moveAnchor);
  void MoveCurrent(int col, int row, bool moveAnchor, bool show);
  void UpdateEdit();
  void HideEdit();
  void HideEditWindow(bool force);
  int ColumnLeft(int col) const;
  int RowTop(int row) const;

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class TQXInplaceEdit;
  void NoteFocusIn();
  void NoteFocusOut(Qt::FocusReason reason);
  TGridCoord TabTarget(bool backward) const;
  int VisibleRowCount() const;
  void CheckCol(int col) const;
  void CheckRow(int row) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<bool> tabStops_;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int gridLineWidth_ = 1;
  TGridOptions options_ = kDefaultGridOptions;
  QColor color_ = Qt::white;
  QColor fixedColor_ = QColor(240, 240, 240);
  bool defaultDrawing_ = true;
  CanvasFont font_;
  TGridCoord current_{1, 1};
  TGridCoord anchor_{1, 1};
  bool editorMode_ = false;
  TQXInplaceEdit* inplaceEdit_ = nullptr;  // a child widget
  int inplaceCol_ = -1;
  int inplaceRow_ = -1;
  bool focusInside_ = false;
  // Set while the hiding editor hands the focus back: the grid then does not show it again.
  bool focusFromEditor_ = false;
  // Set while a typed key goes on to the editor; an editor that refuses it (a pick list)
  // hands it back, and it stops there.
  bool keyToEditor_ = false;
};

// Adds the frame in the non-client area (BorderWidth pixels in BorderColor on every
// side) and hands drawing to the OnDrawCell event.
class TQXCustomDrawGrid : public TQXCustomGrid {
 public:
  explicit TQXCustomDrawGrid(QWidget* parent = nullptr);

  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  QColor BorderColor() const { return borderColor_; }
  void SetBorderColor(const QColor& color);

  std::function<void(Canvas&, int, int, const QRect&, unsigned)> OnDrawCell;
  std::function<bool(int, int)> OnSelectCell;
  std::function<QString(int, int)> OnGetEditText;
  std::function<void(int, int, const QString&)> OnSetEditText;

  QString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const QString& value) override;

 protected:
  void DrawCell(Canvas& canvas, int col, int row, const QRect& rect, unsigned state) override;
  bool SelectCell(int col, int row) override;
  QRect CellArea() const override { return contentsRect(); }
  void paintEvent(QPaintEvent* event) override;

 private:
  int borderWidth_ = 0;
  QColor borderColor_ = Qt::black;
};

class TQXDrawGrid : public TQXCustomDrawGrid {
 public:
  using TQXCustomDrawGrid::TQXCustomDrawGrid;
};

}  // namespace krv
