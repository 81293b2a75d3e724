#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/richtext/control_item.h"
#include "platform/richtext/findable_control.h"
#include "platform/richtext/format_dialogs.h"
#include "platform/richtext/picture_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_text_actions.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/scripted_presenter.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

class RichTextActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUpView(edit, measurer, 108, 200);
    actions.setTarget(&edit);
  }

  void setText(const QString& text) {
    edit.document().clear();
    edit.document().appendText(text);
    edit.documentChanged();
  }
  void trigger(RichTextActions::Id id) { actions.action(id)->trigger(); }
  // Opens Find (or Replace) and fills in its fields; the dialog stays open.
  FindDialog& openFind(RichTextActions::Id id, const QString& text, const QString& replacement = {},
                       const FindOptions& options = {}) {
    trigger(id);
    FindDialog* dialog = actions.findDialog();
    EXPECT_NE(dialog, nullptr);
    dialog->set(text, replacement, options);
    return *dialog;
  }
  static void press(FindDialog& dialog, FindDialog::Command command) { dialog.button(command)->click(); }
  StyleSheet& sheet() { return *edit.styles(); }
  int paraNo() { return edit.document().item(0).paraNo; }
  const ParaStyle& para() { return sheet().paraStyle(paraNo()); }
  int textStyle() { return edit.document().item(0).asText()->textStyleNo; }
  QString xml() { return writeRvxml(edit.document(), sheet()); }
  QString text() {
    QString out;
    for (const auto& item : edit.document().items()) out += item->text;
    return out;
  }

  ArithmeticMeasurer measurer;
  RichEdit edit;
  RichTextActions actions;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(RichTextActionsTest, CaptionsShortcutsAndStatesFollowTheTarget) {
  EXPECT_EQ(actions.action(RichTextActions::Undo)->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(actions.action(RichTextActions::Replace)->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
  EXPECT_EQ(actions.action(RichTextActions::FindNext)->shortcut(), QKeySequence(QStringLiteral("Shift+F3")));
  setText(QStringLiteral("ab"));
  EXPECT_FALSE(actions.action(RichTextActions::Copy)->isEnabled());
  edit.selectAll();
  EXPECT_TRUE(actions.action(RichTextActions::Copy)->isEnabled());
  EXPECT_FALSE(actions.action(RichTextActions::MergeCells)->isEnabled());
  actions.setTarget(nullptr);
  EXPECT_FALSE(actions.action(RichTextActions::Paste)->isEnabled());
}

// The editor is gone when it says so: the actions must not read it any more.
TEST_F(RichTextActionsTest, ADestroyedTargetDisablesEveryAction) {
  auto* other = new RichEdit;
  actions.setTarget(other);
  ASSERT_TRUE(actions.action(RichTextActions::Paste)->isEnabled());
  delete other;
  EXPECT_FALSE(actions.action(RichTextActions::Paste)->isEnabled());
  EXPECT_FALSE(actions.action(RichTextActions::ShowGridLines)->isEnabled());
}

TEST_F(RichTextActionsTest, AlignmentReusesStylesAndEachChangeIsOneUndoStep) {
  setText(QStringLiteral("abc"));
  const size_t styles = sheet().paraStyles.size();
  trigger(RichTextActions::AlignCenter);
  EXPECT_EQ(paraNo(), 2);
  EXPECT_EQ(sheet().paraStyles.size(), styles);
  trigger(RichTextActions::Justify);
  EXPECT_EQ(sheet().paraStyles.size(), styles + 1);
  EXPECT_FALSE(sheet().paraStyles.back().standard);
  EXPECT_EQ(para().alignment, Alignment::Justify);
  edit.undo();
  EXPECT_EQ(paraNo(), 2);
  edit.undo();
  EXPECT_EQ(paraNo(), 0);
}

TEST_F(RichTextActionsTest, BoldAndTheFontDialogGiveOneStyle) {
  setText(QStringLiteral("ab"));
  edit.selectAll();
  trigger(RichTextActions::Bold);
  EXPECT_EQ(textStyle(), 8);
  presenter.answerDialog([](QDialog& dialog) {
    auto& font = dynamic_cast<FontDialog&>(dialog);
    TextFormat format = font.format();
    EXPECT_TRUE(format.bold);
    format.size = 14;
    format.color = rtl::clRed;
    font.setFormat(format);
    return int(QDialog::Accepted);
  });
  trigger(RichTextActions::Font);
  const TextStyle& style = sheet().textStyle(textStyle());
  EXPECT_TRUE(style.bold);
  EXPECT_EQ(style.size, 14);
  EXPECT_EQ(style.color, rtl::clRed);
  EXPECT_EQ(style.fontName, QStringLiteral("Times New Roman"));
  const int first = textStyle();
  setText(QStringLiteral("cd"));  // the same formatting again finds the same style
  edit.selectAll();
  trigger(RichTextActions::Bold);
  presenter.answerDialog([](QDialog& dialog) {
    auto& font = dynamic_cast<FontDialog&>(dialog);
    TextFormat format = font.format();
    format.size = 14;
    format.color = rtl::clRed;
    font.setFormat(format);
    return int(QDialog::Accepted);
  });
  trigger(RichTextActions::Font);
  EXPECT_EQ(textStyle(), first);
}

TEST_F(RichTextActionsTest, FontSizesStepThroughTheList) {
  struct Case {
    RichTextActions::Id action;
    int from;
    int to;
  };
  const Case cases[] = {{RichTextActions::GrowFontOnePoint, 11, 12}, {RichTextActions::GrowFont, 11, 12},
                        {RichTextActions::GrowFont, 12, 14},         {RichTextActions::GrowFont, 72, 72},
                        {RichTextActions::ShrinkFont, 14, 12},       {RichTextActions::ShrinkFont, 8, 8},
                        {RichTextActions::ShrinkFontOnePoint, 11, 10}};
  for (const Case& c : cases) {
    sheet().textStyles[0].size = c.from;
    setText(QStringLiteral("ab"));
    edit.selectAll();
    trigger(c.action);
    EXPECT_EQ(sheet().textStyle(textStyle()).size, c.to) << c.from;
  }
}

TEST_F(RichTextActionsTest, IndentStopsAtTheMaximum) {
  setText(QStringLiteral("abc"));
  for (int expected : {24, 48, 72, 96, 100, 100}) {
    trigger(RichTextActions::IndentMore);
    EXPECT_EQ(para().leftIndent, expected);
  }
  trigger(RichTextActions::IndentLess);
  EXPECT_EQ(para().leftIndent, 76);
}

TEST_F(RichTextActionsTest, DoubleSpacingAndWordWrap) {
  setText(QStringLiteral("aaaa bbbb cccc dddd"));
  trigger(RichTextActions::DoubleSpacing);
  const DocLayout& layout = edit.docLayout();
  ASSERT_GE(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].height, 15);
  EXPECT_EQ(layout.lines[1].top - layout.lines[0].top, 30);
  EXPECT_FALSE(edit.hasHorizontalRange());
  trigger(RichTextActions::WordWrap);
  EXPECT_TRUE(para().noWrap);
  EXPECT_EQ(edit.docLayout().lines.size(), 1u);
  EXPECT_TRUE(edit.hasHorizontalRange());
  EXPECT_FALSE(actions.action(RichTextActions::WordWrap)->isChecked());
}

TEST_F(RichTextActionsTest, ParagraphDialogSetsTabStopsAndBordersDialogTheBackground) {
  setText(QStringLiteral("a\tb"));
  presenter.answerDialog([](QDialog& dialog) {
    auto& paragraph = dynamic_cast<ParagraphDialog&>(dialog);
    ParaFormat format = paragraph.format();
    format.tabs = {TabStop{60, TabAlign::Left, {}}};
    paragraph.setFormat(format);
    return int(QDialog::Accepted);
  });
  trigger(RichTextActions::Paragraph);
  ASSERT_EQ(para().tabs.size(), 1u);
  const DocLayout& layout = edit.docLayout();
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[1].x + edit.margins().left(), 8 + 60);
  EXPECT_EQ(layout.runs[1].from, 2);

  presenter.answerDialog([](QDialog& dialog) {
    auto& borders = dynamic_cast<BordersDialog&>(dialog);
    ParaFormat format = borders.format();
    format.border.style = BorderStyle::Single;
    format.background.color = rtl::clYellow;
    borders.setFormat(format);
    return int(QDialog::Accepted);
  });
  trigger(RichTextActions::ParagraphBorders);
  EXPECT_EQ(para().border.style, BorderStyle::Single);
  EXPECT_EQ(para().background.color, rtl::clYellow);
  EXPECT_EQ(para().tabs.size(), 1u);
}

TEST_F(RichTextActionsTest, RightAndCentreStopsPlaceTheTextAfterTheTab) {
  struct Case {
    TabAlign align;
    int x;  // of "bb" (14 wide)
  };
  for (const Case& c : {Case{TabAlign::Right, 60 - 14}, Case{TabAlign::Center, 60 - 7}}) {
    sheet().paraStyles[0].tabs = {TabStop{60, c.align, QStringLiteral(".")}};
    setText(QStringLiteral("a\tbb"));
    const DocLayout& layout = edit.docLayout();
    ASSERT_EQ(layout.runs.size(), 2u);
    EXPECT_EQ(layout.runs[1].x, c.x);
    ASSERT_EQ(layout.leaders.size(), 1u);
    EXPECT_EQ(layout.leaders[0].box.right() + 1, c.x);
  }
  sheet().paraStyles[0].tabs = {TabStop{60, TabAlign::Left, {}}};
  setText(QStringLiteral("aaaaaaaaaa\tb"));  // past the last stop: one space
  EXPECT_EQ(edit.docLayout().runs.back().x, 11 * 7);
}

TEST_F(RichTextActionsTest, ReplaceAllIsOneStepAndFindReportsAMiss) {
  setText(QStringLiteral("banana"));
  press(openFind(RichTextActions::Replace, QStringLiteral("a"), QStringLiteral("o")), FindDialog::ReplaceAll);
  EXPECT_EQ(text(), QStringLiteral("bonono"));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, QStringLiteral("Replaced 3 occurrences."));
  edit.undo();
  EXPECT_EQ(text(), QStringLiteral("banana"));
  actions.findDialog()->reject();

  presenter.clear();
  press(openFind(RichTextActions::Find, QStringLiteral("x")), FindDialog::FindNext);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, QStringLiteral("The text \"x\" was not found."));
  actions.findDialog()->reject();

  presenter.clear();
  actions.findText = QStringLiteral("an");
  edit.innermostEditor().setCaret({0, 0});
  trigger(RichTextActions::FindNext);
  EXPECT_EQ(edit.innermostEditor().selectionStart().offset, 1);
  trigger(RichTextActions::FindNext);
  EXPECT_EQ(edit.innermostEditor().selectionStart().offset, 3);
  EXPECT_TRUE(presenter.records().isEmpty());  // no dialog for Find Next
}

// "start" | a table: "a word", a nested table ["x", "word in"], "b", "last" | "word below".
constexpr const char* kTableBetweenText =
    "<rvxml><document><text>start</text><table rows=\"2\" cols=\"2\"><row><cell><text>a word</text></cell>"
    "<cell><table rows=\"1\" cols=\"2\"><row><cell><text>x</text></cell><cell><text>word in</text></cell></row>"
    "</table></cell></row><row><cell><text>b</text></cell><cell><text>last</text></cell></row></table>"
    "<text>word below</text></document></rvxml>";

TableItem* loadTableBetweenText(RichEdit& edit) {
  edit.document().clear();
  readRvxml(edit.document(), QString::fromLatin1(kTableBetweenText), *edit.styles());
  edit.documentChanged();
  for (const auto& item : edit.document().items()) {
    if (TableItem* table = item->asTable()) return table;
  }
  return nullptr;
}

// Where the caret stands: "body", a cell of the table "r,c" or of the nested table in
// cell 0,1 "0,1/r,c"; then the selection's start as para:offset.
QString caretPlace(RichEdit& edit) {
  QString place = QStringLiteral("body");
  if (const CellPlace cell = edit.currentCell(); cell.table) {
    place = QStringLiteral("%1%2,%3").arg(edit.cellDepth() > 1 ? "0,1/" : "").arg(cell.row).arg(cell.col);
  }
  const DocPos start = edit.innermostEditor().selectionStart();
  return place + QStringLiteral(" %1:%2").arg(start.para).arg(start.offset);
}

TEST_F(RichTextActionsTest, FindGoesOnFromTheCaretThroughCellsAndTheTextAroundThem) {
  struct Case {
    const char* from;  // "body p:o", or a cell "r,c" (or the nested "0,1/r,c") at its end
    bool upwards;
    const char* found;
  };
  const Case cases[] = {
      {"body 0:0", false, "0,0 0:2"},         // into the table below the caret
      {"0,0", false, "0,1/0,1 0:0"},          // on into the nested table
      {"0,1/0,1", false, "body 2:0"},         // out of the nested cell and the table
      {"1,1", false, "body 2:0"},             // from the last cell
      {"1,0", false, "body 2:0"},
      {"body 2:0", true, "0,1/0,1 0:0"},      // up into the table above
      {"1,1", true, "0,1/0,1 0:0"},
      {"0,1/0,0", true, "0,0 0:2"},
      {"0,0", true, "0,0 0:2"},
  };
  for (const Case& c : cases) {
    TableItem* table = loadTableBetweenText(edit);
    ASSERT_NE(table, nullptr);
    const QString from = QString::fromLatin1(c.from);
    if (from.startsWith(QStringLiteral("body"))) {
      edit.leaveCells();
      const QStringList place = from.mid(5).split(u':');
      edit.innermostEditor().setCaret({place[0].toInt(), place[1].toInt()});
    } else {
      const QStringList cells = from.split(u'/');
      QStringList outer = cells.front().split(u',');
      ASSERT_TRUE(edit.enterCell(table, outer[0].toInt(), outer[1].toInt()));
      if (cells.size() > 1) {
        TableItem* nested = table->cellAt(0, 1)->doc.item(0).asTable();
        const QStringList inner = cells.back().split(u',');
        ASSERT_TRUE(edit.enterCell(nested, inner[0].toInt(), inner[1].toInt()));
      }
      edit.innermostEditor().setCaret(edit.innermostEditor().docEnd());
    }
    actions.findText = QStringLiteral("word");
    actions.findOptions.upwards = c.upwards;
    trigger(RichTextActions::FindNext);
    EXPECT_EQ(caretPlace(edit), QString::fromLatin1(c.found)) << c.from << (c.upwards ? " up" : " down");
    EXPECT_EQ(edit.selectedText(), QStringLiteral("word")) << c.from;
    EXPECT_TRUE(presenter.messages().isEmpty()) << c.from;
    presenter.clear();
  }
}

// A control in the text whose cells Find searches (as an accounting table's): it
// remembers the cell it was last asked to show.
class CellsControl : public QWidget, public FindableControl {
 public:
  QStringList FindableTexts() override { return {"Cash", "Revenue word"}; }
  void ShowFound(int index) override { shown = index; }
  int shown = -1;
};

// Past the end Find Next goes on from the top (upwards: past the top, from the end) and
// says so; the cells of a control in the text are searched where it stands; a text
// found nowhere is said to be missing and the caret stays.
TEST_F(RichTextActionsTest, FindGoesOnFromTheTopPastTheEndAndThroughControlCells) {
  struct Case {
    const char* from;  // "body p:o", a cell "r,c" at its end, or "control k" (its cell k found last)
    const char* text;
    bool upwards;
    const char* found;    // where the selection starts, and "#k" for the control's cell k
    const char* message;  // "end", "top", "missing"; empty: nothing said
  };
  const QString passedEnd = "The search passed the end of the text and went on from the top.";
  const QString passedTop = "The search passed the top of the text and went on from the end.";
  // "start" [control: "Cash", "Revenue word"] | table | "word below"
  const Case cases[] = {
      {"body 0:0", "last", false, "1,1 0:0", ""},            // text, match after in a table cell
      {"body 0:0", "revenue", false, "body 0:5 #1", ""},     // text, match after in a control cell
      {"body 2:10", "start", false, "body 0:0", "end"},      // text, match before
      {"body 2:10", "cash", false, "body 0:5 #0", "end"},    // text, match before in a control cell
      {"body 2:10", "zzz", false, "body 2:10", "missing"},   // text, none
      {"0,0", "last", false, "1,1 0:0", ""},                 // table cell, match after
      {"1,1", "start", false, "body 0:0", "end"},            // table cell, match before
      {"1,1", "cash", false, "body 0:5 #0", "end"},          // table cell, match before in a control cell
      {"1,0", "zzz", false, "1,0 0:1", "missing"},           // table cell, none
      {"control 0", "word", false, "body 0:5 #1", ""},       // control cell, match after in the next cell
      {"control 1", "word", false, "body 0:5 #1", ""},       // control cell, match after in the same cell
      {"control 1", "last", false, "1,1 0:0", ""},           // control cell, match after in the table
      {"control 1", "start", false, "body 0:0", "end"},      // control cell, match before
      {"control 1", "revenue", false, "body 0:5 #1", "end"}, // control cell, its own match only
      {"control 1", "zzz", false, "body 0:5", "missing"},    // control cell, none
      {"body 0:0", "below", true, "body 2:5", "top"},        // upwards, match below
      {"body 2:10", "revenue", true, "body 0:5 #1", ""},     // upwards into a control cell
      {"control 1", "cash", true, "body 0:5 #0", ""},        // upwards from a control cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.text + (c.upwards ? " up" : ""));
    TableItem* table = loadTableBetweenText(edit);
    ASSERT_NE(table, nullptr);
    auto* control = new CellsControl;
    edit.innermostEditor().setCaret({0, 5});
    ASSERT_TRUE(edit.insertItem(std::make_unique<ControlItem>(control)));
    const QString from = QString::fromLatin1(c.from);
    actions.findOptions.upwards = false;
    if (from.startsWith(QStringLiteral("body"))) {
      edit.leaveCells();
      const QStringList place = from.mid(5).split(u':');
      edit.innermostEditor().setCaret({place[0].toInt(), place[1].toInt()});
    } else if (from.startsWith(QStringLiteral("control"))) {
      edit.leaveCells();
      edit.innermostEditor().setCaret({0, 0});
      actions.findText = control->FindableTexts()[from.back().digitValue()];
      trigger(RichTextActions::FindNext);
      ASSERT_EQ(control->shown, from.back().digitValue());
    } else {
      const QStringList cell = from.split(u',');
      ASSERT_TRUE(edit.enterCell(table, cell[0].toInt(), cell[1].toInt()));
      edit.innermostEditor().setCaret(edit.innermostEditor().docEnd());
    }
    presenter.clear();
    control->shown = -1;
    actions.findText = QString::fromLatin1(c.text);
    actions.findOptions.upwards = c.upwards;
    trigger(RichTextActions::FindNext);
    const QString cell = control->shown >= 0 ? QStringLiteral(" #%1").arg(control->shown) : QString();
    const QString message = QString::fromLatin1(c.message);
    EXPECT_EQ(caretPlace(edit) + cell, QString::fromLatin1(c.found));
    if (message.isEmpty()) {
      EXPECT_TRUE(presenter.messages().isEmpty());
      continue;
    }
    ASSERT_EQ(presenter.messages().size(), 1);
    const QString expected = message == "end"   ? passedEnd
                             : message == "top" ? passedTop
                                                : QStringLiteral("The text \"%1\" was not found.").arg(c.text);
    EXPECT_EQ(presenter.messages()[0].text, expected);
    if (!cell.isEmpty() || message == "missing") continue;
    EXPECT_EQ(edit.selectedText().toLower(), QString::fromLatin1(c.text).toLower());
  }
}

TEST_F(RichTextActionsTest, ReplaceFromACellReplacesThroughTheCellsAndReplaceAllEverywhere) {
  TableItem* table = loadTableBetweenText(edit);
  ASSERT_TRUE(edit.enterCell(table, 1, 0));
  // Replace: the dialog's Replace with nothing selected finds the next one below the cell.
  FindDialog& dialog = openFind(RichTextActions::Replace, QStringLiteral("word"), QStringLiteral("WORD"));
  press(dialog, FindDialog::ReplaceOne);
  EXPECT_EQ(caretPlace(edit), QStringLiteral("body 2:0"));
  EXPECT_TRUE(presenter.messages().isEmpty());

  ASSERT_TRUE(edit.enterCell(table, 1, 1));
  presenter.clear();
  dialog.set(QStringLiteral("word"), QStringLiteral("term"), {});
  press(dialog, FindDialog::ReplaceAll);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, QStringLiteral("Replaced 3 occurrences."));
  const QString written = xml();
  EXPECT_EQ(written.count(QStringLiteral("word")), 0) << written.toStdString();
  EXPECT_EQ(written.count(QStringLiteral("term")), 3) << written.toStdString();
}

// The Find and Replace dialogs stay open after each command: Enter presses Find Next
// and never reaches the text; Replace changes one match per press, each one undo step,
// and Replace All changes every match, in the text and its cells, as one step.
TEST_F(RichTextActionsTest, TheFindDialogStaysOpenAndEachChangeIsOneUndoStep) {
  struct Case {
    const char* name;
    RichTextActions::Id opened;
    FindDialog::Command command;
    const char* text;
    const char* from;     // the caret in the body, para:offset
    bool enter;           // Enter in "Find what", else the command's button
    int presses;
    const char* found;    // where the selection stands after the last press; "" when not asked
    const char* message;  // "", "end" (the search went on from the top), "missing", "replaced"
    int replaced;         // how many "word"s became "term"
  };
  const Case cases[] = {
      {"find, Enter twice", RichTextActions::Find, FindDialog::FindNext, "word", "0:0", true, 2, "0,1/0,1 0:0", "", 0},
      {"find, button twice", RichTextActions::Find, FindDialog::FindNext, "word", "0:0", false, 2, "0,1/0,1 0:0", "", 0},
      {"find wraps, Enter", RichTextActions::Find, FindDialog::FindNext, "word", "2:4", true, 1, "0,0 0:2", "end", 0},
      {"find wraps, button", RichTextActions::Find, FindDialog::FindNext, "word", "2:4", false, 1, "0,0 0:2", "end", 0},
      {"find misses, Enter", RichTextActions::Find, FindDialog::FindNext, "zzz", "0:1", true, 1, "body 0:1", "missing", 0},
      {"find misses, button", RichTextActions::Find, FindDialog::FindNext, "zzz", "0:1", false, 2, "body 0:1", "missing", 0},
      {"replace dialog, Enter finds", RichTextActions::Replace, FindDialog::FindNext, "word", "0:0", true, 3, "body 2:0", "", 0},
      {"replace, button", RichTextActions::Replace, FindDialog::ReplaceOne, "word", "0:0", false, 3, "body 2:0", "", 2},
      {"replace wraps", RichTextActions::Replace, FindDialog::ReplaceOne, "word", "2:4", false, 2, "0,1/0,1 0:0", "end", 1},
      {"replace misses", RichTextActions::Replace, FindDialog::ReplaceOne, "zzz", "0:0", false, 1, "body 0:0", "missing", 0},
      {"replace all", RichTextActions::Replace, FindDialog::ReplaceAll, "word", "2:4", false, 1, "", "replaced", 3},
      {"replace all misses", RichTextActions::Replace, FindDialog::ReplaceAll, "zzz", "0:0", false, 1, "", "missing", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(loadTableBetweenText(edit), nullptr);
    edit.leaveCells();
    const QStringList from = QString::fromLatin1(c.from).split(u':');
    edit.innermostEditor().setCaret({from[0].toInt(), from[1].toInt()});
    const QString before = xml();
    const int steps = edit.innermostEditor().undoStack()->undoCount();
    presenter.clear();
    FindDialog& dialog = openFind(c.opened, QString::fromLatin1(c.text), QStringLiteral("term"));
    for (int i = 0; i < c.presses; ++i) {
      if (c.enter) {
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("text")), Qt::Key_Return);
      } else {
        press(dialog, c.command);
      }
      ASSERT_TRUE(dialog.isVisible()) << "press " << i;
    }
    if (*c.found) EXPECT_EQ(caretPlace(edit), QString::fromLatin1(c.found));
    const QString message = QString::fromLatin1(c.message);
    const QString expected = message == "end"        ? QStringLiteral("The search passed the end of the text and went on from the top.")
                             : message == "missing"  ? QStringLiteral("The text \"%1\" was not found.").arg(c.text)
                             : message == "replaced" ? QStringLiteral("Replaced %1 occurrences.").arg(c.replaced)
                                                     : QString();
    if (expected.isEmpty()) {
      EXPECT_TRUE(presenter.messages().isEmpty());
    } else {
      ASSERT_FALSE(presenter.messages().isEmpty());
      EXPECT_EQ(presenter.messages().back().text, expected);
    }
    const QString after = xml();
    EXPECT_EQ(after.count(QStringLiteral("term")), c.replaced) << after.toStdString();
    EXPECT_EQ(after.count(QStringLiteral("word")), 3 - c.replaced) << after.toStdString();
    // One step per replacement; Replace All is one step.
    const int changes = c.command == FindDialog::ReplaceAll ? (c.replaced > 0 ? 1 : 0) : c.replaced;
    EXPECT_EQ(edit.innermostEditor().undoStack()->undoCount() - steps, changes);
    if (c.command == FindDialog::ReplaceAll && c.replaced > 0) {
      edit.undo();
      EXPECT_EQ(xml(), before);
      edit.redo();
      EXPECT_EQ(xml(), after);
    }
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
  }
}

// Where a selection is drawn only with the focus, the match shows while the Find dialog
// (which has the focus) is open, and no longer once it is closed.
TEST_F(RichTextActionsTest, TheMatchShowsWhileTheFindDialogIsOpen) {
  sheet().inactiveSelColor = rtl::clNone;
  sheet().inactiveSelTextColor = rtl::clNone;
  setText(QStringLiteral("find the word here"));
  edit.innermostEditor().setCaret({0, 0});
  const QImage plain = edit.grab().toImage();
  FindDialog& dialog = openFind(RichTextActions::Find, QStringLiteral("word"));
  press(dialog, FindDialog::FindNext);
  ASSERT_EQ(edit.selectedText(), QStringLiteral("word"));
  ASSERT_FALSE(edit.hasFocus());
  EXPECT_NE(edit.grab().toImage(), plain);
  dialog.reject();
  EXPECT_EQ(edit.grab().toImage(), plain);
}

TEST_F(RichTextActionsTest, InsertTableUsesTheBorderWidthsAndCellCommandsWork) {
  actions.tableBorderWidth = 0;
  actions.tableCellBorderWidth = 0;
  presenter.answerDialog([](QDialog& dialog) {
    dynamic_cast<InsertTableDialog&>(dialog).setSize(2, 3);
    return int(QDialog::Accepted);
  });
  trigger(RichTextActions::InsertTable);
  EXPECT_TRUE(xml().contains(QStringLiteral("<table rows=\"2\" cols=\"3\">")));
  EXPECT_EQ(edit.cellDepth(), 1);
  EXPECT_TRUE(actions.action(RichTextActions::InsertRowBelow)->isEnabled());
  trigger(RichTextActions::InsertRowBelow);
  EXPECT_TRUE(xml().contains(QStringLiteral("<table rows=\"3\" cols=\"3\">")));
  trigger(RichTextActions::CellVAlignTop);
  EXPECT_TRUE(xml().contains(QStringLiteral("<cell valign=\"top\">")));
  trigger(RichTextActions::SelectRows);
  trigger(RichTextActions::MergeCells);
  EXPECT_TRUE(xml().contains(QStringLiteral("colspan=\"3\"")));
}

QString base64In(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return QString::fromLatin1(bytes.toBase64());
}

QString pngBase64(const QImage& image) { return base64In(image, "PNG"); }

TEST_F(RichTextActionsTest, PicturesAndLinesAreWrittenReadAndDrawn) {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::red);
  image.setPixelColor(1, 1, Qt::blue);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("picture.png"));
  ASSERT_TRUE(image.save(file));
  setText(QStringLiteral("x"));
  edit.innermostEditor().setCaret({0, 1});
  presenter.answerFile(file);
  trigger(RichTextActions::InsertPicture);
  const QString written = xml();
  ASSERT_EQ(written.count(QStringLiteral("<picture")), 1);
  EXPECT_TRUE(written.contains(QStringLiteral("<picture br=\"0\">")));

  RichDoc back;
  TestHooks hooks;
  readRvxml(back, written, sheet(), &hooks);
  ASSERT_EQ(back.count(), 2);
  auto* picture = dynamic_cast<PictureItem*>(back.item(1).asInline());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image().convertToFormat(QImage::Format_ARGB32), image);
  EXPECT_EQ(writeRvxml(back, sheet()), written);

  const DocLayout& layout = edit.docLayout();
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[1].width, 3);
  EXPECT_EQ(layout.runs[1].box().bottom() + 1, layout.runs[1].baseline);

  setText(QString());
  trigger(RichTextActions::InsertLine);
  EXPECT_TRUE(xml().contains(QStringLiteral("<break/>")));
  edit.setMargins(8, 4, 20, 0);  // a right margin, so that the line's end shows: x 8..87
  edit.format();
  const QImage shot = edit.grab().toImage();
  ASSERT_EQ(shot.width(), 108);
  const int row = 4 + 2;  // top margin, then 2 pixels free above the line
  EXPECT_EQ(shot.pixelColor(8, row), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(87, row), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(7, row), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(88, row), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(8, row - 1), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(8, row + 1), QColor(Qt::black));
}

TEST_F(RichTextActionsTest, APictureThatDoesNotDecodeIsKeptAndLogged) {
  const QString cases[] = {
      QStringLiteral("aGVsbG8gd29ybGQ="),  // Base64 of text
      QStringLiteral("not base64 at all!"),
      pngBase64(QImage(5000, 1, QImage::Format_RGB32)),  // too wide
      // A vector picture is no stored format, however small its file: drawn whole to be
      // decoded, one path of a thousand segments over 4096 x 4096 pixels takes minutes.
      QString::fromLatin1(("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\"><path d=\"M0 0" +
                           QByteArray(" L4096 4096 L0 4096").repeated(500) + "\"/></svg>")
                              .toBase64()),
  };
  for (const QString& data : cases) {
    const QString source = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n"
                               "<picture width=\"30\" height=\"20\">%1</picture>\r\n</document>\r\n</rvxml>\r\n")
                               .arg(data);
    RichDoc doc;
    TestHooks hooks;
    ASSERT_NO_THROW(readRvxml(doc, source, sheet(), &hooks));
    ASSERT_EQ(hooks.lines.size(), 1u);
    EXPECT_TRUE(hooks.lines[0].startsWith(QStringLiteral("[Warning] ")));
    EXPECT_EQ(writeRvxml(doc, sheet()), source);
    auto* picture = dynamic_cast<PictureItem*>(doc.item(0).asInline());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->shownSize(), QSize(30, 20));
  }
}

// Each bitmap format pictures are stored in is decoded.
TEST_F(RichTextActionsTest, PicturesOfEveryStoredFormatAreShown) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (const char* format : {"PNG", "JPEG", "BMP"}) {
    RichDoc doc;
    TestHooks hooks;
    readRvxml(doc, "<rvxml><document><picture>" + base64In(image, format) + "</picture></document></rvxml>", sheet(),
              &hooks);
    auto* picture = dynamic_cast<PictureItem*>(doc.item(0).asInline());
    ASSERT_NE(picture, nullptr) << format;
    EXPECT_EQ(picture->image().size(), image.size()) << format;
    EXPECT_TRUE(hooks.lines.empty()) << format;
  }
}

// The pictures of one document are decoded within its budget; beyond it each further
// picture is kept as read and logged; a picture that goes gives its share back.
TEST_F(RichTextActionsTest, PicturesBeyondTheDocumentsBudgetAreKeptUndecoded) {
  struct BudgetHooks : TestHooks {
    PictureBudget budget{PictureBudget::BytesOf(QSize(10, 10)) * 2};
    PictureBudget* pictureBudget() override { return &budget; }
  } hooks;
  const QString data = pngBase64(QImage(10, 10, QImage::Format_RGB32));
  const QString picture = QStringLiteral("<picture>%1</picture>").arg(data);
  const QString source = QStringLiteral("<rvxml><document>%1%1%1</document></rvxml>").arg(picture);
  {
    RichDoc doc;
    readRvxml(doc, source, sheet(), &hooks);
    ASSERT_EQ(doc.count(), 3);
    for (int i = 0; i < 3; ++i) {
      auto* item = dynamic_cast<PictureItem*>(doc.item(i).asInline());
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->image().isNull(), i == 2) << i;
    }
    ASSERT_EQ(hooks.lines.size(), 1u);
    EXPECT_TRUE(hooks.lines[0].startsWith("[Warning] A picture could not be shown (its 10 x 10 pixels"))
        << hooks.lines[0].toStdString();
    EXPECT_EQ(writeRvxml(doc, sheet()).count(data), 3);
    EXPECT_EQ(hooks.budget.Left(), 0);
  }
  EXPECT_EQ(hooks.budget.Left(), hooks.budget.Total());
}

// A move of the caret that leaves the actions' states as they were tells no action of a
// change (each change repaints every button and menu item showing the action): in plain
// text, in read-only text, extending a selection, inside a table cell.
enum class CaretPlace { PlainText, ReadOnlyText, ExtendingASelection, InACell };
struct QuietMoveCase {
  const char* name;
  CaretPlace place;
};
void PrintTo(const QuietMoveCase& test, std::ostream* out) { *out << test.name; }

class QuietMoveTest : public RichTextActionsTest, public ::testing::WithParamInterface<QuietMoveCase> {};

TEST_P(QuietMoveTest, ChangesNoActionWhoseStateStands) {
  const CaretPlace place = GetParam().place;
  edit.document().clear();
  if (place == CaretPlace::InACell) {
    auto table = std::make_unique<TableItem>();
    table->appendCell(0).doc.appendText(QStringLiteral("abcdef"));
    edit.document().append(std::move(table));
  }
  edit.document().appendText(QStringLiteral("abcdef"));
  edit.documentChanged();
  edit.setReadOnly(place == CaretPlace::ReadOnlyText);
  const Qt::KeyboardModifiers modifiers = place == CaretPlace::ExtendingASelection ? Qt::ShiftModifier : Qt::NoModifier;
  // Into the cell, or the selection begun: the states the next move keeps.
  QTest::keyClick(&edit, Qt::Key_Right, modifiers);
  ASSERT_EQ(edit.cellDepth() > 0, place == CaretPlace::InACell);
  int changes = 0;
  for (int id = 0; id < RichTextActions::ActionCount; ++id) {
    QObject::connect(actions.action(static_cast<RichTextActions::Id>(id)), &QAction::changed, [&] { ++changes; });
  }
  QTest::keyClick(&edit, Qt::Key_Right, modifiers);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(actions.action(RichTextActions::Copy)->isEnabled(), place == CaretPlace::ExtendingASelection);
  EXPECT_EQ(actions.action(RichTextActions::MergeCells)->isEnabled(), false);
  EXPECT_EQ(actions.action(RichTextActions::InsertRowAbove)->isEnabled(), place == CaretPlace::InACell);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietMoveTest,
                         ::testing::Values(QuietMoveCase{"PlainText", CaretPlace::PlainText},
                                           QuietMoveCase{"ReadOnlyText", CaretPlace::ReadOnlyText},
                                           QuietMoveCase{"ExtendingASelection", CaretPlace::ExtendingASelection},
                                           QuietMoveCase{"InACell", CaretPlace::InACell}),
                         [](const ::testing::TestParamInfo<QuietMoveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace krv::rt::test
