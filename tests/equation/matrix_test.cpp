/*
 * Checks how matrices are measured, drawn and walked by the caret, in the plain forms and in those
 * with separator lines or a frame. Markup goes through a document, which reads it and lays it out;
 * the cells' positions are then compared with sums of gaps, column widths and one-pixel lines.
 * Where lines are drawn, the document is also rendered and single pixels are probed. The matrix
 * pointers lead into the document's tree, so the document has to outlive their use.
 */
#include "equation/fence.h"
#include "equation/matrix.h"
#include "markup_test_support.h"

namespace krv::test {
namespace {

// Fake metrics: ascent 16, descent 4, leading 2, 10 pixels a character; F = 20, so
// the cell gap g is 6 and a one-character column is 10 + 12 wide. A cell holding a
// letter without descender is 14 high; a blank is 14 + 4.
using MatrixTest = FakeMetricsTest;

// Null when the first node is no matrix; the tests use the answer unchecked, so their markup has
// to begin with one.
TQXEqMat* ReadMatrix(TQXEqDocument& document, const QString& markup) { return ReadFirst<TQXEqMat>(document, markup); }

// The event starts out naming `row` itself, so a caret that finds nowhere to go leaves that row in
// it. An unchanged Row therefore means that the caret did not move.
TQXEqCaretEvent Down(TQXEqRow* row) {
  TQXEqCaretEvent event(TQXEqCaretEvent::kDown, row, 0, 0);
  row->DoCaretEvent(event);
  return event;
}

TEST_F(MatrixTest, LinesStandOnTheBaselineOrAroundTheMathsAxis) {
  TQXEqDocument odd;
  TQXEqMat* three = ReadMatrix(odd, "@MAT{{a;b};{c;d};{e;f}}");
  ASSERT_EQ(three->LineCount(), 3);
  EXPECT_EQ(three->AxisOffset, 0);
  // Line 0 stands above the baseline (6 + 14 + 6), the middle line's ascent and descent
  // meet at it, line 2 stands below it.
  EXPECT_EQ(three->Ascent(), 26 + 6 + 14);
  EXPECT_EQ(three->Descent(), 6 + 26);
  EXPECT_EQ(three->Cell(1, 0)->Top() + three->Cell(1, 0)->Ascent(), three->Ascent());
  EXPECT_EQ(three->Width(), 44);
  EXPECT_EQ(three->Cell(0, 1)->Left(), 22 + 6);

  TQXEqDocument even;
  TQXEqMat* two = ReadMatrix(even, "@MAT{{a;b};{c;d}}");
  EXPECT_EQ(two->AxisOffset, 8) << "round(0.5 x 16)";
  // Two lines of 26 meet 8 above the baseline, so 8 pixels pass from the descent to the ascent: 34
  // and 18, still 52 together.
  EXPECT_EQ(two->Ascent(), 26 + 8);
  EXPECT_EQ(two->Descent(), 26 - 8);
}

TEST_F(MatrixTest, ShortLinesLeaveTheirMissingCellsOut) {
  TQXEqDocument document;
  TQXEqMat* matrix = ReadMatrix(document, "@MATR{{a;b;c};{dd}}");
  EXPECT_EQ(matrix->ColumnCount(), 3);
  EXPECT_EQ(matrix->Cell(1, 1), nullptr);
  EXPECT_EQ(matrix->Cell(2, 0), nullptr);
  EXPECT_EQ(matrix->Width(), 32 + 22 + 22) << "the first column is as wide as dd";
  // Right-aligned: the cell ends a gap before its column's end.
  EXPECT_EQ(matrix->Cell(0, 0)->Left(), 32 - 6 - 10);
  // dd is 20 wide and fills its column of 32 but for the two gaps, so right alignment leaves it at
  // 6.
  EXPECT_EQ(matrix->Cell(1, 0)->Left(), 6);
}

TEST_F(MatrixTest, CaretDownStaysInItsColumn) {
  TQXEqDocument document;
  TQXEqMat* matrix = ReadMatrix(document, "@MAT{{a;b;c};{d;e}}");
  TQXEqCaretEvent down = Down(matrix->Cell(0, 1));
  EXPECT_EQ(down.Row, matrix->Cell(1, 1));
  EXPECT_EQ(Down(matrix->Cell(1, 0)).Row, matrix->Cell(1, 0)) << "no row below the last line";
  EXPECT_EQ(Down(matrix->Cell(0, 2)).Row, matrix->Cell(0, 2)) << "the next line is too short";
  EXPECT_EQ(matrix->RowAbove(matrix->IndexOf(matrix->Cell(1, 0))), matrix->Cell(0, 0));
  EXPECT_EQ(matrix->RowAbove(0), nullptr);

  const std::unique_ptr<TQXEqNode> clone = matrix->Clone();
  auto* copy = static_cast<TQXEqMat*>(clone.get());
  // The clone is asked without a layout of its own, so the division into lines has to be copied
  // along with the cells.
  EXPECT_EQ(copy->LineCount(), 2);
  EXPECT_EQ(copy->ColumnCount(), 3);
  EXPECT_EQ(copy->Kind(), TQXEqMat::kMat);
  EXPECT_EQ(copy->RowBelow(1), copy->Cell(1, 1));
}

TEST_F(MatrixTest, BoxedTableKeepsEveryCellInsideItsFrame) {
  TQXEqDocument document;
  TQXEqMat* table = ReadMatrix(document, "@TAB{{ ; ; };{ ; ; }}");
  const int w = table->Width();
  const int h = table->Height();
  EXPECT_EQ(w, 3 * 22 + 3);
  const QImage image = Render(document, 0);
  for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)}) {
    EXPECT_TRUE(IsInk(image, corner.x(), corner.y())) << corner.x() << "," << corner.y();
  }
  // The header line under line 0 (6 + 18 + 6 high) and the column lines.
  const int header = 30 + 1;
  for (int x = 0; x < w; ++x) EXPECT_TRUE(IsInk(image, x, header)) << x;
  for (int y = 0; y < h; ++y) {
    // The frame takes x = 0 and the first column 1 to 22, so its line stands at 23; a column and
    // its line further on is 46.
    EXPECT_TRUE(IsInk(image, 23, y)) << y;
    EXPECT_TRUE(IsInk(image, 23 + 23, y)) << y;
  }
  for (int i = 0; i < table->Count(); ++i) {
    TQXEqNode* cell = table->Items(i);
    EXPECT_GE(cell->Left(), 1);
    EXPECT_GE(cell->Top(), 1);
    EXPECT_LE(cell->Left() + cell->Width(), w - 1);
    EXPECT_LE(cell->Top() + cell->Height(), h - 1);
  }
  EXPECT_GT(table->Cell(1, 0)->Top(), header);
}

TEST_F(MatrixTest, SeparatorsOfTheOtherForms) {
  TQXEqDocument column;
  TQXEqMat* columns = ReadMatrix(column, "@COLUMN{{ ; ; };{ ; ; };{ ; ; }}");
  // Line 0: 6 + 18 + 6; the cells of the later lines start one pixel below the header.
  EXPECT_EQ(columns->Cell(0, 0)->Top(), 6);
  EXPECT_EQ(columns->Cell(1, 0)->Top(), 30 + 6 + 1);
  // Two columns of 22, the gap, and one pixel for each of the two column lines before this cell:
  // 52.
  EXPECT_EQ(columns->Cell(0, 2)->Left(), 44 + 6 + 2);
  const QImage image = Render(column, 0);
  EXPECT_TRUE(IsInk(image, 0, 30) && IsInk(image, columns->Width() - 2, 30));
  EXPECT_FALSE(IsInk(image, columns->Width() - 1, 30)) << "the end pixel";
  EXPECT_TRUE(IsInk(image, 22, 0) && IsInk(image, 22 + 23, columns->Height() - 2));

  TQXEqDocument row;
  TQXEqMat* rows = ReadMatrix(row, "@ROW{{ ; };{ ; };{ ; }}");
  EXPECT_EQ(rows->Height(), 30 + 30 + 30 + 2);
  EXPECT_EQ(rows->Cell(1, 1)->Left(), 22 + 6 + 1);
  const QImage rowImage = Render(row, 0);
  // The second separator comes after a line of 30, a separator of 1 and another line of 30, at y =
  // 61.
  EXPECT_TRUE(IsInk(rowImage, 0, 30) && IsInk(rowImage, 0, 30 + 31));
  EXPECT_TRUE(IsInk(rowImage, 22, 0));

  TQXEqDocument augment;
  TQXEqMat* augmented = ReadMatrix(augment, "@AUGMENT{{ ; ; }}");
  // Only one pixel is added before the last column, so there is no line between the first two; the
  // line stands at x = 44.
  EXPECT_EQ(augmented->Cell(0, 2)->Left(), 44 + 6 + 1);
  EXPECT_TRUE(IsInk(Render(augment, 0), augmented->Width() - 22 - 1, 0));
}

TEST_F(MatrixTest, FencesSpanAMatrix) {
  TQXEqDocument document;
  document.SetMarkup("@CBRACE{@MAT{{ ; ; };{ ; ; };{ ; ; }}}");
  document.EnsureLayout();
  auto* fence = static_cast<TQXEqCBrace*>(document.Items(0));
  auto* matrix = static_cast<TQXEqMat*>(fence->Child(0)->Items(0));
  EXPECT_EQ(fence->Height(), matrix->Height());
  const QImage image = Render(document, 0);
  EXPECT_TRUE(IsInk(image, 0, (fence->Height() - 1) / 2)) << "the point at the middle";
  // The right brace points outwards as well, so its ink reaches the last pixel column at the same
  // height.
  EXPECT_TRUE(IsInk(image, fence->Width() - 1, (fence->Height() - 1) / 2));
}

}  // namespace
}  // namespace krv::test
