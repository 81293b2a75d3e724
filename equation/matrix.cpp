/*
 * Measures, places and draws a grid of formula cells and writes it as markup or XML. The cells
 * form one flat child list that lineStarts_ cuts into lines, and lookups by line and column rest
 * on these two. CalcMetrics must run before Layout and Paint, which read the gap, column widths
 * and line heights it stores. The pixels for separator lines are counted in CalcMetrics, skipped
 * over in Layout and drawn in Paint, so a change to one family has to be made in all three.
 */
#include "equation/matrix.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/canvas/canvas.h"

namespace krv {

namespace {

// Both tables are indexed by kind_ - 1 and must keep the same order: families in threes, each
// centred, left, right. Kind 5 gives AUGMENTL here and AugmentL below; its family is (5 - 1) / 3 =
// 1 and its alignment (5 - 1) % 3 = 1, left.
const char* const kGridKeywords[] = {"MAT",    "MATL",    "MATR",    "AUGMENT", "AUGMENTL", "AUGMENTR",
                                     "ROW",    "ROWL",    "ROWR",    "COLUMN",  "COLUMNL",  "COLUMNR",
                                     "TAB",    "TABL",    "TABR",    "TABLE",   "TABLEL",   "TABLER"};
const char* const kGridElements[] = {"Mat", "MatL", "MatR", "Augment", "AugmentL", "AugmentR",
                                     "Row", "RowL", "RowR", "Column",  "ColumnL",  "ColumnR",
                                     "Tab", "TabL", "TabR", "Table",   "TableL",   "TableR"};

}  // namespace

// A kind outside 1 to 18 becomes kMat, which keeps kind_ - 1 a valid index into the name tables.
TQXEqMat::TQXEqMat(int kind) : kind_(kind >= 1 && kind <= 18 ? kind : kMat) {}

TQXEqMat::TQXEqMat(int lines, int kind, int cellsPerLine) : TQXEqMat(kind) {
  for (int i = 0; i < lines; ++i) {
    // Two lines of three cells give lineStarts_ {0, 3}. With no cells per line no line comes into
    // being either, since a line exists only through its first cell.
    for (int j = 0; j < cellsPerLine; ++j) AddCell(j == 0);
  }
}

QString TQXEqMat::Keyword() const { return QString::fromLatin1(kGridKeywords[kind_ - 1]); }

// --- cells ---------------------------------------------------------------------------

TQXEqRow* TQXEqMat::AddCell(bool startsLine) {
  // The start is recorded before the child is added, while Count() is still the index the new cell
  // will get.
  if (startsLine || lineStarts_.empty()) lineStarts_.push_back(Count());
  AddChild(std::make_unique<TQXEqRow>());
  return Child(Count() - 1);
}

TQXEqRow* TQXEqMat::MarkupRow(int /*index*/, bool startsLine) { return AddCell(startsLine); }

int TQXEqMat::LineLength(int line) const {
  // A line ends where the next one starts, the last one at the end of the child list.
  const int end = line + 1 < LineCount() ? lineStarts_[line + 1] : Count();
  return std::max(0, end - lineStarts_[line]);
}

int TQXEqMat::ColumnCount() const {
  int columns = 0;
  for (int i = 0; i < LineCount(); ++i) columns = std::max(columns, LineLength(i));
  return columns;
}

TQXEqRow* TQXEqMat::Cell(int line, int column) const {
  if (line < 0 || line >= LineCount() || column < 0 || column >= LineLength(line)) return nullptr;
  return Child(lineStarts_[line] + column);
}

bool TQXEqMat::CellAt(int childIndex, int& line, int& column) const {
  for (line = LineCount() - 1; line >= 0; --line) {
    if (lineStarts_[line] <= childIndex) {
      column = childIndex - lineStarts_[line];
      return childIndex < Count();
    }
  }
  return false;
}

TQXEqRow* TQXEqMat::NeighbourCell(int childIndex, int step) const {
  int line = 0;
  int column = 0;
  // Cell answers null beyond the first or last line and where the neighbouring line is too short,
  // so no range check is needed here.
  return CellAt(childIndex, line, column) ? Cell(line + step, column) : nullptr;
}

TQXEqRow* TQXEqMat::RowAbove(int childIndex) { return NeighbourCell(childIndex, -1); }

TQXEqRow* TQXEqMat::RowBelow(int childIndex) { return NeighbourCell(childIndex, 1); }

// --- measuring -----------------------------------------------------------------------

TQXEqMetrics TQXEqMat::CalcMetrics() {
  const FontMetricsInfo font = GetTextMetrics();
  const int f = font.height();
  const int lines = LineCount();
  const int columns = ColumnCount();
  const int mid = lines / 2;
  const bool odd = lines % 2 == 1;
  gap_ = PercentOf(30, f);
  // A column begins at two gaps and grows with its widest cell: with a font height of 20 the gap
  // is 6, the narrowest column 12 and one with a 30 pixel cell 42.
  columnWidths_.assign(static_cast<size_t>(columns), 2 * gap_);
  lineAbove_.assign(static_cast<size_t>(lines), gap_);
  lineBelow_.assign(static_cast<size_t>(lines), gap_);
  for (int i = 0; i < lines; ++i) {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    for (int j = 0; j < LineLength(i); ++j) {
      TQXEqRow* cell = Cell(i, j);
      ascent = std::max(ascent, cell->Ascent());
      descent = std::max(descent, cell->Descent());
      height = std::max(height, cell->Height());
      columnWidths_[j] = std::max(columnWidths_[j], cell->Width() + 2 * gap_);
    }
    // The middle line of an odd count keeps its ascent above the baseline and its
    // descent below; lines before the middle stand above the baseline, lines after it
    // below.
    if (odd && i == mid) {
      lineAbove_[i] += ascent;
      lineBelow_[i] += descent;
    } else if (i < mid) {
      lineAbove_[i] += height;
    } else {
      lineBelow_[i] += height;
    }
  }
  int width = std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0);
  // The plain sums are right because each line has one gap on either side. With three lines, two
  // gaps of the first and the upper gap of the second lie above the baseline, which is as many as
  // lineAbove_ holds in total.
  int ascent = std::accumulate(lineAbove_.begin(), lineAbove_.end(), 0);
  int descent = std::accumulate(lineBelow_.begin(), lineBelow_.end(), 0);
  switch (GridFamily()) {
    case Family::Mat: break;
    case Family::Augment: width += 1; break;
    case Family::Row:
      width += 1;
      descent += std::max(0, lines - 1);
      break;
    case Family::Column:
      width += std::max(0, columns - 1);
      ascent += 1;
      break;
    case Family::Tab:
      // Every line's part below with one pixel more gap, and the frame.
      width += columns;
      ascent += 2;
      descent += lines + 1;
      break;
    case Family::Table:
      width += 1;
      ascent += 1;
      break;
  }
  // An even number of lines is centred on the maths axis.
  AxisOffset = lines > 0 && !odd ? static_cast<int>(std::nearbyint(0.5 * font.ascent)) : 0;
  // The offset moves the baseline within the box and leaves the height alone: 30 above and 30
  // below with an offset of 8 become 38 and 22.
  return TQXEqMetrics(ascent + AxisOffset, descent - AxisOffset, width, f);
}

int TQXEqMat::ColumnStart(int column) const {
  return std::accumulate(columnWidths_.begin(), columnWidths_.begin() + column, 0);
}

void TQXEqMat::Layout() {
  const Family family = GridFamily();
  const int alignment = (kind_ - 1) % 3;
  const int columns = ColumnCount();
  // Lines of the "row" form are one pixel apart for their separators.
  const bool wideBelow = family == Family::Row;
  int top = 0;
  for (int i = 0; i < LineCount(); ++i) {
    const int lineHeight = LineHeight(i, wideBelow);
    for (int j = 0; j < LineLength(i); ++j) {
      TQXEqRow* cell = Cell(i, j);
      const int start = ColumnStart(j);
      // In a column 40 wide with a gap of 6, a cell 20 wide starts 10 pixels in when centred, 6
      // when left-aligned and 14 when right-aligned.
      int x = start + (columnWidths_[j] - cell->Width()) / 2;
      if (alignment == 1) x = start + gap_;
      if (alignment == 2) x = start + columnWidths_[j] - cell->Width() - gap_;
      int y = top + (lineHeight - cell->Height()) / 2;
      // ColumnStart and top know nothing of most separator pixels, so each family moves a cell
      // past the lines drawn to its left and above it. In the column form, cell j has j separators
      // before it.
      switch (family) {
        case Family::Mat: break;
        case Family::Augment: x += j == columns - 1 ? 1 : 0; break;
        case Family::Row: x += j > 0 ? 1 : 0; break;
        case Family::Column:
          x += j;
          y += i > 0 ? 1 : 0;
          break;
        case Family::Tab:
          x += j + 1;
          y += i > 0 ? 2 : 1;
          break;
        case Family::Table:
          x += j > 0 ? 1 : 0;
          y += i > 0 ? 1 : 0;
          break;
      }
      cell->SetPosition(x, y);
    }
    top += lineHeight;
  }
}

void TQXEqMat::Paint(Canvas& canvas) {
  const int w = Width();
  const int h = Height();
  const int lines = LineCount();
  const int columns = ColumnCount();
  auto vertical = [&](int x) { canvas.line(x, 0, x, h - 1); };
  auto horizontal = [&](int y) { canvas.line(0, y, w - 1, y); };
  // Lines between the columns, each column one pixel further right than the last.
  auto columnSeparators = [&](int x) {
    for (int k = 0; k + 1 < columns; ++k) {
      // With widths 30, 40 and 50 the separators stand at 30 and 30 + 40 + 1 = 71; Layout starts
      // the second column at 31, so it ends at 70, just before the second line.
      if (k > 0) x += columnWidths_[k] + 1;
      vertical(x);
    }
  };
  switch (GridFamily()) {
    case Family::Mat: break;
    case Family::Augment:
      // Counted from the right edge: widths 30 and 40 make a box 71 wide, the line falls on 71 -
      // 40 - 1 = 30 and the last column begins at 31.
      if (columns > 0) vertical(w - columnWidths_[columns - 1] - 1);
      break;
    case Family::Row: {
      if (columns > 0) vertical(columnWidths_[0]);
      int y = 0;
      for (int k = 0; k + 1 < lines; ++k) {
        y = k == 0 ? LineHeight(0, false) : y + LineHeight(k, true);
        horizontal(y);
      }
      break;
    }
    case Family::Column:
      if (lines > 0) horizontal(LineHeight(0, false));
      if (columns > 0) columnSeparators(columnWidths_[0]);
      break;
    case Family::Tab:
      canvas.polyline({{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}});
      if (lines > 0) horizontal(LineHeight(0, false) + 1);
      if (columns > 0) columnSeparators(columnWidths_[0] + 1);
      break;
    case Family::Table:
      if (lines > 0) horizontal(LineHeight(0, false));
      if (columns > 0) vertical(columnWidths_[0]);
      break;
  }
}

// --- copying and writing ---------------------------------------------------------

std::unique_ptr<TQXEqNode> TQXEqMat::Clone() const {
  auto copy = std::make_unique<TQXEqMat>(kind_);
  copy->CopyChildren(*this);
  // Without the line starts the copy would have cells but no lines. Measured values are not
  // assigned here, so a copy has to be measured before it is laid out.
  copy->lineStarts_ = lineStarts_;
  return copy;
}

QString TQXEqMat::WriteMarkup() const {
  const int columns = ColumnCount();
  QStringList lines;
  for (int i = 0; i < LineCount(); ++i) {
    QStringList cells;
    // The loop runs to the longest line, not to this one's end, so lines of two cells and one cell
    // are written as {a;b} and {c;}.
    for (int j = 0; j < columns; ++j) {
      const TQXEqRow* cell = Cell(i, j);
      cells << (cell ? cell->WriteMarkup() : QString());
    }
    lines << u'{' + cells.join(u';') + u'}';
  }
  return u'@' + Keyword() + u'{' + lines.join(u';') + u'}';
}

void TQXEqMat::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QString::fromLatin1(kGridElements[kind_ - 1]), false);
}

}  // namespace krv
