#include "platform/ui/edit_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/expression_field.h"

namespace krv::ui {
namespace {

// A grid of an operator list, a text column and a picture column, as the dialogs use.
struct GridFixture : ::testing::Test {
  GridFixture() {
    grid.SetColumns({{"Op", 60, GridCellKind::List, Qt::AlignCenter, {"=", "<"}},
                     {"Value", 120},
                     {"", 23, GridCellKind::Picture}});
    grid.resize(240, 200);
    grid.show();
  }
  // Types into a cell as the user does: open, type, leave.
  bool Type(int row, int column, const QString& text) {
    grid.SetCurrentCell(row, column);
    grid.StartEdit();
    grid.SetEditorText(text);
    return grid.EndEdit();
  }
  EditGrid grid;
};

TEST_F(GridFixture, TypingIntoTheInsertRowMakesItADataRow) {
  QSignalSpy inserted(&grid, &EditGrid::RowInserted);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_TRUE(grid.IsInsertRow(0));
  EXPECT_TRUE(Type(0, 1, ""));  // leaving the insert row untouched adds nothing
  EXPECT_EQ(grid.RowCount(), 0);

  EXPECT_TRUE(Type(0, 1, "5"));
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CellText(0, 1), "5");
  EXPECT_TRUE(grid.IsInsertRow(1));
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][0].toInt(), 0);

  EXPECT_TRUE(Type(1, 0, "<"));  // a list cell of the insert row counts as typing too
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(1, 0), "<");
  EXPECT_EQ(grid.InsertRow(0), 0);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.CellText(1, 1), "5");
}

// Typed as the user types, with Tab between the cells: every value lands in the row
// that was the insert row when typing began.
TEST(EditGridKeys, TabMovesAlongTheRowTypedIntoTheInsertRow) {
  EditGrid grid;
  grid.SetColumns({{"x", 80}, {"y", 80}});
  grid.resize(200, 150);
  grid.show();
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  // Keys go where the focus is, as the user's do: the grid, then its open editor.
  const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
  const auto type = [](const QString& text) {
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  };
  const auto typeRow = [&](int row, const QString& x, const QString& y) {
    grid.SetCurrentCell(row, 0);
    type(x);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid.CurrentRow(), row);
    EXPECT_EQ(grid.CurrentColumn(), 1);
    type(y);
    press(Qt::Key_Return);
    QCoreApplication::processEvents();  // Return commits through a queued call
  };
  typeRow(0, "2", "3");
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CellText(0, 0), "2");
  EXPECT_EQ(grid.CellText(0, 1), "3");
  typeRow(1, "-4", "5.5");
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(1, 0), "-4");
  EXPECT_EQ(grid.CellText(1, 1), "5.5");
  EXPECT_TRUE(grid.IsInsertRow(2));
}

// Enter after typing goes to the next row, at the column where the row was begun before
// Tab moved along it: a row typed cell by cell goes on at the next row's first cell, a
// column typed downwards goes on down. A list column is picked, not typed into: Enter
// never goes back to one.
TEST(EditGridKeys, EnterGoesOnWhereTheRowWasBegun) {
  const GridColumn text{"t", 60};
  const GridColumn list{"op", 60, GridCellKind::List, Qt::AlignCenter, {"=", "<"}};
  const GridColumn picture{"", 23, GridCellKind::Picture};
  struct Case {
    const char* name;
    QList<GridColumn> columns;
    int begin;          // the column clicked before typing in row 0
    const char* keys;   // typed words, "Tab", "BackTab", "Enter", split by blanks
    int row, column;    // the current cell after the keys
    const char* row0;   // row 0's cells, joined by "|"
  };
  const Case cases[] = {
      {"two columns, Enter in the last", {text, text}, 0, "1 Tab 10 Enter", 1, 0, "1|10"},
      {"three columns, Enter in the last", {text, text, text}, 0, "1 Tab 2 Tab 3 Enter", 1, 0, "1|2|3"},
      {"three columns, Enter in the middle", {text, text, text}, 0, "1 Tab 2 Enter", 1, 0, "1|2|"},
      {"a middle column filled downwards", {text, text, text}, 1, "2 Enter", 1, 1, "|2|"},
      {"the last column filled downwards", {text, text}, 1, "10 Enter", 1, 1, "|10"},
      {"begun in the middle, Enter in the last", {text, text, text}, 1, "2 Tab 3 Enter", 1, 1, "|2|3"},
      {"back by Shift+Tab", {text, text, text}, 2, "3 BackTab 2 Enter", 1, 2, "|2|3"},
      {"Tab past the last cell begins the next row", {text, text}, 0, "1 Tab 10 Tab 2 Tab 20 Enter", 2, 0, "1|10"},
      {"begun in a list column", {list, text, picture}, 0, "Tab 5 Enter", 1, 1, "|5|"},
      {"one column", {text}, 0, "1 Enter 2 Enter", 2, 0, "1"},
      {"one column and a picture", {text, picture}, 0, "1 Enter", 1, 0, "1|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditGrid grid;
    grid.SetColumns(c.columns);
    grid.resize(300, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.SetCurrentCell(0, c.begin);
    for (const QString& key : QString::fromLatin1(c.keys).split(u' ')) {
      QWidget* focus = QApplication::focusWidget();
      if (key == "Tab") QTest::keyClick(focus, Qt::Key_Tab);
      else if (key == "BackTab") QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
      else if (key == "Enter") QTest::keyClick(focus, Qt::Key_Return);
      else for (const QChar ch : key) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
      QCoreApplication::processEvents();  // Return commits through a queued call
    }
    EXPECT_EQ(grid.CurrentRow(), c.row);
    EXPECT_EQ(grid.CurrentColumn(), c.column);
    QStringList row0;
    for (int column = 0; column < grid.ColumnCount(); ++column) row0 << grid.CellText(0, column);
    EXPECT_EQ(row0.join(u'|'), QString::fromLatin1(c.row0));
  }
}

TEST_F(GridFixture, TheEndOfEditCheckKeepsTheCellInEdit) {
  QStringList checked;
  grid.SetEndEditCheck([&](int row, int column, const QString& text) {
    checked << QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(text);
    return !text.contains('+');
  });
  ASSERT_TRUE(Type(0, 1, "1"));
  grid.SetCurrentCell(0, 1);
  grid.StartEdit();
  grid.SetEditorText("2+");
  EXPECT_FALSE(grid.CanEndEdit());
  EXPECT_FALSE(grid.EndEdit());
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(grid.CellText(0, 1), "1");
  EXPECT_EQ(grid.EditorText(), "2+");
  grid.SetEditorText("2");
  EXPECT_TRUE(grid.PostRow());
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.CellText(0, 1), "2");
  EXPECT_EQ(checked, (QStringList{"0,1:1", "0,1:2+", "0,1:2+", "0,1:2"}));
}

TEST_F(GridFixture, OddRowsArePaleYellowAndRowsGrowWithWrappedText) {
  for (int row = 0; row < 3; ++row) grid.InsertRow(row);
  QAbstractItemModel* model = grid.model();
  EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 225));
  EXPECT_EQ(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(model->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 225));
  EXPECT_EQ(model->index(3, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));  // insert row

  const int plain = grid.rowHeight(1);
  grid.SetCellText(1, 1, "a long value that certainly wraps over several lines of a narrow column");
  EXPECT_GT(grid.rowHeight(1), 2 * plain);
  grid.SetCellText(1, 1, "short");
  EXPECT_EQ(grid.rowHeight(1), plain);
}

TEST_F(GridFixture, SelectedRowsAreDeletedAndRowsMove) {
  for (const char* text : {"a", "b", "c", "d"}) grid.SetCellText(grid.InsertRow(grid.RowCount()), 1, text);
  QSignalSpy deleted(&grid, &EditGrid::RowDeleted);
  grid.selectionModel()->select(grid.model()->index(1, 1), QItemSelectionModel::Select);
  grid.selectionModel()->select(grid.model()->index(3, 0), QItemSelectionModel::Select);
  grid.selectionModel()->select(grid.model()->index(4, 0), QItemSelectionModel::Select);  // the insert row
  EXPECT_EQ(grid.SelectedRows(), (QList<int>{1, 3}));
  grid.DeleteSelectedRows();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(0, 1), "a");
  EXPECT_EQ(grid.CellText(1, 1), "c");
  EXPECT_EQ(deleted.count(), 2);
  grid.MoveRow(1, 0);
  EXPECT_EQ(grid.CellText(0, 1), "c");
  EXPECT_EQ(grid.CellText(1, 1), "a");
}

TEST_F(GridFixture, TheCurrentCellIsAnExpressionField) {
  grid.SetCellText(grid.InsertRow(0), 1, "x");
  grid.SetCurrentCell(0, 1);
  grid.setFocus();
  EXPECT_EQ(expressionFieldOf(&grid), &grid);
  grid.insertText("+SQRT(X)");  // opens the cell and types where its caret is
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_EQ(expressionFieldOf(grid.findChild<QLineEdit*>()), &grid);
  EXPECT_TRUE(grid.EndEdit());
  EXPECT_EQ(grid.CellText(0, 1), "x+SQRT(X)");
  grid.deleteSelection();  // outside an edit: the cell is emptied
  EXPECT_EQ(grid.CellText(0, 1), "");

  grid.SetCurrentCell(0, 0);
  grid.StartEdit();
  auto* combo = grid.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  EXPECT_TRUE(grid.dropDownOpen());
  combo->hidePopup();
  EXPECT_FALSE(grid.dropDownOpen());
}

TEST(LineExpressionField, InsertsOverTheSelectionAndFindsItsLine) {
  QLineEdit line("abc");
  LineExpressionField& field = LineExpressionField::of(line);
  EXPECT_EQ(&LineExpressionField::of(line), &field);
  EXPECT_EQ(expressionFieldOf(&line), &field);
  line.setSelection(1, 1);
  EXPECT_TRUE(field.hasSelectedText());
  field.insertText("~V1");
  EXPECT_EQ(line.text(), "a~V1c");
  field.deleteSelection();  // nothing selected: nothing goes
  EXPECT_EQ(line.text(), "a~V1c");
  int shown = 0;
  EXPECT_FALSE(field.showExpressionMenu({}));
  field.setExpressionMenu([&](ExpressionField& menuField, const QPoint&) { shown += &menuField == &field; });
  EXPECT_TRUE(field.showExpressionMenu({}));
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace krv::ui
