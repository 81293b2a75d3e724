#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "answers/accounting_grid.h"
#include "answers_support.h"
#include "document/shown_text_budget.h"
#include "platform/richtext/rich_view.h"
#include "platform/text/text_measurer.h"
#include "platform/ui/scripted_presenter.h"
#include "support/file_size_limit.h"

namespace krv {
namespace {

using test::FieldCell;

using test::LoadObjects;

const QChar kEnDash(0x2013);

// One exercise with the table AT1 shown in a grid, made and bound as the document does.
struct ShownTable {
  explicit ShownTable(const QString& element, const QString& property = {}) : problem(LoadObjects(element)) {
    table = dynamic_cast<TKRVAccountingTable*>(problem->FindObject("AT1"));
    if (!table) throw std::runtime_error("no table");
    control.reset(table->CreateControl(view, {}, property));
    grid = dynamic_cast<TKRVAccountingGrid*>(control.get());
    int offset = 0;
    table->RefreshControl(view, control.get(), offset);
    info.control = control.get();
    info.object = table;
    info.property = property;
  }
  TKRVAccountingCell& Cell(const char* address) { return *table->CellAt(QString::fromLatin1(address)); }
  // Shows the grid in an active window, so that focus and the editor behave as on screen.
  void Show() {
    grid->show();
    QApplication::setActiveWindow(grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
  }
  TGridCoord Current() const { return {grid->Col(), grid->Row()}; }
  TKRVAccountingInPlaceEdit* Editor() const { return dynamic_cast<TKRVAccountingInPlaceEdit*>(grid->InplaceEditor()); }
  QImage Picture() const { return grid->grab().toImage(); }

  std::unique_ptr<TKRVProblem> problem;
  rt::RichView view;
  TKRVAccountingTable* table = nullptr;
  std::unique_ptr<QWidget> control;
  TKRVAccountingGrid* grid = nullptr;
  TKRVControlInfo info;
};

QString Table(const QString& columns, const QString& rows, const QString& attributes = {}) {
  return QStringLiteral(R"(<acctable name="AT1"%1><lists>)"
                        R"(<list name="L"><item text="Cash"/><item text="Sales"/></list>)"
                        R"(<list name="B"><item text=""/><item text="Cash"/></list>)"
                        R"(</lists><columns>%2</columns><rows>%3</rows></acctable>)")
      .arg(attributes, columns, rows);
}

QString List(const QString& list, int item, const QString& more = {}) {
  return QStringLiteral(R"(<cell type="inputlist" list="%1" listitem="%2"%3/>)").arg(list).arg(item).arg(more);
}

// Two rows of three: text | field | list, then list | text | field.
QString Ledger() {
  return Table("<col/><col/><col/>", "<row><cell text=\"Cash\"/>" + FieldCell("500") + List("L", 0) + "</row><row>" +
                                         List("B", 1) + "<cell text=\"x\"/>" + FieldCell("250") + "</row>");
}

bool IsDark(QRgb pixel) { return qGray(pixel) < 128; }

// The columns of the rectangle that hold a dark pixel.
std::vector<int> InkColumns(const QImage& image, const QRect& rect) {
  std::vector<int> columns;
  for (int x = rect.left(); x <= rect.right(); ++x) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      if (IsDark(image.pixel(x, y))) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

TEST(AccountingGrid, LayoutFromTheTable) {
  ShownTable t(Table(R"(<col widthm="12.5"/><col/>)",
                     R"(<row><cell text="a" bold="1" underline="double" border="1,2,0,-3"/><cell/></row>)"
                     R"(<row><cell text="b"/><cell/></row>)",
                     R"( borderwidth="3" bordercolor="clRed")"));
  const CanvasFont& font = t.grid->GridFont();
  const TextMeasurer& measurer = defaultTextMeasurer();
  const int m = measurer.textWidth(font.spec, "m", font.pixelsPerInch);
  EXPECT_EQ(t.grid->ColWidths(0), static_cast<int>(std::nearbyint(12.5 * m)));  // halves to even
  EXPECT_EQ(t.grid->ColWidths(1), 15 * m);
  FontSpec bold = font.spec;
  bold.bold = true;
  const int textHeight = measurer.metrics(font.spec, font.pixelsPerInch).height();
  EXPECT_EQ(t.grid->RowHeights(0), std::max(10, 2 + 2 + measurer.metrics(bold, 96).height() + 2 + 5 + 4 + 3));
  EXPECT_EQ(t.grid->RowHeights(1), std::max(10, 2 + textHeight + 2 + 4));
  EXPECT_EQ(t.grid->size(), QSize(t.grid->ColWidths(0) + t.grid->ColWidths(1) + 6,
                                  t.grid->RowHeights(0) + t.grid->RowHeights(1) + 6));
  const QImage picture = t.Picture();
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::red));  // the frame
}

TEST(AccountingGrid, TabArrowsAndListsMoveBetweenInputCells) {
  ShownTable t(Ledger());
  EXPECT_TRUE(t.table->TakesPart(t.info));
  t.Show();
  t.grid->setFocus();
  EXPECT_EQ(t.Current(), TGridCoord(1, 0));  // entering the grid
  ASSERT_NE(t.Editor(), nullptr);
  EXPECT_TRUE(t.Editor()->hasFocus());
  Press(t.Editor(), Qt::Key_Tab);
  EXPECT_EQ(t.Current(), TGridCoord(2, 0));
  EXPECT_TRUE(t.Editor()->ListVisible());  // reached by Tab: the list drops
  // Tab in the open list moves on as in the editor.
  Press(QApplication::activePopupWidget(), Qt::Key_Tab);
  EXPECT_EQ(t.Current(), TGridCoord(0, 1));
  Press(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_FALSE(t.Editor()->ListVisible());
  Press(t.Editor(), Qt::Key_Tab);
  EXPECT_EQ(t.Current(), TGridCoord(2, 1));
  Press(t.Editor(), Qt::Key_Tab);  // from the last input cell to the first
  EXPECT_EQ(t.Current(), TGridCoord(1, 0));
  Press(t.Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(t.Current(), TGridCoord(2, 1));
  Press(t.Editor(), Qt::Key_Up);  // onto a list cell: its list drops
  EXPECT_EQ(t.Current(), TGridCoord(2, 0));
  EXPECT_TRUE(t.Editor()->ListVisible());
  Press(QApplication::activePopupWidget(), Qt::Key_Escape);
  Press(t.Editor(), Qt::Key_Down);  // Down on a closed list opens it
  EXPECT_TRUE(t.Editor()->ListVisible());
  Press(QApplication::activePopupWidget(), Qt::Key_Escape);

  // Esc hides the editor at once.
  Press(t.Editor(), Qt::Key_Escape);
  EXPECT_TRUE(t.Editor()->isHidden());

  // A click on a list cell drops its list.
  QTest::mouseClick(t.grid, Qt::LeftButton, {}, t.grid->CellRect(0, 1).center());
  EXPECT_EQ(t.Current(), TGridCoord(0, 1));
  EXPECT_TRUE(t.Editor()->ListVisible());
  Press(QApplication::activePopupWidget(), Qt::Key_Escape);
}

TEST(AccountingGrid, AnotherWindowComingAndGoingKeepsTheCell) {
  ShownTable t(Ledger());
  t.Show();
  t.grid->setFocus();
  Press(t.Editor(), Qt::Key_Right);  // at the text's end: to the list cell
  Press(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_EQ(t.Current(), TGridCoord(2, 0));
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QApplication::setActiveWindow(t.grid);
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.grid));
  EXPECT_EQ(t.Current(), TGridCoord(2, 0));
}

TEST(AccountingGrid, ATableWithoutInputCellsSelectsNothing) {
  ShownTable t(Table("<col/><col/>", R"(<row><cell text="a"/><cell text="b"/></row>)"));
  EXPECT_FALSE(t.table->TakesPart(t.info));
  t.Show();
  t.grid->setFocus();
  Press(t.grid, Qt::Key_Tab);
  Press(t.grid, Qt::Key_Down);
  QTest::mouseClick(t.grid, Qt::LeftButton, {}, t.grid->CellRect(1, 0).center());
  EXPECT_EQ(t.Current(), TGridCoord(-1, -1));
  EXPECT_EQ(t.grid->InplaceEditor(), nullptr);
}

TEST(AccountingGrid, TypedMinusAndListChoices) {
  ShownTable t(Ledger());
  t.Show();
  t.grid->setFocus();
  QTest::keyClicks(t.Editor(), "-5");
  EXPECT_EQ(t.Editor()->text(), QString(kEnDash) + "5");
  EXPECT_EQ(t.Cell("B1").Response, "-5");
  EXPECT_EQ(t.grid->GetCellText(1, 0), QString(kEnDash) + "5");

  // List "L" has no blank item: an empty first entry stands for no choice.
  EXPECT_EQ(t.grid->GetPickListItems(2, 0), QStringList({"", "Cash", "Sales"}));
  EXPECT_EQ(t.grid->GetPickListItems(0, 1), QStringList({"", "Cash"}));
  Press(t.Editor(), Qt::Key_Tab);
  TPopupListbox* list = t.Editor()->PickList();
  ASSERT_TRUE(list && list->isVisible());
  const struct {
    int row;
    int stored;
  } choices[] = {{1, 0}, {0, -1}, {2, 1}};
  for (const auto& choice : choices) {
    if (!t.Editor()->ListVisible()) t.Editor()->DropDown();
    list->setCurrentRow(choice.row);
    Press(list, Qt::Key_Return);
    EXPECT_EQ(t.Cell("C1").ResponseItem, choice.stored) << choice.row;
  }
  // List "B" has a blank item: the index is stored as it is.
  QTest::mouseClick(t.grid, Qt::LeftButton, {}, t.grid->CellRect(0, 1).center());
  ASSERT_TRUE(t.Editor()->ListVisible());
  list->setCurrentRow(1);
  Press(list, Qt::Key_Return);
  EXPECT_EQ(t.Cell("A2").ResponseItem, 1);
  EXPECT_EQ(t.Editor()->text(), "Cash");
}

// A minus-like sign, typed or pasted into an amount, is read as the minus: the cell shows
// its en dash and stores "-".
TEST(AccountingGrid, MinusLikeSignsTypedOrPastedAreTheMinus) {
  for (const char16_t sign : {u'\u2212', u'\u2013', u'\uFE63', u'\uFF0D'}) {
    for (const bool pasted : {false, true}) {
      SCOPED_TRACE(QStringLiteral("U+%1 %2").arg(int(sign), 4, 16, QChar(u'0')).arg(pasted ? "pasted" : "typed").toStdString());
      ShownTable t(Ledger());
      t.Show();
      t.grid->setFocus();
      const QString text = QString(QChar(sign)) + "5";
      if (pasted) {
        QApplication::clipboard()->setText(text);
        t.Editor()->paste();
        emit t.Editor()->textEdited(t.Editor()->text());
        Press(t.Editor(), Qt::Key_Tab);
      } else {
        QTest::sendKeyEvent(QTest::Click, t.Editor(), Qt::Key_unknown, QString(QChar(sign)), Qt::NoModifier);
        QTest::keyClicks(t.Editor(), "5");
        EXPECT_EQ(t.Editor()->text(), QString(kEnDash) + "5");
      }
      EXPECT_EQ(t.Cell("B1").Response, "-5");
    }
  }
}

TEST(AccountingGrid, ListSearchesTypedPrefixes) {
  ShownTable t(Ledger());
  t.Show();
  t.grid->setFocus();
  Press(t.Editor(), Qt::Key_Tab);
  TPopupListbox* list = t.Editor()->PickList();
  ASSERT_TRUE(list && list->isVisible());
  QTest::keyClicks(list, "sa");
  EXPECT_EQ(list->currentRow(), 2);
  Press(list, Qt::Key_Backspace);
  QTest::keyClicks(list, "c");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->SearchText(), "c");
  Press(list, Qt::Key_Escape);
  EXPECT_EQ(t.Cell("C1").ResponseItem, -1);  // cancelled: nothing chosen
}

// The cells the drawing tests look at, one per row in the second column.
QString DrawingRows() {
  return "<row><cell/><cell text=\"1234\" isnumber=\"1\" align=\"Right\"/></row>"
         "<row><cell/><cell text=\"-1234\" isnumber=\"1\" align=\"Right\"/></row>"
         "<row><cell/><cell text=\"1234.5\" isnumber=\"1\" align=\"Right\" format=\"$(#,###.##)\"/></row>"
         "<row><cell text=\"Cash\" indent=\"2\"/><cell/></row>"
         "<row><cell text=\"Cash\"/><cell/></row>"
         "<row><cell text=\"Total\" showell=\"1\"/><cell/></row>"
         "<row><cell/><cell text=\"5\" isnumber=\"1\" underline=\"double\"/></row>"
         "<row><cell/>" +
         FieldCell("500") +
         "</row>"
         "<row><cell/><cell text=\"2+\" isnumber=\"1\"/></row>" +
         "<row>" + List("L", 0, " indent=\"1\" conditionalindent=\"1\"") + "<cell/></row>";
}

TEST(AccountingGrid, DrawsAmountsIndentsDotsAndLines) {
  ShownTable t(Table(R"(<col widthm="10"/><col widthm="10"/>)", DrawingRows(), R"x( format="(#,###)")x"));
  const QImage picture = t.Picture();
  auto cell = [&](int col, int row) { return t.grid->CellRect(col, row); };

  // 1,234 and (1,234) put their digits at the same columns.
  EXPECT_EQ(t.grid->GetCellText(1, 0), "1,234");
  EXPECT_EQ(t.grid->GetCellText(1, 1), "(1,234)");
  const std::vector<int> plain = InkColumns(picture, cell(1, 0));
  const std::vector<int> negative = InkColumns(picture, cell(1, 1));
  ASSERT_FALSE(plain.empty());
  for (int x : plain) EXPECT_NE(std::find(negative.begin(), negative.end(), x), negative.end()) << x;
  EXPECT_GT(negative.back(), plain.back());  // the ")" beyond the digits

  // "$" at the left edge of the text rectangle, the number at the right.
  EXPECT_EQ(t.grid->GetCellText(1, 2), "$1,234.50");
  const std::vector<int> money = InkColumns(picture, cell(1, 2));
  ASSERT_FALSE(money.empty());
  EXPECT_LE(money.front(), cell(1, 2).left() + 3 + 2 + 2);
  EXPECT_GT(money.back(), cell(1, 2).right() - 12);

  // Indent 2 starts 20 pixels further right.
  const std::vector<int> indented = InkColumns(picture, cell(0, 3));
  const std::vector<int> flush = InkColumns(picture, cell(0, 4));
  ASSERT_FALSE(indented.empty());
  ASSERT_FALSE(flush.empty());
  EXPECT_EQ(indented.front() - flush.front(), 20);

  // Leader dots reach the right edge.
  const std::vector<int> dotted = InkColumns(picture, cell(0, 5));
  ASSERT_FALSE(dotted.empty());
  EXPECT_GT(dotted.back(), cell(0, 5).right() - 2 - 2 - 10);

  // A double underline: two lines 3 pixels apart.
  const QRect lined = cell(1, 6);
  const int y = lined.top() + lined.height() - 1 - 2 - 3;
  const int x = lined.left() + 3 + 4;
  EXPECT_TRUE(IsDark(picture.pixel(x, y)));
  EXPECT_TRUE(IsDark(picture.pixel(x, y - 3)));
  EXPECT_FALSE(IsDark(picture.pixel(x, y - 1)));

  // An open input box: white inside the input frame colour.
  const QRect box = cell(1, 7).adjusted(2, 2, -2, -2);
  EXPECT_EQ(picture.pixelColor(box.topLeft()), QColor(51, 102, 204));
  EXPECT_EQ(picture.pixelColor(box.bottomRight()), QColor(51, 102, 204));
  EXPECT_EQ(picture.pixelColor(box.left() + 1, box.top() + 1), QColor(Qt::white));

  // A failing expression shows "!!ERROR" and the error as its hint.
  EXPECT_EQ(t.grid->GetCellText(1, 8), "!!ERROR");
  EXPECT_FALSE(t.Cell("B9").ErrorText.isEmpty());
  QMouseEvent move(QEvent::MouseMove, QPointF(cell(1, 8).center()), QPointF(cell(1, 8).center()), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(t.grid, &move);
  EXPECT_EQ(t.grid->Hint(), t.Cell("B9").ErrorText);

  // The conditional indent of a list shows only once answers show (inside the input box).
  const QRect inside = cell(0, 9).adjusted(3, 3, -3, -3);
  EXPECT_TRUE(InkColumns(picture, inside).empty());  // no choice yet: nothing drawn
  t.Cell("A10").ResponseItem = 0;
  const int open = InkColumns(t.Picture(), inside).front();
  t.table->Finish(t.info);
  const int finished = InkColumns(t.Picture(), inside).front();
  EXPECT_EQ(finished - open, 10);
}

// The number cells of one grid drawn share the budget of one drawing: each cell's value
// alone is within it, three are not, and the cells past it show the drawing's failure.
TEST(AccountingGrid, TheCellsOfADrawingShareItsBudget) {
  const QString cell = R"x(<cell text="Max(FillArray(2000000,1,0))" isnumber="1"/>)x";
  ShownTable t(Table("<col/><col/><col/>", "<row>" + cell.repeated(3) + "</row>"));
  t.Picture();
  EXPECT_TRUE(t.Cell("A1").ErrorText.isEmpty()) << t.Cell("A1").ErrorText.toStdString();
  EXPECT_THAT(t.Cell("C1").ErrorText.toStdString(), testing::HasSubstr("Drawing takes too much work"));
  // Each drawing has a budget of its own: the first cell is drawn again.
  t.Picture();
  EXPECT_TRUE(t.Cell("A1").ErrorText.isEmpty());
}

TEST(AccountingGrid, FinishedGridMarksWrongCells) {
  const QString number = R"( format="#")";
  ShownTable t(Table("<col/><col/><col/>", "<row>" + FieldCell("500") + FieldCell("250") + FieldCell("7") + "</row>", number));
  t.Cell("A1").Response = "400";
  t.Cell("C1").Response = "7";
  EXPECT_EQ(t.table->CheckAnswer(t.info), 5);
  t.table->Finish(t.info);
  EXPECT_EQ(t.grid->Hint(), "Answered");
  EXPECT_FALSE(t.grid->Options() & goEditing);
  EXPECT_FALSE(t.table->TakesPart(t.info));

  EXPECT_EQ(t.grid->GetCellText(0, 0), "500");
  EXPECT_EQ(t.grid->GetCellText(2, 0), "7");
  const QImage picture = t.Picture();
  const QRect wrong = t.grid->CellRect(0, 0);
  const QColor red(191, 35, 36);
  EXPECT_EQ(picture.pixelColor(wrong.right() - 1, wrong.top() + 1), red);
  EXPECT_EQ(picture.pixelColor(wrong.left() + 1, wrong.top() + 1), QColor(217, 226, 241));  // answered
  const QRect right = t.grid->CellRect(2, 0);
  EXPECT_NE(picture.pixelColor(right.right() - 1, right.top() + 1), red);

  const struct {
    int col;
    QString hint;
  } hovers[] = {{0, "You answered: 400"}, {1, "You answered: nothing"}, {2, ""}};
  for (const auto& hover : hovers) {
    const QPointF at = t.grid->CellRect(hover.col, 0).center();
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.grid, &move);
    EXPECT_EQ(t.grid->Hint(), hover.hint);
  }

  // The displays: correct answers without marks, the student's answers with "nothing".
  ShownTable output(Table("<col/><col/>", "<row>" + FieldCell("500") + FieldCell("250") + "</row>", number), "output");
  output.Cell("A1").Response = "400";
  EXPECT_FALSE(output.table->TakesPart(output.info));
  EXPECT_EQ(output.grid->GetCellText(0, 0), "500");
  const QRect shown = output.grid->CellRect(0, 0);
  EXPECT_NE(output.Picture().pixelColor(shown.right() - 1, shown.top() + 1), red);
  ShownTable response(Table("<col/><col/>", "<row>" + FieldCell("500") + FieldCell("250") + "</row>", number), "RESPONSE");
  response.Cell("A1").Response = "400";
  EXPECT_EQ(response.grid->GetCellText(0, 0), "400");
  EXPECT_EQ(response.grid->GetCellText(1, 0), "nothing");

  ShownTable printed(Table("<col/>", "<row>" + FieldCell("1") + "</row>"), "total");
  auto* label = dynamic_cast<QLabel*>(printed.control.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Cannot be printed");
}

TEST(AccountingGrid, CheckMovesToAnInvalidNumberAndTheMarkerFollows) {
  ShownTable t(Table("<col/><col/><col/>",
                     "<row>" + FieldCell("1") + "<cell/><cell/></row><row><cell/><cell/>" + FieldCell("2") + "</row>",
                     R"( format="#")"));
  QWidget marker;
  marker.show();
  t.problem->SetArrowMarker(&marker);
  t.Show();
  t.grid->setFocus();
  EXPECT_EQ(t.Current(), TGridCoord(0, 0));
  EXPECT_TRUE(marker.isHidden());  // placed by the editor's focus: no frame holds the grid here
  int offset = -1;
  bool found = false;
  t.table->GetMarkerOffset(t.grid, offset, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(offset, t.grid->CellRect(0, 0).top() + t.grid->CellRect(0, 0).height() / 2);
  EXPECT_EQ(t.table->GetWinControl(t.info), t.Editor());

  QTest::keyClicks(t.Editor(), "1");
  t.Cell("C2").Response = "12a";
  EXPECT_EQ(t.table->CheckAnswer(t.info), 6);
  EXPECT_EQ(t.Current(), TGridCoord(2, 1));
  ASSERT_NE(t.Editor(), nullptr);
  EXPECT_FALSE(t.Editor()->isHidden());
  EXPECT_EQ(t.Editor()->text(), "12a");
  t.table->GetMarkerOffset(t.Editor(), offset, found);
  EXPECT_EQ(offset, t.Editor()->height() / 2);

  t.table->ClearAnswer(t.info);
  EXPECT_TRUE(t.Cell("C2").Response.isEmpty());
}

TEST(AccountingGrid, ContextMenuCommands) {
  ShownTable t(Ledger());
  t.Show();
  t.grid->setFocus();
  const QList<QAction*> actions = t.grid->Menu()->actions();
  QStringList names;
  for (const QAction* action : actions) names << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(names, QStringList({"Cut", "Copy", "Paste", "Delete", "-", "Select All", "Save Table..."}));
  EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_EQ(actions[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

  QApplication::clipboard()->setText("77");
  t.Editor()->setText("12");
  t.Editor()->deselect();
  t.grid->UpdateMenu();
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_FALSE(actions[3]->isEnabled());
  EXPECT_TRUE(actions[2]->isEnabled());
  actions[5]->trigger();  // Select All
  t.grid->UpdateMenu();
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isEnabled());
  actions[2]->trigger();  // Paste over the selection
  EXPECT_EQ(t.Editor()->text(), "77");
}

TEST(AccountingGrid, SaveTableWritesCsv) {
  ShownTable t(Table("<col/><col/><col/>",
                     R"(<row><cell text="a,b"/><cell text="x"/><cell/></row>)"
                     R"(<row><cell text="He said &quot;hi&quot;" colspan="2"/><cell text="covered"/><cell text="-3" isnumber="1" format="$#"/></row>)"));
  QTemporaryDir dir;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  const QString name = dir.filePath("table");
  presenter.answerFile(name);
  t.grid->SaveTableAs();
  QFile file(name + ".csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            QString("\"a,b\",x,\r\n\"He said \"\"hi\"\"\",,$") + kEnDash + "3\r\n");
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "File " + name + ".csv has been saved.");

  presenter.clear();
  presenter.answerFile(dir.filePath("missing/table.csv"));
  t.grid->SaveTableAs();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
  EXPECT_TRUE(presenter.messages()[0].text.startsWith("Cannot create file"));

  // A save that cannot be written whole leaves the table saved before as it was.
  presenter.clear();
  presenter.answerFile(name + ".csv");
  QFile saved(name + ".csv");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();
  {
    test::FileSizeLimit limit(8);
    t.grid->SaveTableAs();
  }
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Cannot create file \"" + name + ".csv\". File too large");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before);
}

// A right click on the cell being edited opens the grid's menu (its Cut, Copy and Paste act
// on that cell, and it holds Save Table...), not a line editor's menu of its own.
TEST(AccountingGrid, ARightClickOnTheCellBeingEditedOpensTheGridsMenu) {
  ShownTable t(Ledger());
  t.Show();
  t.grid->setFocus();
  ASSERT_TRUE(t.Editor()->isVisible());
  QApplication::clipboard()->setText("77");
  const QPoint inside = t.Editor()->rect().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, t.Editor()->mapToGlobal(inside));
  QApplication::sendEvent(t.Editor(), &click);
  QMenu* menu = t.grid->Menu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->actions()[2]->isEnabled()) << "Paste, into the cell being edited";
  menu->hide();
  for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
    popup->close();
}

TEST(AccountingGrid, CsvFields) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {{"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"x\"", "\"say \"\"x\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// Writes build/accounting_table.png: the sample open, then editing an amount, then finished with marks.
TEST(AccountingGrid, SampleScreenshot) {
  QFile sample(QStringLiteral(KRV_SOURCE_DIR "/examples/accounting_table.krvex"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  auto problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes(sample.readAll());
  auto* table = dynamic_cast<TKRVAccountingTable*>(problem->FindObject("AT1"));
  ASSERT_NE(table, nullptr);
  rt::RichView view;
  std::unique_ptr<QWidget> control(table->CreateControl(view, {}, {}));
  auto* grid = dynamic_cast<TKRVAccountingGrid*>(control.get());
  ASSERT_NE(grid, nullptr);
  int offset = 0;
  table->RefreshControl(view, grid, offset);
  TKRVControlInfo info;
  info.control = grid;
  info.object = table;
  table->CellAt("A3")->ResponseItem = 0;
  table->CellAt("B3")->Response = "500";
  table->CellAt("B4")->Response = "-250";
  const QImage open = grid->grab().toImage();
  // Editing: the grid shown and entered, Tab to the first amount, "-" typed.
  grid->show();
  QApplication::setActiveWindow(grid);
  ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
  grid->setFocus();
  QTest::keyClick(grid->InplaceEditor(), Qt::Key_Tab);
  QTest::keyClicks(grid->InplaceEditor(), "-12");
  const QImage editing = grid->grab().toImage();
  EXPECT_EQ(table->CellAt("B3")->Response, "-12");
  grid->CloseEditor();  // stores the editor's text
  table->CellAt("B3")->Response = "500";
  table->CheckAnswer(info);
  table->Finish(info);
  const QImage finished = grid->grab().toImage();
  QImage both(open.width(), open.height() * 3 + 20, QImage::Format_RGB32);
  both.fill(Qt::lightGray);
  QPainter painter(&both);
  painter.drawImage(0, 0, open);
  painter.drawImage(0, open.height() + 10, editing);
  painter.drawImage(0, 2 * (open.height() + 10), finished);
  painter.end();
  EXPECT_TRUE(both.save(QStringLiteral(KRV_BINARY_DIR "/accounting_table.png")));
  EXPECT_EQ(finished.pixelColor(grid->CellRect(1, 3).right() - 1, grid->CellRect(1, 3).top() + 1),
            QColor(191, 35, 36));
}

// The texts one painting of a grid shows have the budget of a display: a text variable of
// a fifth of it shown by six cells (text cells and list items alike) is shown by the first
// cells, and the rest show "!!ERROR" with the display's message as their hint; each
// painting has a budget of its own, so the first cells are shown again.
TEST(AccountingGrid, TheTextsOfAPaintingShareTheBudgetOfADisplay) {
  const QString variable = R"x(<var name="T" type="text"><constraint><incl><expr>")x" +
                           QString(kShownCharacterBudget / 5, u'x') + R"x("</expr></incl></constraint></var>)x";
  struct Kind {
    const char* name;
    QString cell;
  };
  for (const Kind& kind : {Kind{"text cell", R"x(<cell text="~T"/>)x"},
                           Kind{"list item", R"x(<cell type="lookup" list="LT" listitem="0"/>)x"}}) {
    const QString table = QStringLiteral(R"x(<acctable name="AT1"><lists><list name="LT"><item text="~T"/></list>)x"
                                         R"x(</lists><columns><col/><col/><col/></columns><rows>)x") +
                          QStringLiteral("<row>%1</row>").arg(kind.cell.repeated(3)).repeated(2) + "</rows></acctable>";
    ShownTable t(variable + table);
    for (int painting = 0; painting < 2; ++painting) {
      t.Picture();
      EXPECT_TRUE(t.Cell("A1").ErrorText.isEmpty()) << kind.name << ": " << t.Cell("A1").ErrorText.toStdString();
      EXPECT_THAT(t.Cell("C2").ErrorText.toStdString(), testing::HasSubstr("Showing the values takes too much work"))
          << kind.name;
    }
  }
}

}  // namespace
}  // namespace krv
