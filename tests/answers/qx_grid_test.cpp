/*
 * Checks the grid's spans, keyboard movement, in-place editors and range errors against small
 * grids built in memory. SpanGrid feeds spans in through the ColSpan override and collects what is
 * painted through OnDrawCell, so a test calls grab() and compares the recorded rectangles.
 * Movement tests place the selection first, then call KeyDown through Press and read Col and Row
 * back. PickGrid adds a pick list and one stored string on top, and needs a shown, active window
 * because its keys go to real widgets.
 */
#include <gtest/gtest.h>

#include "support/double_click.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "answers/grid/inplace_edit.h"
#include "answers/grid/qx_grid.h"
#include "platform/errors.h"

namespace krv {
namespace {

// A grid of six 20-pixel columns whose spans come from a list per row; it records the
// rectangles it was asked to draw.
class SpanGrid : public TQXDrawGrid {
 public:
  // With no fixed cells and no grid lines, column c starts at x = 20 * c, so expected rectangles
  // follow directly from column numbers. ColSpan ignores its row, so the same list serves every
  // row.
  explicit SpanGrid(std::vector<int> spans, int rows = 1) : spans_(std::move(spans)) {
    SetColCount(6);
    SetRowCount(rows);
    SetFixedCols(0);
    SetFixedRows(0);
    SetDefaultColWidth(20);
    SetDefaultRowHeight(20);
    SetGridLineWidth(0);
    resize(120, 20 * rows);
    // Nothing empties the list, so a second grab() on the same grid would add its cells to those
    // of the first.
    OnDrawCell = [this](Canvas&, int col, int row, const QRect& rect, unsigned) {
      drawn.push_back({col, row, rect});
    };
  }
  using TQXCustomGrid::KeyDown;
  void Press(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) { KeyDown(key, shift); }

  struct Drawn {
    int col;
    int row;
    QRect rect;
  };
  std::vector<Drawn> drawn;

 protected:
  // Columns beyond the end of the list span one column, which lets GridErrors pass a single entry
  // for six columns.
  int ColSpan(int col, int) const override { return col < static_cast<int>(spans_.size()) ? spans_[col] : 1; }

 private:
  std::vector<int> spans_;
};

TEST(QXGrid, SpansDrawHitAndMove) {
  // Column 0 covers 0 to 2, column 3 stands alone and column 4 covers 4 and 5. The zeros mark
  // covered columns, hence three drawn cells for six columns.
  SpanGrid grid({3, 0, 0, 1, 2, 0});
  grid.grab();
  ASSERT_EQ(grid.drawn.size(), 3u);
  EXPECT_EQ(grid.drawn[0].rect, QRect(0, 0, 60, 20));
  EXPECT_EQ(grid.drawn[1].rect, QRect(60, 0, 20, 20));
  EXPECT_EQ(grid.drawn[2].rect, QRect(80, 0, 40, 20));
  EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 60, 20));

  // Starting at -2, which is neither a cell nor the -1 of a miss, shows that MouseToCell wrote
  // both results.
  int col = -2;
  int row = -2;
  grid.MouseToCell(50, 10, col, row);  // column 2
  EXPECT_EQ(TGridCoord(col, row), TGridCoord(0, 0));
  grid.MouseToCell(110, 10, col, row);  // column 5
  EXPECT_EQ(TGridCoord(col, row), TGridCoord(4, 0));
  // The six columns end at x = 120, so this point hits no cell.
  grid.MouseToCell(130, 10, col, row);
  EXPECT_EQ(TGridCoord(col, row), TGridCoord(-1, -1));

  grid.SetSelection({0, 0, 0, 0});
  grid.Press(Qt::Key_Right);
  EXPECT_EQ(grid.Col(), 3);
  grid.Press(Qt::Key_Left);  // column 2 lies in the first span
  EXPECT_EQ(grid.Col(), 0);
  // Right goes from 3 to 4. The next step would be 4 + 2 = 6, past the last column 5, so the
  // second press changes nothing.
  grid.SetSelection({3, 0, 3, 0});
  grid.Press(Qt::Key_Right);
  grid.Press(Qt::Key_Right);  // from the last span: stays
  EXPECT_EQ(grid.Col(), 4);
}

TEST(QXGrid, OddSpansCountAsOneAndStopAtTheLastColumn) {
  // Here no earlier span covers the 0 and the -1, so each counts as a span of one and all six
  // cells are drawn.
  SpanGrid ones({0, -1, 1, 1, 1, 1});
  ones.grab();
  EXPECT_EQ(ones.drawn.size(), 6u);
  ones.SetSelection({0, 0, 0, 0});
  ones.Press(Qt::Key_Right);
  EXPECT_EQ(ones.Col(), 1);

  // A span of 5 from column 4 would reach column 8. It is cut to columns 4 and 5, which gives 40
  // pixels.
  SpanGrid past({1, 1, 1, 1, 5, 1});
  past.grab();
  ASSERT_EQ(past.drawn.size(), 5u);
  EXPECT_EQ(past.drawn[4].rect, QRect(80, 0, 40, 20));
  EXPECT_EQ(past.CellRect(4, 0), QRect(80, 0, 40, 20));
}

TEST(QXGrid, TabWalksTheTabStopsAndTheWheelMovesNothing) {
  SpanGrid grid({1, 1, 1, 1, 1, 1}, 2);
  grid.SetColCount(3);
  grid.SetOptions(grid.Options() | goTabs);
  // Column 1 is left out of the Tab order, so the walk visits columns 0 and 2 of both rows and
  // wraps from the last cell to the first. Shift+Tab wraps the other way.
  grid.SetTabStops(1, false);
  grid.SetSelection({0, 0, 0, 0});
  const std::vector<TGridCoord> forward{{2, 0}, {0, 1}, {2, 1}, {0, 0}};
  for (const TGridCoord& expected : forward) {
    grid.Press(Qt::Key_Tab);
    EXPECT_EQ(TGridCoord(grid.Col(), grid.Row()), expected);
  }
  grid.Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(TGridCoord(grid.Col(), grid.Row()), TGridCoord(2, 1));
  grid.Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(TGridCoord(grid.Col(), grid.Row()), TGridCoord(0, 0));
  grid.Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(TGridCoord(grid.Col(), grid.Row()), TGridCoord(2, 1));

  // One wheel notch in each direction; sendEvent returns after delivery, so the position can be
  // read at once.
  for (int delta : {-120, 120}) {
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &wheel);
    EXPECT_EQ(TGridCoord(grid.Col(), grid.Row()), TGridCoord(2, 1));
  }
}

TEST(QXGrid, ForcedHideReachesAnEditorOfAHiddenGrid) {
  // The grid is not shown in this test, so the checks use isHidden(), which reports the editor's
  // own hidden flag. isVisible() would be false throughout, since it also depends on the parent.
  SpanGrid grid({1, 1, 1, 1, 1, 1});
  grid.SetSelection({1, 0, 1, 0});
  grid.SetOptions(grid.Options() | goEditing | goAlwaysShowEditor);
  TQXInplaceEdit* editor = grid.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isHidden());
  EXPECT_EQ(editor->geometry(), QRect(20, 0, 20, 20));
  // Without force the editor widget stays unhidden but loses its cell, so InplaceCol() becomes -1.
  // ShowEditor() brings it back before the forced hide.
  grid.HideEditor(false);
  EXPECT_FALSE(editor->isHidden());  // the grid is not showing: left as it is
  EXPECT_EQ(grid.InplaceCol(), -1);
  grid.ShowEditor();
  grid.HideEditor(true);
  EXPECT_TRUE(editor->isHidden());
  EXPECT_FALSE(grid.EditorMode());
}

// A grid whose cells edit through a pick list of three items.
class PickGrid : public SpanGrid {
 public:
  PickGrid() : SpanGrid({1, 1, 1, 1, 1, 1}) {}
  TEditStyle GetEditStyle(int, int) override { return TEditStyle::PickList; }
  QStringList GetPickListItems(int, int) override { return {"one", "two", "three"}; }
  QString GetEditText(int, int) override { return stored; }
  void SetEditText(int, int, const QString& value) override { stored = value; }
  // One string backs every cell. It starts as the last item, so the double click has to wrap
  // round.
  QString stored = "three";
};

TEST(QXGrid, PickListEditorCyclesAndDropsDown) {
  PickGrid grid;
  grid.SetSelection({1, 0, 1, 0});
  grid.show();
  QApplication::setActiveWindow(&grid);
  // Focus and key events depend on an active window, so the test stops here if activation fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.setFocus();
  grid.SetOptions(grid.Options() | goEditing | goAlwaysShowEditor);
  auto* editor = dynamic_cast<TQXInplaceEditList*>(grid.InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditStyle(), TEditStyle::PickList);
  EXPECT_EQ(editor->text(), "three");
  test::doubleClick(editor, QPoint(2, 2));  // wraps to the first item
  EXPECT_EQ(grid.stored, "one");
  // Alt+Down opens the list on the stored item, "one" at row 0. Down moves to row 1, and Return
  // closes the list and writes "two" to the grid and the editor.
  QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->PickList()->currentRow(), 0);
  QTest::keyClick(editor->PickList(), Qt::Key_Down);
  QTest::keyClick(editor->PickList(), Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(grid.stored, "two");
  EXPECT_EQ(editor->text(), "two");
}

TEST(QXGrid, GridErrors) {
  SpanGrid grid({1});
  // Valid columns are 0 to 5, so 6 is the first index out of range.
  EXPECT_THROW(grid.ColWidths(6), KrvError);
  EXPECT_THROW(grid.SetRowHeights(-1, 3), KrvError);
  EXPECT_THROW(grid.SetColCount(2'000'000), KrvError);
  // A plain try block is used because the message is compared too. Deleting the single row would
  // leave none.
  try {
    grid.SetRowCount(1);
    grid.DeleteRow(0);
    FAIL();
  } catch (const KrvError& error) {
    EXPECT_STREQ(error.what(), "Too many rows or columns deleted");
  }
}

}  // namespace
}  // namespace krv
