/*
 * Lays out, paints and drives a grid of cells whose content, texts and rules come from virtual
 * hooks, with one editor that is carried from cell to cell. Key and mouse handlers turn input into
 * a target cell; MoveCurrent asks SelectCell and changes current_, then UpdateEdit stores the old
 * cell's text through SetEditText and places the editor over the new cell, and Click comes last.
 * current_ and anchor_ span the selection, while inplaceCol_ and inplaceRow_ name the cell whose
 * text the editor holds, with -1 for none. TQXCustomDrawGrid adds a border and hands drawing,
 * selection and edit texts to callbacks.
 */
#include "answers/grid/qx_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>

#include "answers/grid/inplace_edit.h"
#include "document/shown_text_budget.h"
#include "document/value_generation.h"
#include "platform/canvas/canvas.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kQxGridGuard = "Grid";
// Larger grids are refused: "Grid too large for operation".
constexpr int kMaxCount = 1'000'000;

// Marked noreturn, so a check can end with this call and the code after it may rely on the index
// being in range.
[[noreturn]] void IndexError() { throw KrvError(QStringLiteral("Grid index out of range")); }

}  // namespace

TQXCustomGrid::TQXCustomGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  font_.spec = FontSpec{QStringLiteral("Arial"), 10};
  // Starts as 5 by 5. colWidths_ and tabStops_ hold one entry per column each, so whatever changes
  // the number of columns must change both.
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  tabStops_.assign(5, true);
}

TQXCustomGrid::~TQXCustomGrid() {
  // The editor reports to the grid while it goes, so it goes first.
  delete inplaceEdit_;
}

// ---- Sizes and counts ----

void TQXCustomGrid::SetColCount(int count) {
  // At least one column remains, so 0 or a negative count gives 1. Columns that stay keep their
  // widths and tab stops; new ones get the default width and a tab stop.
  count = std::max(1, count);
  if (count > kMaxCount) throw KrvError(QStringLiteral("Grid too large for operation"));
  if (count == ColCount()) return;
  colWidths_.resize(count, defaultColWidth_);
  tabStops_.resize(count, true);
  // Keeps fixedCols_ below the column count, which the clamp in KeyDown relies on. Going from 5
  // columns to 3 with 4 fixed leaves 2 fixed, and a current column of 4 becomes 2 together with
  // its anchor.
  if (fixedCols_ >= count) fixedCols_ = count - 1;
  if (current_.X >= count) current_.X = anchor_.X = count - 1;
  update();
}

void TQXCustomGrid::SetRowCount(int count) {
  count = std::max(1, count);
  if (count > kMaxCount) throw KrvError(QStringLiteral("Grid too large for operation"));
  if (count == RowCount()) return;
  rowHeights_.resize(count, defaultRowHeight_);
  if (fixedRows_ >= count) fixedRows_ = count - 1;
  if (current_.Y >= count) current_.Y = anchor_.Y = count - 1;
  update();
}

void TQXCustomGrid::SetFixedCols(int count) {
  if (count < 0) IndexError();
  if (count >= ColCount()) throw KrvError(QStringLiteral("Fixed column count must be less than column count"));
  fixedCols_ = count;
  // The current cell may not stay in a fixed column, so it moves to the first free one and the
  // selection's anchor goes with it. SelectCell is not asked and Click does not run. A current
  // column of -1 is left alone.
  if (current_.X >= 0 && current_.X < count) current_.X = anchor_.X = count;
  update();
}

void TQXCustomGrid::SetFixedRows(int count) {
  if (count < 0) IndexError();
  if (count >= RowCount()) throw KrvError(QStringLiteral("Fixed row count must be less than row count"));
  fixedRows_ = count;
  if (current_.Y >= 0 && current_.Y < count) current_.Y = anchor_.Y = count;
  update();
}

// Overwrites the width of every existing column, including those set one by one with SetColWidths,
// so the default has to be set before the exceptions.
void TQXCustomGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  update();
}

void TQXCustomGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = height;
  std::fill(rowHeights_.begin(), rowHeights_.end(), height);
  update();
}

void TQXCustomGrid::CheckCol(int col) const {
  if (col < 0 || col >= ColCount()) IndexError();
}

void TQXCustomGrid::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) IndexError();
}

int TQXCustomGrid::ColWidths(int col) const {
  CheckCol(col);
  return colWidths_[col];
}

int TQXCustomGrid::RowHeights(int row) const {
  CheckRow(row);
  return rowHeights_[row];
}

void TQXCustomGrid::SetColWidths(int col, int width) {
  CheckCol(col);
  colWidths_[col] = width;
  update();
}

void TQXCustomGrid::SetRowHeights(int row, int height) {
  CheckRow(row);
  rowHeights_[row] = height;
  update();
}

bool TQXCustomGrid::TabStops(int col) const {
  CheckCol(col);
  return tabStops_[col];
}

void TQXCustomGrid::SetTabStops(int col, bool stop) {
  CheckCol(col);
  tabStops_[col] = stop;
}

void TQXCustomGrid::SetGridLineWidth(int width) {
  gridLineWidth_ = std::max(0, width);
  update();
}

void TQXCustomGrid::SetOptions(TGridOptions options) {
  // Row selection and a permanent editor exclude each other: CanEditShow refuses any editor under
  // goRowSelect, so the flag is dropped before the options are stored.
  if (options & goRowSelect) options &= ~goAlwaysShowEditor;
  options_ = options;
  // An editor mode that is already on is left as it is; only a grid without it takes its state
  // from goAlwaysShowEditor here.
  if (!editorMode_) {
    if (options & goAlwaysShowEditor) {
      ShowEditor();
    } else {
      HideEditor(false);
    }
  }
  update();
}

void TQXCustomGrid::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TQXCustomGrid::SetFixedColor(const QColor& color) {
  fixedColor_ = color;
  update();
}

void TQXCustomGrid::SetGridFont(const CanvasFont& font) {
  font_ = font;
  update();
}

void TQXCustomGrid::DeleteColumn(int col) {
  CheckCol(col);
  // At least one column that is not fixed must remain: with 3 columns of which 2 are fixed, 3 - 1
  // <= 2 and the call throws before anything is changed.
  if (ColCount() - 1 <= fixedCols_) throw KrvError(QStringLiteral("Too many rows or columns deleted"));
  colWidths_.erase(colWidths_.begin() + col);
  tabStops_.erase(tabStops_.begin() + col);
  // The current column keeps its index and so names the column that moved into the gap; only an
  // index past the new end is pulled back.
  if (current_.X >= ColCount()) current_.X = anchor_.X = ColCount() - 1;
  update();
}

void TQXCustomGrid::DeleteRow(int row) {
  CheckRow(row);
  if (RowCount() - 1 <= fixedRows_) throw KrvError(QStringLiteral("Too many rows or columns deleted"));
  rowHeights_.erase(rowHeights_.begin() + row);
  if (current_.Y >= RowCount()) current_.Y = anchor_.Y = RowCount() - 1;
  update();
}

// ---- Current cell ----

void TQXCustomGrid::SetCol(int col) {
  if (col != current_.X) FocusCell(col, current_.Y, true);
}

void TQXCustomGrid::SetRow(int row) {
  if (row != current_.Y) FocusCell(current_.X, row, true);
}

// The anchor may lie on any side of the current cell, so the corners are put in order here: anchor
// (3, 4) and current (1, 2) give Left 1, Top 2, Right 3, Bottom 4. With goRowSelect the columns
// are widened to all that are not fixed.
TGridRect TQXCustomGrid::Selection() const {
  TGridRect selection{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
                      std::max(anchor_.Y, current_.Y)};
  if (options_ & goRowSelect) {
    selection.Left = fixedCols_;
    selection.Right = ColCount() - 1;
  }
  return selection;
}

// Sets both ends directly, without asking SelectCell, moving the editor or calling Click. The
// right bottom corner becomes the current cell.
void TQXCustomGrid::SetSelection(const TGridRect& selection) {
  anchor_ = {selection.Left, selection.Top};
  current_ = {selection.Right, selection.Bottom};
  update();
}

void TQXCustomGrid::SetEditorMode(bool on) {
  if (on) {
    // Switching the mode off has no effect while goAlwaysShowEditor is set; that option has to go
    // first.
    ShowEditor();
  } else if (!(options_ & goAlwaysShowEditor)) {
    HideEditor(false);
  }
}

bool TQXCustomGrid::SelectCell(int, int) { return true; }

// An index out of range throws in MoveCurrent, before the editor or the click handler is touched.
// When SelectCell refuses, MoveCurrent just returns, so Click still runs with the current cell
// unchanged.
void TQXCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
  MoveCurrent(col, row, moveAnchor, true);
  UpdateEdit();
  Click();
}

void TQXCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) IndexError();
  // Asked before any state changes, so a refusal leaves the current cell, the anchor and the
  // editor mode as they were.
  if (!SelectCell(col, row)) return;
  const TGridCoord old = current_;
  current_ = {col, row};
  // Without goRangeSelect the anchor follows even when the caller wants it kept, so the selection
  // is never more than the current cell or its row after a move.
  if (moveAnchor || !(options_ & goRangeSelect)) anchor_ = current_;
  // The old cell can lie outside the grid, for instance at -1 before a first selection, and then
  // has nothing to repaint.
  if (old.X >= 0 && old.Y >= 0 && old.X < ColCount() && old.Y < RowCount()) InvalidateCell(old.X, old.Y);
  InvalidateCell(col, row);
  if (show && (options_ & goAlwaysShowEditor)) editorMode_ = true;
}

void TQXCustomGrid::Click() {
  if (OnClick) OnClick();
}

void TQXCustomGrid::DoEnter() {
  if (OnEnter) OnEnter();
}

// ---- Spans and geometry ----

int TQXCustomGrid::ColSpan(int, int) const { return 1; }

// A ColSpan of 0 or less counts as 1. CellOrigin and PaintCells step forward by this value and
// would not end with a step of 0.
int TQXCustomGrid::EffectiveColSpan(int col, int row) const { return std::max(1, ColSpan(col, row)); }

// Finds the cell whose span covers the given one by walking the row from column 0, span by span.
// With a span of 3 at column 1, column 3 is reached as follows: d goes from 0 to 1, there 3 < 1 +
// 3, and the result is column 1. A cell that no span covers is returned as it is.
TGridCoord TQXCustomGrid::CellOrigin(TGridCoord cell) const {
  int d = 0;
  while (d < cell.X) {
    const int n = EffectiveColSpan(d, cell.Y);
    if (n > 1 && cell.X < d + n) return {d, cell.Y};
    d += n;
  }
  return cell;
}

// Each column takes its width plus one grid line. With widths of 50 and lines of 1 from x = 0,
// column 2 starts at 102. The column count itself is a valid argument and gives the position after
// the last line, which PaintCells uses as the right end of the grid.
int TQXCustomGrid::ColumnLeft(int col) const {
  int x = CellArea().left();
  for (int c = 0; c < col; ++c) x += colWidths_[c] + gridLineWidth_;
  return x;
}

int TQXCustomGrid::RowTop(int row) const {
  int y = CellArea().top();
  for (int r = 0; r < row; ++r) y += rowHeights_[r] + gridLineWidth_;
  return y;
}

// A span includes the lines between its columns but not the one after it: with widths of 50 and
// lines of 1, a span of 2 at column 1 runs from x = 51 to 151, 101 pixels. An index outside the
// grid gives an empty rectangle, and the result is cut to the cell area, so it can also be empty
// for a cell out of view.
QRect TQXCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  const int last = std::min(ColCount(), col + EffectiveColSpan(col, row)) - 1;
  const int left = ColumnLeft(col);
  const int right = ColumnLeft(last) + colWidths_[last];
  const int top = RowTop(row);
  const QRect box(QPoint(left, top), QPoint(right - 1, top + rowHeights_[row] - 1));
  return box.intersected(CellArea());
}

TGridCoord TQXCustomGrid::MouseCoord(int x, int y) const {
  const QRect area = CellArea();
  if (!area.contains(x, y)) return {-1, -1};
  TGridCoord cell{-1, -1};
  for (int c = 0, left = area.left(); c < ColCount(); ++c) {
    const int right = left + colWidths_[c] + gridLineWidth_;
    if (x >= left && x < right) {
      cell.X = c;
      break;
    }
    left = right;
  }
  for (int r = 0, top = area.top(); r < RowCount(); ++r) {
    const int bottom = top + rowHeights_[r] + gridLineWidth_;
    if (y >= top && y < bottom) {
      cell.Y = r;
      break;
    }
    top = bottom;
  }
  // Space beyond the last column or row belongs to no cell. Both parts become -1 together, so
  // callers need not expect a half valid cell.
  if (cell.X < 0 || cell.Y < 0) return {-1, -1};
  return CellOrigin(cell);
}

void TQXCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  const TGridCoord cell = MouseCoord(x, y);
  col = cell.X;
  row = cell.Y;
}

void TQXCustomGrid::InvalidateCell(int col, int row) {
  const QRect box = CellRect(col, row);
  // Calling update with an empty rectangle is avoided; cells out of view and a current cell of -1
  // end here.
  if (!box.isEmpty()) update(box);
}

// Counts the rows below the fixed ones that fit completely. With 100 pixels of room, rows of 24
// and lines of 1, the rows end at 24, 49, 74 and 99, and the fifth at 124 is too far, so the
// result is 4. It is at least 1, so that PageUp and PageDown in KeyDown move even when no row
// fits.
int TQXCustomGrid::VisibleRowCount() const {
  const int bottom = CellArea().bottom() + 1;
  int count = 0;
  for (int r = fixedRows_, y = RowTop(fixedRows_); r < RowCount(); ++r) {
    y += rowHeights_[r];
    if (y > bottom) break;
    ++count;
    y += gridLineWidth_;
  }
  return std::max(1, count);
}

// ---- Drawing ----

void TQXCustomGrid::PaintCells(Canvas& canvas, const QRect& clip) {
  const DrawingBudgetScope budget;  // the values of every cell drawn together
  // and the texts they show: a painting is a display of its own (within one under way),
  // which says so in the cells it stops, not in the log, as it is painted again at will
  const ShownTextBudgetScope shown(nullptr);
  const QRect area = CellArea();
  canvas.setFont(font_);
  canvas.setBrush(CanvasBrush{bgrFromQColor(color_)});
  canvas.fillRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
  const TGridRect selection = Selection();
  const bool focused = hasFocus();
  for (int row = 0, top = area.top(); row < RowCount() && top <= area.bottom(); ++row) {
    const int height = rowHeights_[row];
    int col = 0;
    int left = area.left();
    while (col < ColCount() && left <= area.right()) {
      // The columns a span covers are skipped by the step of n below, so DrawCell runs once for
      // the whole span, for the column where it starts.
      const int n = EffectiveColSpan(col, row);
      int width = 0;
      for (int c = col; c < std::min(ColCount(), col + n); ++c) width += colWidths_[c];
      const QRect where(left, top, width, height);
      if (!where.isEmpty() && where.intersects(clip)) {
        unsigned state = 0;
        const bool fixed = col < fixedCols_ || row < fixedRows_;
        if (fixed) state |= gdFixed;
        if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
            row <= selection.Bottom)
          state |= gdSelected;
        if (focused && col == current_.X && row == current_.Y) state |= gdFocused;
        if (defaultDrawing_) {
          // The focused cell keeps the plain colour to stand out within a highlighted selection,
          // unless whole rows are selected or goDrawFocusSelected asks for the highlight there
          // too.
          const bool highlighted = (state & gdSelected) && (!(state & gdFocused) || (options_ & goRowSelect) ||
                                                            (options_ & goDrawFocusSelected));
          QColor fill = fixed ? fixedColor_ : (highlighted ? palette().color(QPalette::Highlight) : color_);
          canvas.setBrush(CanvasBrush{bgrFromQColor(fill)});
          canvas.fillRect(where.left(), where.top(), where.right() + 1, where.bottom() + 1);
        }
        {
          // The inner braces end the saver before the focus rectangle is drawn, so what DrawCell
          // sets on the canvas is confined to its cell.
          CanvasStateSaver saver(canvas);
          DrawCell(canvas, col, row, where, state);
        }
        // No focus rectangle with goEditing and goAlwaysShowEditor together, since the editor
        // itself then marks the current cell; nor with goRowSelect, where the row is the unit.
        if (defaultDrawing_ && (state & gdFocused) && !(options_ & goRowSelect) &&
            (options_ & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor)) {
          QPen pen(Qt::DotLine);
          canvas.painter().setPen(pen);
          canvas.painter().setBrush(Qt::NoBrush);
          canvas.painter().drawRect(where.adjusted(0, 0, -1, -1));
        }
      }
      left += width + gridLineWidth_;
      col += n;
    }
    top += height + gridLineWidth_;
  }
  // Grid lines run through spans.
  if (gridLineWidth_ > 0) {
    canvas.setBrush(CanvasBrush{bgrFromQColor(Qt::black)});
    // Lines stop at the last column and row when the grid is smaller than its area. fillRect takes
    // an exclusive right and bottom, while QRect's right() and bottom() are inclusive, hence the +
    // 1.
    const int right = std::min(area.right() + 1, ColumnLeft(ColCount()));
    const int bottom = std::min(area.bottom() + 1, RowTop(RowCount()));
    for (int col = 0; col < ColCount(); ++col) {
      const bool fixed = col < fixedCols_;
      if (!(options_ & (fixed ? goFixedVertLine : goVertLine))) continue;
      const int x = ColumnLeft(col) + colWidths_[col];
      canvas.fillRect(x, area.top(), x + gridLineWidth_, bottom);
    }
    for (int row = 0; row < RowCount(); ++row) {
      const bool fixed = row < fixedRows_;
      if (!(options_ & (fixed ? goFixedHorzLine : goHorzLine))) continue;
      const int y = RowTop(row) + rowHeights_[row];
      canvas.fillRect(area.left(), y, right, y + gridLineWidth_);
    }
  }
}

void TQXCustomGrid::paintEvent(QPaintEvent* event) {
  ui::guarded(kQxGridGuard, [&] {
    QPainter painter(this);
    Canvas canvas(painter);
    PaintCells(canvas, event->rect());
  });
}

// ---- Editor ----

TQXInplaceEdit* TQXCustomGrid::CreateEditor() { return new TQXInplaceEditList(*this); }

// Says whether an editor may be visible now, which is more than editorMode_ alone. The editor's
// own focus counts as the grid's, because hasFocus() of the grid is false while the user types in
// the editor.
bool TQXCustomGrid::CanEditShow() {
  return (options_ & (goRowSelect | goEditing)) == goEditing && editorMode_ &&
         ((options_ & goAlwaysShowEditor) || hasFocus() || (inplaceEdit_ && inplaceEdit_->hasFocus()));
}

bool TQXCustomGrid::CanEditAcceptKey(QChar) const { return true; }

QString TQXCustomGrid::GetEditText(int, int) { return {}; }
void TQXCustomGrid::SetEditText(int, int, const QString&) {}
TEditStyle TQXCustomGrid::GetEditStyle(int, int) { return TEditStyle::Simple; }
QStringList TQXCustomGrid::GetPickListItems(int, int) { return {}; }
void TQXCustomGrid::GetEditorInsets(int, int, TEditorInsets&) const {}
void TQXCustomGrid::EditorPlaced() {}
bool TQXCustomGrid::FindNextTabCell(bool, int&, int&) { return false; }

// The mode stays on even when CanEditShow refuses the editor for now, for example without focus; a
// later UpdateEdit, such as the one in focusInEvent, then brings it up.
void TQXCustomGrid::ShowEditor() {
  editorMode_ = true;
  UpdateEdit();
}

// Brings the editor in line with the current cell. Contents are read again only for a new editor
// or another cell; on the same cell the editor is merely placed again, so text being typed
// survives.
void TQXCustomGrid::UpdateEdit() {
  if (!CanEditShow()) return;
  auto updateEditor = [this] {
    inplaceCol_ = current_.X;
    inplaceRow_ = current_.Y;
    inplaceEdit_->UpdateContents();
    inplaceEdit_->selectAll();
  };
  if (!inplaceEdit_) {
    inplaceEdit_ = CreateEditor();
    updateEditor();
  } else if (current_.X != inplaceCol_ || current_.Y != inplaceRow_) {
    // Must come before updateEditor: inplaceCol_ and inplaceRow_ still name the old cell here, and
    // its text would otherwise be overwritten unsaved.
    HideEdit();
    updateEditor();
  }
  // Storing and reading texts runs overridable code that can change the options, the mode or the
  // focus, so the condition is asked again before the editor is shown.
  if (!CanEditShow()) return;
  QRect box = CellRect(current_.X, current_.Y);
  TEditorInsets insets;
  GetEditorInsets(current_.X, current_.Y, insets);
  box.adjust(insets.left, insets.top, -insets.right, -insets.bottom);
  inplaceEdit_->Move(box);
}

void TQXCustomGrid::UpdateText() {
  if (inplaceEdit_ && inplaceCol_ != -1 && inplaceRow_ != -1) SetEditText(inplaceCol_, inplaceRow_, inplaceEdit_->text());
}

void TQXCustomGrid::HideEdit() { HideEditWindow(false); }

void TQXCustomGrid::HideEditWindow(bool force) {
  if (!inplaceEdit_) return;
  // The editor hides and forgets its cell even when storing its text fails.
  struct Hider {
    TQXCustomGrid& grid;
    bool force;
    ~Hider() {
      // The cell is forgotten before the editor hides, so an UpdateText set off by the hiding
      // finds no cell and does not store the text a second time. This runs in a destructor, so
      // Hide must not throw.
      grid.inplaceCol_ = grid.inplaceRow_ = -1;
      grid.inplaceEdit_->Hide(force);
    }
  } hider{*this, force};
  UpdateText();
}

void TQXCustomGrid::HideEditor(bool force) {
  // Cleared first, so that an UpdateEdit called while the text is being stored does not bring the
  // editor back.
  editorMode_ = false;
  HideEditWindow(force);
}

// ---- Keys ----

TGridCoord TQXCustomGrid::TabTarget(bool backward) const {
  // Steps through the cells that are not fixed and wraps at the row and grid ends: with 4 columns,
  // 1 fixed, and 3 rows, forward from (3, 1) gives (1, 2). Columns without a tab stop are passed
  // over; coming back to the starting column ends the search, so it also ends when no column has a
  // stop.
  TGridCoord next = current_;
  do {
    if (backward) {
      if (--next.X < fixedCols_) {
        next.X = ColCount() - 1;
        if (--next.Y < fixedRows_) next.Y = RowCount() - 1;
      }
    } else if (++next.X >= ColCount()) {
      next.X = fixedCols_;
      if (++next.Y >= RowCount()) next.Y = fixedRows_;
    }
  } while (!tabStops_[next.X] && next.X != current_.X);
  return next;
}

// Sets key to 0 when the grid has used it; any other value tells the caller to go on with the key.
// A movement key counts as used even when the cell does not change, as with Ctrl+Up or at the
// edge.
void TQXCustomGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift & Qt::ControlModifier;
  const bool rowSelect = options_ & goRowSelect;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if ((options_ & goEditing) && key == Qt::Key_F2) {
    ShowEditor();
    key = 0;
    return;
  }
  TGridCoord next = current_;
  bool moving = true;
  const int page = VisibleRowCount();
  switch (key) {
    case Qt::Key_Up:
      if (!ctrl) --next.Y;
      break;
    case Qt::Key_Down:
      if (!ctrl) ++next.Y;
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Right to left layout swaps the arrows, so there Left goes to higher columns.
      const bool towardsEnd = (key == Qt::Key_Right) != rtl;
      if (ctrl) {
        next.X = towardsEnd ? ColCount() - 1 : fixedCols_;
      } else if (!rowSelect) {
        // Rightwards the step is the whole span. Leftwards a step of 1 may land in a covered cell,
        // which CellOrigin below corrects: with a span of 3 at column 1, Right goes to 4, and Left
        // from 4 goes to 3 and then to 1.
        next.X += towardsEnd ? EffectiveColSpan(current_.X, current_.Y) : -1;
      }
      break;
    }
    case Qt::Key_PageUp:
      next.Y = ctrl ? fixedRows_ : next.Y - page;
      break;
    case Qt::Key_PageDown:
      next.Y = ctrl ? RowCount() - 1 : next.Y + page;
      break;
    case Qt::Key_Home:
      if (ctrl) {
        next = {fixedCols_, fixedRows_};
      } else {
        next.X = fixedCols_;
        if (rowSelect) next.Y = fixedRows_;
      }
      break;
    case Qt::Key_End:
      if (ctrl) {
        next = {ColCount() - 1, RowCount() - 1};
      } else {
        next.X = ColCount() - 1;
        if (rowSelect) next.Y = RowCount() - 1;
      }
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (shift & Qt::AltModifier) {
        moving = false;
        break;
      }
      {
        const bool backward = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
        int col = current_.X;
        int row = current_.Y;
        // A subclass that names the next cell goes before the tab stops and works without goTabs
        // as well. With neither, the key is left unused.
        if (FindNextTabCell(backward, col, row)) {
          next = {col, row};
        } else if (options_ & goTabs) {
          next = TabTarget(backward);
        } else {
          moving = false;
        }
      }
      break;
    default:
      moving = false;
  }
  if (!moving) return;
  key = 0;
  // The clamp comes before CellOrigin, since a step can leave the grid: from a span of 3 at column
  // 1 of 4, Right gives 4, clamped to 3, whose origin is 1 again, so nothing moves.
  next.X = std::clamp(next.X, fixedCols_, ColCount() - 1);
  next.Y = std::clamp(next.Y, fixedRows_, RowCount() - 1);
  next = CellOrigin(next);
  if (next == current_) return;
  FocusCell(next.X, next.Y, true);
  if (inplaceEdit_ && inplaceCol_ == current_.X && inplaceRow_ == current_.Y && inplaceCol_ != -1 &&
      inplaceRow_ != -1)
    EditorPlaced();
}

// Enter toggles the editor and is cleared as used, even in a grid that cannot be edited. With
// goAlwaysShowEditor there is nothing to toggle and the key passes on.
void TQXCustomGrid::KeyPress(QChar& key) {
  if (key == QChar(u'\r') && !(options_ & goAlwaysShowEditor)) {
    if (editorMode_) {
      HideEditor(false);
    } else if (options_ & goEditing) {
      ShowEditor();
    }
    key = QChar();
  }
}

void TQXCustomGrid::keyPressEvent(QKeyEvent* event) {
  ui::guarded(kQxGridGuard, [&] {
    int key = event->key();
    KeyDown(key, event->modifiers());
    if (key == 0) return;
    const QString text = event->text();
    if (text.size() != 1) {
      event->ignore();
      return;
    }
    QChar c = text.at(0);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) c = QChar(u'\r');
    if (key == Qt::Key_Escape) c = QChar(27);
    KeyPress(c);
    if (c.isNull()) return;
    if (c == QChar(27)) {
      // Not used by the grid: the window's (it closes a dialog).
      event->ignore();
      return;
    }
    // keyToEditor_ is set while a typed character is with the editor; should it come back to the
    // grid meanwhile, it is not sent again, which could go on without end.
    if (c.isPrint() && (options_ & goEditing) && !(options_ & goRowSelect) && CanEditAcceptKey(c) && !keyToEditor_) {
      ShowEditor();
      if (inplaceEdit_ && inplaceEdit_->isVisible()) {
        // ShowEditor may be refused, so the character is passed on only to a visible editor. A
        // freshly filled editor has its whole text selected, so typing replaces the old text
        // instead of adding to it.
        inplaceEdit_->setFocus();
        const QScopedValueRollback toEditor(keyToEditor_, true);
        QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(inplaceEdit_, &copy);
      }
    }
  });
}

// QWidget asks this before it delivers a plain Tab as a key press; false lets the key go on to
// keyPressEvent and so to KeyDown.
bool TQXCustomGrid::focusNextPrevChild(bool next) {
  if (options_ & goTabs) return false;  // Tab stays in the grid
  return QWidget::focusNextPrevChild(next);
}

// ---- Mouse ----

void TQXCustomGrid::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kQxGridGuard, [&] {
    if (event->button() != Qt::LeftButton) return;
    if (!hasFocus() && focusPolicy() != Qt::NoFocus && !(inplaceEdit_ && inplaceEdit_->hasFocus())) setFocus();
    const TGridCoord cell = MouseCoord(event->position().toPoint().x(), event->position().toPoint().y());
    // Covers fixed cells and also the -1 of a point outside all cells, as the fixed counts are
    // never negative.
    if (cell.X < fixedCols_ || cell.Y < fixedRows_) return;
    // A press on the cell that is already current opens the editor; the first press on another
    // cell only moves there.
    if ((options_ & goEditing) && cell == current_ && !(options_ & goRowSelect)) {
      ShowEditor();
    } else {
      MoveCurrent(cell.X, cell.Y, true, true);
      UpdateEdit();
    }
    Click();
    if (inplaceEdit_ && inplaceCol_ == cell.X && inplaceRow_ == cell.Y) EditorPlaced();
  });
}

// Qt sends this in place of the second press. Without a handler it is treated as that press, so a
// double click on an editable cell moves there and then opens the editor.
void TQXCustomGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDoubleClick) {
    ui::guarded(kQxGridGuard, [&] { OnDoubleClick(); });
  } else {
    mousePressEvent(event);
  }
}

// The wheel never moves the current cell.
void TQXCustomGrid::wheelEvent(QWheelEvent* event) { event->ignore(); }

// ---- Focus ----

void TQXCustomGrid::NoteFocusIn() {
  // DoEnter runs once per stay: focus passing between the grid and its editor does not count as a
  // new entry.
  if (focusInside_) return;
  focusInside_ = true;
  DoEnter();
}

void TQXCustomGrid::NoteFocusOut(Qt::FocusReason reason) {
  // A popup (our drop-down list, a menu) or another window taking over leaves the focus
  // with us: coming back is no new entry.
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
  QWidget* now = QApplication::focusWidget();
  // The focus widget is the new one by now; isAncestorOf covers the editor and other children of
  // the grid.
  if (now && (now == this || isAncestorOf(now))) return;
  if (QApplication::activePopupWidget()) return;  // our drop-down list
  focusInside_ = false;
}

void TQXCustomGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  ui::guarded(kQxGridGuard, [&] {
    NoteFocusIn();
    if (focusFromEditor_) return;
    // Without a visible editor the current cell shows the focus itself and must be repainted.
    if (!inplaceEdit_ || !inplaceEdit_->isVisible()) InvalidateCell(current_.X, current_.Y);
    UpdateEdit();
  });
}

void TQXCustomGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  NoteFocusOut(event->reason());
  InvalidateCell(current_.X, current_.Y);
}

// ---- Draw grid ----

TQXCustomDrawGrid::TQXCustomDrawGrid(QWidget* parent) : TQXCustomGrid(parent) {}

void TQXCustomDrawGrid::SetBorderWidth(int width) {
  borderWidth_ = std::max(0, width);
  // The margins shrink contentsRect, and paintEvent keeps the cells inside it: a border of 2 in a
  // widget of 100 by 80 leaves 96 by 76.
  setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
  update();
}

void TQXCustomDrawGrid::SetBorderColor(const QColor& color) {
  borderColor_ = color;
  update();
}

void TQXCustomDrawGrid::DrawCell(Canvas& canvas, int col, int row, const QRect& rect, unsigned state) {
  if (OnDrawCell) OnDrawCell(canvas, col, row, rect, state);
}

// Without a handler every cell can be selected; a false from the handler stops MoveCurrent before
// it changes anything.
bool TQXCustomDrawGrid::SelectCell(int col, int row) { return OnSelectCell ? OnSelectCell(col, row) : true; }

QString TQXCustomDrawGrid::GetEditText(int col, int row) { return OnGetEditText ? OnGetEditText(col, row) : QString(); }

void TQXCustomDrawGrid::SetEditText(int col, int row, const QString& value) {
  if (OnSetEditText) OnSetEditText(col, row, value);
}

void TQXCustomDrawGrid::paintEvent(QPaintEvent* event) {
  ui::guarded("Grid", [&] {
    QPainter painter(this);
    Canvas canvas(painter);
    if (borderWidth_ > 0) {
      const QRect inner = contentsRect();
      // What is left of the widget after taking out the inner part is the frame, painted piece by
      // piece so that the border does not touch the cells.
      const QRegion frame = QRegion(rect()).subtracted(QRegion(inner));
      for (const QRect& part : frame) painter.fillRect(part, borderColor_);
    }
    PaintCells(canvas, event->rect().intersected(contentsRect()));
  });
}

}  // namespace krv
