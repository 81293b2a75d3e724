#pragma once

#include <vector>

#include "equation/composite.h"
#include "equation/markup_constructs.h"

namespace krv {

// Cells in lines and columns with the separator lines of the kind: a plain matrix
// (kinds 1-3), an augmented matrix (4-6: a line before the last column), a table with
// lines between its lines (7-9, "row" form), one with lines between its columns
// (10-12, "column" form), a boxed table with a header line (13-15, "tab" form) and one
// with a header line and a header column (16-18, "table" form); in each family the
// cells are centred, left-aligned (L) or right-aligned (R). Every cell is a child row,
// in reading order; lines may be of different lengths. Caret Up and Down move between
// the cells of one column.
class TQXEqMat : public TQXEqStack, public TQXEqMarkupArguments {
 public:
  TQXEqMarkupArguments* AsMarkupArguments() override { return this; }
  enum : int { kMat = 1, kAugment = 4, kRow = 7, kColumn = 10, kTab = 13, kTable = 16 };

  // An empty grid of that kind: the markup reader adds the cells.
  explicit TQXEqMat(int kind = kMat);
  // `lines` lines of `cellsPerLine` empty cells.
  TQXEqMat(int lines, int kind, int cellsPerLine);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  // "@MAT{{a;b};{c;d}}": every line with ColumnCount cells, a missing one empty.
  QString WriteMarkup() const override;
  QString Keyword() const override;
  TQXEqRow* RowAbove(int childIndex) override;
  TQXEqRow* RowBelow(int childIndex) override;

  // Each argument is the next cell; the first of a group starts a line.
  TQXEqRow* MarkupRow(int index, bool startsLine) override;

  // Appends an empty cell; with `startsLine` (and always for the first cell) a new
  // line starts at it.
  TQXEqRow* AddCell(bool startsLine);
  int Kind() const { return kind_; }
  int LineCount() const { return static_cast<int>(lineStarts_.size()); }
  // The length of the longest line.
  int ColumnCount() const;
  // None where line `line` is shorter than `column` + 1.
  TQXEqRow* Cell(int line, int column) const;

  // Set when measured: round(0.5 × font ascent) for an even number of lines, else 0.
  int AxisOffset = 0;

 private:
  enum class Family { Mat, Augment, Row, Column, Tab, Table };

  Family GridFamily() const { return static_cast<Family>((kind_ - 1) / 3); }
  int LineLength(int line) const;
  // The line and column of child `childIndex`; false when it is no cell.
  bool CellAt(int childIndex, int& line, int& column) const;
  // Cells of another line in the same column: `step` -1 above, +1 below.
  TQXEqRow* NeighbourCell(int childIndex, int step) const;
  // The line's height with the gap `gap` below it when `wideBelow` adds one pixel.
  int LineHeight(int line, bool wideBelow) const { return lineAbove_[line] + lineBelow_[line] + (wideBelow ? 1 : 0); }
  int ColumnStart(int column) const;

  int kind_;
  // The child index at which each line starts, ascending.
  std::vector<int> lineStarts_;
  // Measured: the cell gap, each column's width and each line's part above and below
  // its middle, gaps included.
  int gap_ = 0;
  std::vector<int> columnWidths_;
  std::vector<int> lineAbove_;
  std::vector<int> lineBelow_;
};

}  // namespace krv
