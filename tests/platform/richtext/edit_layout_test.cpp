// An edit lays out the paragraphs it touched and moves those after it: the layout, the
// controls and the caret then stand where a first layout of the edited text puts them.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"
#include "same_layout.h"

namespace krv::rt::test {
namespace {

// Controls get 20 x 10 test widgets; <krvsym> is a counted item.
class CountingHooks : public PastingHooks {
 public:
  bool readElement(const xml::Element& element, const StyleSheet&, std::unique_ptr<Item>& item) override {
    if (element.name() != u"krvsym") return false;
    auto counted = std::make_unique<CountedItem>();
    this->counted.push_back(counted.get());
    item = std::move(counted);
    return true;
  }
  std::vector<CountedItem*> counted;
};

enum class Follows { Plain, Controls, Table };
enum class Where { Top, Middle, End, InACell, ByAControl };

struct EditKind {
  const char* name;
  std::function<void(QWidget&)> edit;
};

void key(QWidget& edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&edit, key, modifiers);
}

const EditKind kEdits[] = {
    {"Type", [](QWidget& edit) { key(edit, Qt::Key_X); }},
    {"Backspace", [](QWidget& edit) { key(edit, Qt::Key_Backspace); }},
    {"Delete", [](QWidget& edit) { key(edit, Qt::Key_Delete); }},
    {"Enter", [](QWidget& edit) { key(edit, Qt::Key_Return); }},
    // Joins the paragraph to the one before it.
    {"BackspaceAtTheLineStart",
     [](QWidget& edit) {
       key(edit, Qt::Key_Home);
       key(edit, Qt::Key_Backspace);
     }},
    // Joins the next paragraph to this one.
    {"DeleteAtTheLineEnd",
     [](QWidget& edit) {
       key(edit, Qt::Key_End);
       key(edit, Qt::Key_Delete);
     }},
    {"PasteParagraphs",
     [](QWidget& edit) {
       QGuiApplication::clipboard()->setText(QStringLiteral("one two\nthree four five six\nseven"));
       key(edit, Qt::Key_V, Qt::ControlModifier);
     }},
};

// Four paragraphs of what follows the places edited.
QString block(Follows follows, int n) {
  const QString tag = QString::number(n);
  switch (follows) {
    case Follows::Plain:
      return QStringLiteral("<text>kkkk llll mmmm %1</text><text>nn</text><text>oooo pppp qqqq rrrr</text>"
                            "<text>ss</text>")
          .arg(tag);
    case Follows::Controls:
      return QStringLiteral("<text>kk %1 </text><control name=\"a%1\" br=\"0\"/><text br=\"0\"> ll</text>"
                            "<control name=\"b%1\"/><text br=\"0\"> mmmm nnnn</text><text>oo</text>"
                            "<control name=\"c%1\" br=\"0\"/><text>pp</text>")
          .arg(tag);
    case Follows::Table:
      return QStringLiteral("<table rows=\"1\" cols=\"2\"><row><cell><text>tt %1</text></cell><cell>"
                            "<control name=\"t%1\"/><text br=\"0\"> uu</text></cell></row></table><text>vv</text>"
                            "<table rows=\"1\" cols=\"1\"><row><cell><text>ww xx yy zz</text></cell></row>"
                            "</table><text>qq</text>")
          .arg(tag);
  }
  return {};
}

// Paragraph 0 holds a counted item, paragraph 1 a control; paragraph 6 is the middle;
// a table with a control stands before the last paragraph, which holds a counted item.
QString documentText(Follows follows) {
  return QStringLiteral("<rvxml><document><text>aaaa bbbb cccc dddd </text><krvsym br=\"0\"/>"
                        "<text>eeee </text><control name=\"by\" br=\"0\"/><text br=\"0\"> ffff</text>") +
         block(follows, 1) + QStringLiteral("<text>middle words here</text>") + block(follows, 2) +
         QStringLiteral("<table rows=\"1\" cols=\"2\"><row><cell><text>gg</text></cell><cell><control name=\"cell\"/>"
                        "<text br=\"0\"> hh</text></cell></row></table><text>last words </text><krvsym br=\"0\"/>"
                        "</document></rvxml>");
}

using EditCell = std::tuple<int, Where, Follows>;

// Opens the text of `follows` in `edit`, `height` pixels high, shown with the keys.
void openText(RichEdit& edit, const TextMeasurer& measurer, RvxmlHooks& hooks, Follows follows, int height) {
  edit.setFrameShape(QFrame::NoFrame);
  edit.setVScrollBarVisible(false);
  edit.setMargins(8, 4, 0, 0);
  edit.setMeasurer(&measurer);
  edit.setStyles(testStyleSheet());
  edit.resize(108, height);
  edit.setHooks(std::make_shared<PastingHooks>());
  edit.document().clear();
  readRvxml(edit.document(), documentText(follows), *edit.styles(), &hooks);
  edit.documentChanged();
  edit.show();
  edit.setFocus();
  QApplication::processEvents();
}

void placeCaret(RichEdit& edit, Where where) {
  DocEditor& editor = edit.editor();
  switch (where) {
    case Where::Top: editor.setCaret({0, 0}); break;
    case Where::Middle: editor.setCaret({6, 7}); break;
    case Where::End: editor.setCaret(editor.docEnd()); break;
    case Where::ByAControl: editor.setCaret({1, 6}); break;
    case Where::InACell: {
      TableItem* table = nullptr;
      for (int i = edit.document().count() - 1; i >= 0 && !table; --i) table = edit.document().item(i).asTable();
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(edit.enterCell(table, 0, 1));
      key(edit, Qt::Key_End);
      break;
    }
  }
}

class EditLayoutTest : public ::testing::TestWithParam<EditCell> {
 protected:
  void SetUp() override { openText(edit, measurer, hooks, std::get<2>(GetParam()), 200); }

  void placeCaret(Where where) { test::placeCaret(edit, where); }

  // The layout as the edit left it against a first layout of the same text; every
  // control where that layout puts it; the caret where it is after a layout of all.
  void expectAsLaidOutAfresh(const std::string& step) {
    SCOPED_TRACE(step);
    const DocLayout& laid = edit.docLayout();
    LayoutEnv env;
    env.styles = edit.styles().get();
    env.measurer = &measurer;
    const auto fresh = DocLayout::build(edit.document(), env, edit.textWidth());
    expectSameLayout(laid, *fresh);
    const QPoint origin(8, 4 - edit.scrollPos());
    edit.document().forEachControlItem([&](ControlItem& item) {
      const QWidget* widget = item.widget();
      EXPECT_EQ(shownBox(*widget).topLeft(), fresh->itemRect(&item, origin).topLeft() + QPoint(1, 1))
          << item.text.toStdString();
      return true;
    });
    const QRect caret = edit.caretRect();
    edit.format();
    EXPECT_EQ(edit.caretRect(), caret);
    // The edit tidied what it touched as a tidy of the whole text would: that finds
    // nothing left to do.
    const std::uint64_t revision = edit.document().revision();
    edit.editor().tidy();
    EXPECT_EQ(edit.document().revision(), revision);
  }

  // The counted items far from the edit were not measured again: the edit laid out
  // only the paragraphs it touched.
  void expectFarParagraphsStood(Where where, const std::string& step) {
    ASSERT_EQ(hooks.counted.size(), 2u);
    if (where != Where::Top && where != Where::ByAControl) {
      EXPECT_EQ(hooks.counted[0]->measured, 0) << step;
    }
    if (where != Where::End) {
      EXPECT_EQ(hooks.counted[1]->measured, 0) << step;
    }
  }

  void forgetMeasurings() {
    edit.docLayout();
    for (CountedItem* item : hooks.counted) item->measured = 0;
  }

  ArithmeticMeasurer measurer;
  CountingHooks hooks;
  RichEdit edit;
};

TEST_P(EditLayoutTest, LaysOutWhatTheEditTouchedAsAFirstLayoutWould) {
  const auto [kind, where, follows] = GetParam();
  const EditKind& change = kEdits[kind];
  placeCaret(where);
  forgetMeasurings();
  change.edit(edit);
  expectFarParagraphsStood(where, change.name);
  expectAsLaidOutAfresh(change.name);
  forgetMeasurings();
  key(edit, Qt::Key_Z, Qt::ControlModifier);
  expectFarParagraphsStood(where, "undo");
  expectAsLaidOutAfresh("undo");
  forgetMeasurings();
  key(edit, Qt::Key_Y, Qt::ControlModifier);
  expectFarParagraphsStood(where, "redo");
  expectAsLaidOutAfresh("redo");
}

std::string cellName(const ::testing::TestParamInfo<EditCell>& info) {
  static const char* const wheres[] = {"Top", "Middle", "End", "InACell", "ByAControl"};
  static const char* const follows[] = {"Plain", "Controls", "Table"};
  const auto [kind, where, follow] = info.param;
  return std::string(kEdits[kind].name) + wheres[static_cast<int>(where)] + "Before" +
         follows[static_cast<int>(follow)];
}

INSTANTIATE_TEST_SUITE_P(Edits, EditLayoutTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kEdits))),
                                            ::testing::Values(Where::Top, Where::Middle, Where::End, Where::InACell,
                                                              Where::ByAControl),
                                            ::testing::Values(Follows::Plain, Follows::Controls, Follows::Table)),
                         cellName);

// How a control far below the screen is reached after an edit above it moved it.
enum class Reach { ScrolledTo, ShownByCode, FocusedWhenItsOwnerShowsIt, Grabbed };

using FarCell = std::tuple<int, Where, Reach, Follows>;

// A view that shows its controls as they come near the screen, a few lines high: the
// edit leaves the controls far below where they stood, and each is where a first layout
// puts it once it is reached.
class FarControlsTest : public ::testing::TestWithParam<FarCell> {
 protected:
  void SetUp() override {
    edit.setDefersOffscreenControls(true);
    openText(edit, measurer, hooks, std::get<3>(GetParam()), 30);
    QApplication::setActiveWindow(&edit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  }

  void expectPlaced(const ControlItem& item, const DocLayout& fresh) {
    const QPoint origin(8, 4 - edit.scrollPos());
    EXPECT_EQ(shownBox(*item.widget()).topLeft(), fresh.itemRect(&item, origin).topLeft() + QPoint(1, 1))
        << item.text.toStdString() << " scrolled to " << edit.scrollPos();
  }

  void expectPlacedWhenReached(Reach reach, const std::string& step) {
    SCOPED_TRACE(step);
    LayoutEnv env;
    env.styles = edit.styles().get();
    env.measurer = &measurer;
    const auto fresh = DocLayout::build(edit.document(), env, edit.textWidth());
    if (reach == Reach::Grabbed) {
      // What a picture of the window shows where the edit left it and at the end of the
      // text, against a picture after a layout of the whole text.
      for (const bool atTheEnd : {false, true}) {
        if (atTheEnd) edit.setScrollPos(edit.verticalScrollBar()->maximum());
        const QImage shown = edit.grab().toImage();
        edit.format();
        EXPECT_EQ(shown, edit.grab().toImage()) << (atTheEnd ? "at the end" : "where the edit left it");
      }
      return;
    }
    std::vector<ControlItem*> controls;
    edit.document().forEachControlItem([&](ControlItem& item) {
      controls.push_back(&item);
      return true;
    });
    for (ControlItem* item : controls) {
      QWidget* widget = item->widget();
      switch (reach) {
        case Reach::ScrolledTo: edit.setScrollPos(fresh->itemRect(item, QPoint(8, 4)).top()); break;
        case Reach::ShownByCode:
          edit.setScrollPos(0);
          edit.ensureVisible(widget);
          break;
        case Reach::FocusedWhenItsOwnerShowsIt:
          widget->setFocusPolicy(Qt::StrongFocus);
          widget->show();
          widget->setFocus(Qt::TabFocusReason);
          break;
        case Reach::Grabbed: break;
      }
      expectPlaced(*item, *fresh);
    }
    edit.setFocus();
  }

  ArithmeticMeasurer measurer;
  CountingHooks hooks;
  RichEdit edit;
};

TEST_P(FarControlsTest, ArePlacedWhenReachedAfterAnEditAboveMovedThem) {
  const auto [kind, where, reach, follows] = GetParam();
  placeCaret(edit, where);
  kEdits[kind].edit(edit);
  expectPlacedWhenReached(reach, kEdits[kind].name);
  key(edit, Qt::Key_Z, Qt::ControlModifier);
  expectPlacedWhenReached(reach, "undo");
  key(edit, Qt::Key_Y, Qt::ControlModifier);
  expectPlacedWhenReached(reach, "redo");
}

std::string farCellName(const ::testing::TestParamInfo<FarCell>& info) {
  static const char* const wheres[] = {"Top", "Middle", "End", "InACell", "ByAControl"};
  static const char* const reaches[] = {"ScrolledTo", "ShownByCode", "FocusedWhenItsOwnerShowsIt", "Grabbed"};
  static const char* const follows[] = {"Plain", "Controls", "Table"};
  const auto [kind, where, reach, follow] = info.param;
  return std::string(kEdits[kind].name) + wheres[static_cast<int>(where)] + reaches[static_cast<int>(reach)] +
         "Before" + follows[static_cast<int>(follow)];
}

INSTANTIATE_TEST_SUITE_P(Edits, FarControlsTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kEdits))),
                                            ::testing::Values(Where::Top, Where::Middle),
                                            ::testing::Values(Reach::ScrolledTo, Reach::ShownByCode,
                                                              Reach::FocusedWhenItsOwnerShowsIt, Reach::Grabbed),
                                            ::testing::Values(Follows::Controls, Follows::Table)),
                         farCellName);

}  // namespace
}  // namespace krv::rt::test
