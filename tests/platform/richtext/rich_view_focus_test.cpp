#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "platform/richtext/rich_edit.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

// A window with a field before a text, the text with answer boxes, and a field after it.
struct TextBetweenFields {
  ArithmeticMeasurer measurer;
  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  RichView* text = new RichView(&window);
  QLineEdit* after = new QLineEdit(&window);

  TextBetweenFields() {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(text);
    column->addWidget(after);
    setUpView(*text, measurer, 300, 200);
  }

  ControlItem& insertBox(int index) {
    return static_cast<ControlItem&>(text->document().insert(index, std::make_unique<ControlItem>(new QLineEdit)));
  }

  // The hosted boxes as the text holds them.
  std::vector<QWidget*> boxesInTextOrder() const {
    std::vector<QWidget*> boxes;
    for (int i = 0; i < text->document().count(); ++i)
      if (ControlItem* control = text->document().item(i).asControl()) boxes.push_back(control->widget());
    return boxes;
  }

  // The hosted boxes in the order of the window's focus chain, from the window on.
  std::vector<QWidget*> boxesInFocusChain() const {
    std::vector<QWidget*> boxes;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
      if (text->hosts(w)) boxes.push_back(w);
    return boxes;
  }

  // Into the text's first box, then out of the text to the field after it.
  void leaveTheText() {
    boxesInTextOrder().front()->setFocus(Qt::MouseFocusReason);
    after->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
};

// Tab and Shift+Tab from outside a text take its boxes in the order of the text, and the
// window's focus chain is put into that order once after the boxes were laid out anew, not
// each time the focus leaves the text. Rows: what happens between the focus leaving the text
// (nothing; text typed before the boxes; a box made last and put first; a box moved to the
// end; a box deleted) x the focus leaving again three times.
TEST(RichViewFocusTest, TheFocusChainFollowsTheTextOnceAfterItsBoxesMove) {
  struct Row {
    const char* change;
    std::function<void(TextBetweenFields&)> apply;
    std::uint64_t chainsOrdered;  // after the first time the focus left
  } const rows[] = {
      {"nothing", [](TextBetweenFields&) {}, 0},
      {"text typed before the boxes",
       [](TextBetweenFields& f) { f.text->document().insert(0, std::make_unique<TextItem>(QStringLiteral("so "))); }, 1},
      {"a box made last and put first", [](TextBetweenFields& f) { f.insertBox(0); }, 1},
      {"a box moved to the end",
       [](TextBetweenFields& f) {
         RichDoc& doc = f.text->document();
         doc.append(doc.take(1));
       },
       1},
      {"a box deleted", [](TextBetweenFields& f) { f.text->deleteControlItem(f.text->document().item(3).asControl()); }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    TextBetweenFields f;
    // Boxes made in another order than the text's: c, a, b, read "a) [a] b) [b] c) [c]".
    f.text->document().appendText(QStringLiteral("a) "));
    f.text->document().appendText(QStringLiteral("b) "));
    f.text->document().appendText(QStringLiteral("c) "));
    f.insertBox(3);
    f.insertBox(1);
    f.insertBox(3);
    f.window.show();
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.text->format();
    f.leaveTheText();
    ASSERT_EQ(f.boxesInFocusChain(), f.boxesInTextOrder());
    const std::uint64_t first = f.text->tabChainsOrdered();

    row.apply(f);
    f.text->docLayout();  // brought up to date, as a paint does
    for (int i = 0; i < 3; ++i) f.leaveTheText();
    EXPECT_EQ(f.text->tabChainsOrdered() - first, row.chainsOrdered);
    EXPECT_EQ(f.boxesInFocusChain(), f.boxesInTextOrder());
    QTest::keyClick(f.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.boxesInTextOrder().back()) << "Shift+Tab from the field after the text";
    f.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f.before, Qt::Key_Tab);
    if (QApplication::focusWidget() == f.text) QTest::keyClick(f.text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.boxesInTextOrder().front()) << "Tab from the field before the text";
  }
}

// The controls of a document in the order of its text, a table's cells' where the table stands.
void collectControls(const RichDoc& doc, std::vector<QWidget*>& controls) {
  for (int i = 0; i < doc.count(); ++i) {
    Item& item = doc.item(i);
    if (ControlItem* control = item.asControl()) controls.push_back(control->widget());
    if (TableItem* table = item.asTable()) {
      for (int row = 0; row < table->rowCount(); ++row)
        for (int cell = 0; cell < table->cellCount(row); ++cell) collectControls(table->cell(row, cell)->doc, controls);
    }
  }
}

// A text whose boxes stand in the lines and in the cells of two tables in a row, made in
// another order than the text's: "a) [a] | [t1] | [t2] cell | [u] | b) [b] [off] c) [c]",
// where [off] is disabled.
struct TextWithTables : TextBetweenFields {
  TextWithTables() {
    RichDoc& doc = text->document();
    doc.appendText(QStringLiteral("a) "));
    appendTable({true, true});
    appendTable({true});
    doc.appendText(QStringLiteral("b) "));
    doc.appendText(QStringLiteral("c) "));
    // a) [a] | table | table | b) [b] [off] c) [c]
    insertBox(5);
    insertBox(4).widget()->setEnabled(false);
    insertBox(4);
    insertBox(1);
  }

  // A table of one row whose cells hold a box each (true) or text.
  void appendTable(std::initializer_list<bool> boxes) {
    auto table = std::make_unique<TableItem>();
    for (bool box : boxes) {
      if (box) {
        table->appendCell(0).doc.append(std::make_unique<ControlItem>(new QLineEdit));
      } else {
        table->appendCell(0).doc.appendText(QStringLiteral("cell"));
      }
    }
    text->document().append(std::move(table));
  }

  // What Tab (Shift+Tab) takes, from the first (last) box of the text on.
  std::vector<QWidget*> tabRoad(bool forward) const {
    std::vector<QWidget*> boxes;
    collectControls(text->document(), boxes);
    std::erase_if(boxes, [](QWidget* box) { return !box->isEnabled(); });
    if (!forward) std::reverse(boxes.begin(), boxes.end());
    boxes.push_back(forward ? static_cast<QWidget*>(after) : before);
    return boxes;
  }
};

// Tab and Shift+Tab from a box of the text go box by box in the order of the text, over
// the boxes of table cells where their table stands and past a disabled box, and from the
// last (first) box out of the text to the field after (before) it. Rows: the text as made,
// and after an edit (a box made last and put first; a box put into a table's cell; a box
// moved to the end; the first box deleted; text typed before the boxes) x Tab and
// Shift+Tab through the whole text.
TEST(RichViewFocusTest, TabAndShiftTabTakeTheBoxesInTheOrderOfTheText) {
  struct Row {
    const char* edit;
    std::function<void(TextWithTables&)> apply;
  } const rows[] = {
      {"none", [](TextWithTables&) {}},
      {"a box made last and put first", [](TextWithTables& f) { f.insertBox(0); }},
      {"a box put into a table's cell",
       [](TextWithTables& f) {
         TableItem* table = f.text->document().item(3).asTable();
         ASSERT_NE(table, nullptr);
         table->cell(0, 0)->doc.append(std::make_unique<ControlItem>(new QLineEdit));
         table->changed();
       }},
      {"a box moved to the end",
       [](TextWithTables& f) {
         RichDoc& doc = f.text->document();
         doc.append(doc.take(1));
       }},
      {"the first box deleted", [](TextWithTables& f) { f.text->deleteControlItem(f.text->document().item(1).asControl()); }},
      {"text typed before the boxes",
       [](TextWithTables& f) { f.text->document().insert(0, std::make_unique<TextItem>(QStringLiteral("so "))); }},
  };
  for (const Row& row : rows) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(std::string(row.edit) + (forward ? ", Tab" : ", Shift+Tab"));
      TextWithTables f;
      f.window.show();
      QApplication::setActiveWindow(&f.window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
      f.text->format();
      row.apply(f);
      f.text->format();
      const std::vector<QWidget*> road = f.tabRoad(forward);
      ASSERT_GE(road.size(), 4u);
      road.front()->setFocus(Qt::MouseFocusReason);
      std::vector<QWidget*> taken{QApplication::focusWidget()};
      for (size_t i = 1; i < road.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        taken.push_back(QApplication::focusWidget());
      }
      EXPECT_EQ(taken, road);
    }
  }
}

// An editor whose Tab is typed: Tab types a tab and Shift+Tab nothing, both keeping the
// focus; a table cell still goes on to the next cell; Ctrl+Tab and Ctrl+Shift+Tab move the
// focus on; a box the text holds passes Tab on as ever. Without it (or read-only) Tab
// moves the focus as before.
TEST(RichViewFocusTest, ATypedTabStaysInTheText) {
  enum Where { Text, Cell, Box };
  struct Row {
    const char* name;
    bool typed, readOnly;
    Where where;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;  // "text", "before", "after", "box", "not text"
    const char* first;  // the first paragraph's text after the key
    int cellColumn;     // the cell column after the key (-1: not in a cell)
  } const rows[] = {
      {"Tab", true, false, Text, Qt::Key_Tab, Qt::NoModifier, "text", "ab\t", -1},
      {"Shift+Tab", true, false, Text, Qt::Key_Backtab, Qt::ShiftModifier, "text", "ab", -1},
      {"Ctrl+Tab", true, false, Text, Qt::Key_Tab, Qt::ControlModifier, "not text", "ab", -1},
      {"Ctrl+Shift+Tab", true, false, Text, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "before", "ab", -1},
      {"Tab in a cell", true, false, Cell, Qt::Key_Tab, Qt::NoModifier, "text", "ab", 1},
      {"Tab in a box", true, false, Box, Qt::Key_Tab, Qt::NoModifier, "after", "ab", -1},
      {"Tab, not typed", false, false, Text, Qt::Key_Tab, Qt::NoModifier, "not text", "ab", -1},
      {"Tab, read-only", true, true, Text, Qt::Key_Tab, Qt::NoModifier, "not text", "ab", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ArithmeticMeasurer measurer;
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* text = new RichEdit(&window);
    auto* after = new QLineEdit(&window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(text);
    column->addWidget(after);
    setUpView(*text, measurer, 300, 200);
    text->document().clear();
    text->document().appendText(QStringLiteral("ab"));
    auto table = std::make_unique<TableItem>();
    const int tableRow = table->appendRow();
    table->appendCell(tableRow).doc.appendText(QStringLiteral("x"));
    table->appendCell(tableRow).doc.appendText(QStringLiteral("y"));
    TableItem* cells = table.get();
    text->document().append(std::move(table));
    auto* box = new QLineEdit;
    text->document().append(std::make_unique<ControlItem>(box));
    text->documentChanged();
    text->setTabTyped(row.typed);
    text->setReadOnly(row.readOnly);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    text->format();
    if (row.where == Box) {
      box->setFocus(Qt::MouseFocusReason);
    } else {
      text->setFocus(Qt::MouseFocusReason);
      if (row.where == Cell) ASSERT_TRUE(text->enterCell(cells, 0, 0));
      else text->innermostEditor().setCaret({0, 2});
    }
    QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
    const QString focus = QString::fromLatin1(row.focus);
    QWidget* now = QApplication::focusWidget();
    if (focus == "text") EXPECT_EQ(now, text);
    else if (focus == "before") EXPECT_EQ(now, before);
    else if (focus == "after") EXPECT_EQ(now, after);
    else EXPECT_NE(now, text);
    QString first;  // the text before the table
    for (int i = 0; i < text->document().count() && !text->document().item(i).asTable(); ++i)
      first += text->document().item(i).text;
    EXPECT_EQ(first, QString::fromLatin1(row.first));
    EXPECT_EQ(text->cellDepth() > 0 ? text->currentCell().col : -1, row.cellColumn);
  }
}

// From the text itself (its caret), the text steps the focus on its own, as the window's
// chain has it: Tab enters its first box that takes the focus, else the field after it;
// Shift+Tab goes to the field before it, else around to its last box; with neither the
// focus stays. Rows: Ctrl+Tab and Ctrl+Shift+Tab in an editor whose Tab is typed, Tab and
// Shift+Tab in a read-only text x the text's boxes (none; three that only show values;
// three disabled, as the builder shows formulas; three that take the focus, the first
// disabled) x fields around the text or none.
// An editable text with a field before and one after it in a window, or alone in it.
struct TextAmongFields {
  ArithmeticMeasurer measurer;
  QWidget window;
  QLineEdit* before;
  RichEdit* text;
  QLineEdit* after;

  explicit TextAmongFields(bool fields)
      : before(fields ? new QLineEdit(&window) : nullptr),
        text(new RichEdit(&window)),
        after(fields ? new QLineEdit(&window) : nullptr) {
    auto* column = new QVBoxLayout(&window);
    if (before) column->addWidget(before);
    column->addWidget(text);
    if (after) column->addWidget(after);
    setUpView(*text, measurer, 300, 200);
    text->document().clear();
    text->document().appendText(QStringLiteral("ab"));
  }

  void appendBox(QWidget* box) {
    text->document().append(std::make_unique<ControlItem>(box));
    text->document().appendText(QStringLiteral(" cd "));
  }

  bool show() {
    text->documentChanged();
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) return false;
    text->format();
    return true;
  }
};

TEST(RichViewFocusTest, FromTheTextItselfTabTakesItsFirstBoxOrLeavesIt) {
  enum Boxes { NoBoxes, ShowingBoxes, DisabledBoxes, FocusBoxes };
  for (const bool readOnly : {false, true}) {
    for (const bool forward : {true, false}) {
      for (const Boxes boxes : {NoBoxes, ShowingBoxes, DisabledBoxes, FocusBoxes}) {
        for (const bool fields : {true, false}) {
          SCOPED_TRACE(testing::Message() << (readOnly ? "read-only, " : "typed Tab, ") << (forward ? "Tab" : "Shift+Tab")
                                          << ", boxes " << boxes << (fields ? ", fields around" : ", no fields"));
          TextAmongFields f(fields);
          RichEdit* text = f.text;
          std::vector<QWidget*> made;
          for (int i = 0; boxes != NoBoxes && i < 3; ++i) {
            auto* box = new QLineEdit;
            if (boxes == ShowingBoxes) box->setFocusPolicy(Qt::NoFocus);
            if (boxes == DisabledBoxes || (boxes == FocusBoxes && i == 0)) box->setEnabled(false);
            made.push_back(box);
            f.appendBox(box);
          }
          text->setTabTyped(!readOnly);
          text->setReadOnly(readOnly);
          ASSERT_TRUE(f.show());
          text->setFocus(Qt::MouseFocusReason);
          ASSERT_EQ(QApplication::focusWidget(), text);
          const Qt::KeyboardModifiers modifiers = (readOnly ? Qt::NoModifier : Qt::ControlModifier) |
                                                  (forward ? Qt::NoModifier : Qt::ShiftModifier);
          QTest::keyClick(text, forward ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
          QWidget* expected = text;
          if (forward && boxes == FocusBoxes) expected = made[1];
          else if (forward && fields) expected = f.after;
          else if (!forward && fields) expected = f.before;
          else if (!forward && boxes == FocusBoxes) expected = made[2];
          EXPECT_EQ(QApplication::focusWidget(), expected);
          EXPECT_EQ(text->document().item(0).text, "ab");  // nothing typed
        }
      }
    }
  }
}


// A text of three boxes among fields or alone; `editable`: a text whose Tab is typed (it
// takes the focus), else read-only, taking none.
struct TextOfThreeBoxes : TextAmongFields {
  std::vector<QWidget*> boxes;

  TextOfThreeBoxes(bool fields, bool editable) : TextAmongFields(fields) {
    for (int i = 0; i < 3; ++i) {
      boxes.push_back(new QLineEdit);
      appendBox(boxes.back());
    }
    text->setTabTyped(editable);
    text->setReadOnly(!editable);
    if (!editable) text->setFocusPolicy(Qt::NoFocus);
  }
};

// Tab from the last box and Shift+Tab from the first leave the text for the fields around
// it; where the window has nothing else that takes the focus, the ring comes round to the
// text as Qt's chain has it: the text itself when it takes the focus, else its first (last)
// box. Rows: a text that takes the focus or not x fields around or none x Tab, Shift+Tab.
TEST(RichViewFocusTest, FromTheLastBoxTabLeavesTheTextOrComesRoundToIt) {
  for (const bool editable : {true, false}) {
    for (const bool fields : {true, false}) {
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << (editable ? "editable" : "read-only") << (fields ? ", fields around" : ", alone")
                                        << (forward ? ", Tab" : ", Shift+Tab"));
        TextOfThreeBoxes f(fields, editable);
        ASSERT_TRUE(f.show());
        QWidget* from = forward ? f.boxes.back() : f.boxes.front();
        from->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* expected = forward ? f.after : f.before;
        if (!fields) expected = editable ? f.text : forward ? f.boxes.front() : f.boxes.back();
        EXPECT_EQ(QApplication::focusWidget(), expected);
      }
    }
  }
}

// Boxes that only show values (disabled, as the builder shows an exercise's formulas) are
// no stops, and a box enabled after the chain was ordered is one from then on. Rows:
// Ctrl+Tab and Ctrl+Shift+Tab from the text x before and after the middle box is enabled.
TEST(RichViewFocusTest, ABoxEnabledLaterIsAStopForTabFromTheText) {
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "Ctrl+Tab" : "Ctrl+Shift+Tab");
    TextOfThreeBoxes f(true, true);
    for (QWidget* box : f.boxes) box->setEnabled(false);
    ASSERT_TRUE(f.show());
    const auto press = [&] {
      f.text->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(f.text, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
      return QApplication::focusWidget();
    };
    EXPECT_EQ(press(), forward ? f.after : f.before) << "all disabled";
    ASSERT_GT(f.text->tabChainsOrdered(), 0u);
    f.boxes[1]->setEnabled(true);
    EXPECT_EQ(press(), forward ? f.boxes[1] : f.before) << "the middle one enabled";
    f.boxes[1]->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f.boxes[1], forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), forward ? f.after : f.before) << "on from it";
  }
}

}  // namespace
}  // namespace krv::rt::test
