/*
 * Drives table editing through a RichEdit: building and reshaping tables, copying cells, moving by
 * keys, clicking an embedded control and painting grid lines. Structural edits act on the current
 * cell or the selected cells, so tests call enterCell or selectCells first. Many of them run
 * inside expectOneUndoStep, which compares the document's RVXML text around an undo. The helpers
 * expect the table to be item 0, which holds because each test that uses them first inserts it at
 * the start of the document.
 */
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

class TableEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUpView(edit, measurer, 308, 300);
  }

  QString xml() { return writeRvxml(edit.document(), *edit.styles()); }
  // Fetches the item on each call, so no test holds a table pointer across an undo or a structural
  // edit. It is null once item 0 is no table.
  TableItem* table() { return edit.document().item(0).asTable(); }
  QString cellText(int row, int col) {
    TableCell* cell = table()->cellAt(row, col);
    QString out;
    // A bar marks an item that opens a paragraph, except while the result is still empty.
    // Paragraphs "a" and "b" read "a|b", and a leading empty paragraph leaves no bar.
    for (const auto& item : cell->doc.items()) out += (item->newParagraph && !out.isEmpty() ? "|" : "") + item->text;
    return out;
  }
  // Applies an action and checks that one undo gives the bytes before it back.
  template <typename Action>
  void expectOneUndoStep(Action&& action) {
    const QString before = xml();
    // A fatal failure returns from this helper alone; the calling test carries on with its next
    // line.
    ASSERT_TRUE(action());
    EXPECT_NE(xml(), before);
    edit.undo();
    EXPECT_EQ(xml(), before);
    // Leaves the action applied, because callers go on to check its result.
    edit.redo();
  }

  // Members are destroyed in reverse order, so the measurer passed to setUpView outlives the
  // editor.
  ArithmeticMeasurer measurer;
  RichEdit edit;
};

TEST_F(TableEditTest, InsertTableWritesRowsAndCellsAndTypingGoesIntoTheCell) {
  expectOneUndoStep([&] { return edit.insertTable(2, 3, 0, 0); });
  const QString written = xml();
  EXPECT_TRUE(written.contains(QStringLiteral("<table rows=\"2\" cols=\"3\">")));
  EXPECT_EQ(written.count(QStringLiteral("<row>")), 2);
  EXPECT_EQ(written.count(QStringLiteral("<cell>")), 6);
  EXPECT_EQ(written.count(QStringLiteral("<text/>")), 6 + 1);  // the cells and the paragraph after the table

  ASSERT_TRUE(edit.enterCell(table(), 1, 2));
  EXPECT_EQ(edit.cellDepth(), 1);
  EXPECT_EQ(edit.currentCell().row, 1);
  EXPECT_EQ(edit.currentCell().col, 2);
  expectOneUndoStep([&] {
    QTest::keyClicks(&edit, QStringLiteral("x"));
    return true;
  });
  EXPECT_EQ(cellText(1, 2), QStringLiteral("x"));
  // Column 2 is the last one, so its closing tag is followed directly by the end of the row.
  EXPECT_TRUE(xml().contains(QStringLiteral("<cell>\r\n<text>x</text>\r\n</cell>\r\n</row>")));
}

TEST_F(TableEditTest, RowsColumnsMergeAndSplitAreUndoableSteps) {
  edit.insertTable(2, 3, 0, 0);
  edit.enterCell(table(), 0, 0);
  QTest::keyClicks(&edit, QStringLiteral("a"));
  edit.enterCell(table(), 0, 1);
  QTest::keyClicks(&edit, QStringLiteral("b"));
  edit.enterCell(table(), 1, 2);
  // True inserts below the current row, false in the column case before the current column.
  expectOneUndoStep([&] { return edit.insertRow(true); });
  EXPECT_TRUE(xml().contains(QStringLiteral("<table rows=\"3\" cols=\"3\">")));
  EXPECT_EQ(edit.cellDepth(), 1);  // undo and redo take the caret back into the cell
  edit.enterCell(table(), 1, 1);
  ASSERT_TRUE(edit.insertColumn(false));
  EXPECT_EQ(edit.currentCell().col, 2);  // the new column came in before the caret's cell
  // The caret must follow the structure both ways: back to column 1 when the new column goes, to 2
  // when it returns.
  edit.undo();
  ASSERT_EQ(edit.cellDepth(), 1);
  EXPECT_EQ(edit.currentCell().row, 1);
  EXPECT_EQ(edit.currentCell().col, 1);
  edit.redo();
  ASSERT_EQ(edit.cellDepth(), 1);
  EXPECT_EQ(edit.currentCell().col, 2);
  // Takes the new column out again, so the step below starts from 3 columns and ends at 4.
  edit.undo();
  edit.enterCell(table(), 1, 2);
  expectOneUndoStep([&] { return edit.insertColumn(true); });
  EXPECT_EQ(table()->grid().cols, 4);

  edit.enterCell(table(), 0, 0);
  // The numbers are first row, first column, last row, last column, with both ends included.
  ASSERT_TRUE(edit.selectCells({0, 0, 0, 1}));
  expectOneUndoStep([&] { return edit.mergeCells(); });
  // cellCount counts the cells a row holds, not grid columns: 4 columns with two cells merged
  // leave 3, while the grid stays 4 wide.
  EXPECT_EQ(table()->cellCount(0), 3);
  EXPECT_EQ(table()->cell(0, 0)->colSpan, 2);
  EXPECT_TRUE(xml().contains(QStringLiteral("<row>\r\n<cell colspan=\"2\">")));
  EXPECT_EQ(cellText(0, 0), QStringLiteral("a|b"));

  edit.enterCell(table(), 0, 0);
  expectOneUndoStep([&] { return edit.splitCells(); });
  EXPECT_EQ(table()->cellCount(0), 4);
  // Splitting restores the fourth cell but does not hand "b" back to it; the new cell starts
  // empty.
  EXPECT_EQ(cellText(0, 1), QString());

  edit.enterCell(table(), 2, 0);
  expectOneUndoStep([&] { return edit.deleteRows(); });
  EXPECT_EQ(table()->rowCount(), 2);
  edit.enterCell(table(), 0, 3);
  expectOneUndoStep([&] { return edit.deleteColumns(); });
  EXPECT_EQ(table()->grid().cols, 3);
}

TEST_F(TableEditTest, CopyOfSelectedCellsIsATableOfThoseCellsAndLeavesTheTableAsItWas) {
  edit.insertTable(3, 3, 0, 0);
  const char* texts[3][3] = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      edit.enterCell(table(), r, c);
      QTest::keyClicks(&edit, QString::fromLatin1(texts[r][c]));
    }
  }
  edit.enterCell(table(), 1, 1);
  ASSERT_TRUE(edit.selectCells({1, 1, 2, 2}));
  const QString before = xml();
  edit.copy();
  EXPECT_EQ(xml(), before);
  EXPECT_EQ(cellText(2, 2), QStringLiteral("i"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The plain text form puts tabs between cells and line feeds between rows. Rows 1 to 2 and
  // columns 1 to 2 hold e, f, h and i.
  EXPECT_EQ(data->text(), QStringLiteral("e\tf\nh\ti"));
  const QString clip = QString::fromUtf8(data->data(QString::fromLatin1(rvxmlMimeType)));
  EXPECT_TRUE(clip.contains(QStringLiteral("<table rows=\"2\" cols=\"2\">"))) << clip.toStdString();
  // Cells outside the selection must not travel along in the RVXML.
  EXPECT_FALSE(clip.contains(QStringLiteral(">a<")));

  // Pasted after the table, the cells come back as a table of their own.
  edit.leaveCells();
  // With the cells left, the caret goes behind the table; pasting from inside a cell would put the
  // new table into that cell.
  edit.editor().setCaret(edit.editor().docEnd());
  edit.paste();
  // The blank after the tag name keeps closing tags out of the count.
  EXPECT_EQ(xml().count(QStringLiteral("<table ")), 2);
}

TEST_F(TableEditTest, SpanningCellsGrowOverInsertedRowsAndDeletingTheLastRowDeletesTheTable) {
  edit.insertTable(3, 2, 0, 0);
  edit.enterCell(table(), 0, 0);
  edit.selectCells({0, 0, 1, 0});
  ASSERT_TRUE(edit.mergeCells());
  // A grid position covered by a span answers with the spanning cell itself, so both rows give one
  // pointer.
  EXPECT_EQ(table()->cellAt(1, 0), table()->cellAt(0, 0));
  edit.enterCell(table(), 0, 1);
  ASSERT_TRUE(edit.insertRow(true));  // between the rows the merged cell spans
  // The new row falls inside the span, which grows from 2 to 3 as the grid goes from 3 rows to 4.
  EXPECT_EQ(table()->cellAt(0, 0)->rowSpan, 3);
  EXPECT_EQ(table()->grid().rows, 4);

  edit.enterCell(table(), 0, 1);
  // This covers all four rows. Deleting them removes the table and takes the caret out to the
  // document, hence depth 0.
  edit.selectCells({0, 0, 3, 1});
  ASSERT_TRUE(edit.deleteRows());
  EXPECT_EQ(edit.cellDepth(), 0);
  EXPECT_EQ(edit.document().item(0).asTable(), nullptr);
  edit.undo();
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(table()->grid().rows, 4);
}

TEST_F(TableEditTest, KeysMoveBetweenCellsAndOutOfTheTable) {
  edit.insertTable(2, 2, 1, 1);
  edit.enterCell(table(), 0, 0);
  QTest::keyClicks(&edit, QStringLiteral("ab"));
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(edit.currentCell().col, 1);
  QTest::keyClick(&edit, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(edit.currentCell().col, 0);
  // Moves the caret behind "ab"; from there Right has no text left to cross and goes to the next
  // cell.
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Right);
  EXPECT_EQ(edit.currentCell().col, 1);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.currentCell().row, 1);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.cellDepth(), 0);  // below the table
  // The table is paragraph 0, so the text below it is paragraph 1. Up from there enters the bottom
  // row.
  EXPECT_EQ(edit.innermostEditor().caret().para, 1);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.cellDepth(), 1);
  EXPECT_EQ(edit.currentCell().row, 1);
}

TEST_F(TableEditTest, AClickOnAControlInACellMakesItTheInnermostCurrentItem) {
  edit.insertTable(1, 2, 0, 0);
  edit.enterCell(table(), 0, 1);
  auto control = std::make_unique<ControlItem>();
  control->text = QStringLiteral("S1");
  auto* widget = new TestWidget(20, 10);
  control->setWidget(widget);
  // insertItem takes ownership, so this pointer is kept to recognise the control later.
  ControlItem* raw = control.get();
  edit.insertItem(std::move(control));
  edit.leaveCells();
  // Lays out the document before itemRect is asked for the control's place.
  edit.format();
  ASSERT_EQ(edit.cellDepth(), 0);

  const QRect box = edit.itemRect(raw);
  ASSERT_FALSE(box.isEmpty());
  const QPoint inside = box.center();
  EXPECT_EQ(edit.hitTest(inside, true).item, raw);
  // The press goes to the child widget, not to the editor, which must still move its caret from
  // depth 0 into the cell holding the control.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(edit.cellDepth(), 1);
  EXPECT_EQ(edit.currentItem(), raw);
  EXPECT_EQ(&edit.innermostEditor().document(), &table()->cellAt(0, 1)->doc);
  EXPECT_EQ(edit.currentCell().col, 1);
}

// Dark pixels on the vertical boundary between the two columns, found anywhere
// within two pixels of it (the dots alternate).
int darkPixelsOnBoundary(const QImage& image, const LaidTable& table, QPoint origin) {
  // Layout rectangles are in document coordinates; the origin, the editor's margins, shifts them
  // to image pixels.
  const QRect first = table.cells[0].rect.translated(origin);
  int dark = 0;
  for (int y = first.top(); y <= first.bottom(); ++y) {
    // QRect::right() is the last column inside the cell, so the boundary lies between right and
    // right + 1 and the scan takes two columns on each side.
    for (int x = first.right() - 1; x <= first.right() + 2; ++x) {
      if (qGray(image.pixel(x, y)) < 160) ++dark;
    }
  }
  return dark;
}

TEST_F(TableEditTest, GridLinesShowOnlyInEditorsForBorderlessTables) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  edit.resize(160, 80);
  edit.insertTable(2, 2, 0, 0);
  edit.leaveCells();
  edit.format();
  const QPoint origin(edit.margins().left(), edit.margins().top());
  const QImage inEditor = edit.grab().toImage();
  inEditor.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/richtext_grid_lines_editor.png"));
  EXPECT_GT(darkPixelsOnBoundary(inEditor, edit.docLayout().tables[0], origin), 4);

  RichView view;
  setUpView(view, measurer, 160, 80);
  view.document().append(newTable(2, 2));
  view.format();
  const QImage inView = view.grab().toImage();
  inView.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/richtext_grid_lines_view.png"));
  EXPECT_EQ(darkPixelsOnBoundary(inView, view.docLayout().tables[0], origin), 0);

  edit.setShowGridLines(false);
  // No format() is called in between; a fresh grab must already be without the dots.
  EXPECT_EQ(darkPixelsOnBoundary(edit.grab().toImage(), edit.docLayout().tables[0], origin), 0);
}

}  // namespace
}  // namespace krv::rt::test
