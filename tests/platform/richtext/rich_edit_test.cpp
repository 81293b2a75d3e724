#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "platform/richtext/picture_item.h"
#include "platform/ui/scripted_presenter.h"
#include "support/double_click.h"

#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/rich_edit.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override { edit = makeEdit(); }

  std::unique_ptr<RichEdit> makeEdit() {
    auto result = std::make_unique<RichEdit>();
    result->setFrameShape(QFrame::NoFrame);
    result->setVScrollBarVisible(false);
    result->setMargins(8, 4, 0, 0);
    result->setMeasurer(&measurer);
    result->setStyles(testStyleSheet());
    result->resize(108, 200);
    return result;
  }

  void setText(const QString& text) {
    edit->document().clear();
    edit->document().appendText(text);
    edit->documentChanged();
  }

  QString paragraphs() {
    QStringList out;
    for (int p = 0; p < edit->editor().paraCount(); ++p) out << edit->editor().paraText(p);
    return out.join(u'|');
  }

  void click(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, modifiers, point);
  }

  ArithmeticMeasurer measurer;
  std::unique_ptr<RichEdit> edit;
};

TEST_F(RichEditTest, ClicksAndKeysMoveTheCaret) {
  setText(QStringLiteral("abcdef"));
  // Characters are 7 wide from x = 8: the c|d boundary is at 29.
  click(QPoint(31, 10));
  EXPECT_EQ(edit->editor().caret(), (DocPos{0, 3}));
  EXPECT_EQ(edit->hitTest(QPoint(31, 10), true).offset, 3);
  EXPECT_EQ(edit->hitTest(QPoint(100, 10), true).item, nullptr);
  EXPECT_EQ(edit->caretRect().left(), 29);
  QTest::keyClick(edit.get(), Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("def"));
  click(QPoint(60, 10), Qt::ShiftModifier);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("def"));
  click(QPoint(9, 10));
  QTest::keyClick(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("a"));

  setText(QStringLiteral("abc def"));
  edit->editor().setCaret({0, 7});
  QTest::keyClick(edit.get(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(edit->editor().caret(), (DocPos{0, 4}));
  krv::test::doubleClick(edit->viewport(), QPoint(8 + 7 * 5, 10));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("def"));

  setText(QStringLiteral("abcd"));
  edit->editor().setCaret({0, 2});
  QTest::keyClick(edit.get(), Qt::Key_Return);
  EXPECT_EQ(paragraphs(), QStringLiteral("ab|cd"));
  QTest::keyClick(edit.get(), Qt::Key_Up);
  EXPECT_EQ(edit->editor().caret(), (DocPos{0, 0}));
  QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(edit.get(), QStringLiteral("xy"));
  EXPECT_EQ(paragraphs(), QStringLiteral("ab|cdxy"));
  QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(paragraphs(), QStringLiteral("ab|cd"));
  QTest::keyClick(edit.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(paragraphs(), QStringLiteral("ab|cdxy"));
}

TEST_F(RichEditTest, BackspaceMovesAControlToTheUndoListAndUndoBringsItBack) {
  setText(QStringLiteral("abcdef"));
  std::vector<ControlAction> actions;
  QObject::connect(edit.get(), &RichEdit::controlAction, [&](QWidget*, ControlAction a) { actions.push_back(a); });
  edit->editor().select({0, 2}, {0, 4});
  QPointer<QWidget> widget = new TestWidget(30, 10);
  edit->insertItem(std::make_unique<ControlItem>(widget.data()));
  edit->format();
  EXPECT_TRUE(widget->isVisible() || !edit->isVisible());
  QTest::keyClick(edit.get(), Qt::Key_Backspace);
  ASSERT_TRUE(widget);
  EXPECT_TRUE(widget->isHidden());
  EXPECT_EQ(actions, std::vector<ControlAction>{ControlAction::MovedToUndo});
  edit->undo();
  edit->format();
  EXPECT_FALSE(widget->isHidden());
  EXPECT_EQ(shownBox(*widget).topLeft(), QPoint(8 + 14 + 1, shownBox(*widget).y()));
  // A click on the widget selects its item; Backspace then deletes it.
  edit->editor().setCaret({0, 0});
  QTest::mouseClick(widget.data(), Qt::LeftButton);
  EXPECT_EQ(edit->currentItem(), &edit->document().item(1));
  EXPECT_EQ(edit->hitTest(QPoint(8 + 14 + 3, shownBox(*widget).y() + 2), true).item, &edit->document().item(1));
  QTest::keyClick(edit.get(), Qt::Key_Backspace);
  EXPECT_EQ(edit->document().count(), 1);
  edit->clearUndo();
  EXPECT_FALSE(widget);
}

TEST_F(RichEditTest, ClipboardCarriesItemsAndPlainText) {
  edit->document().clear();
  edit->document().appendText(QStringLiteral("ab"));
  edit->document().append(std::make_unique<StyledInlineItem>()).newParagraph = false;
  auto control = std::make_unique<ControlItem>(new TestWidget(20, 10));
  control->text = QStringLiteral("S1");
  edit->document().append(std::move(control)).newParagraph = false;
  edit->documentChanged();
  edit->editor().select({0, 1}, {0, 4});
  edit->copy();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text(), QStringLiteral("b<sym>"));
  ASSERT_TRUE(data->hasFormat(QString::fromLatin1(rvxmlMimeType)));

  auto target = makeEdit();
  auto hooks = std::make_shared<PastingHooks>();
  hooks->isPasting = [&] { return target->isPasting(); };
  target->setHooks(hooks);
  int pasted = 0;
  QObject::connect(target.get(), &RichEdit::controlAction,
                   [&](QWidget*, ControlAction a) { pasted += a == ControlAction::Pasted; });
  EXPECT_FALSE(target->isPasting());
  target->paste();
  EXPECT_FALSE(target->isPasting());
  ASSERT_EQ(hooks->controls.size(), 1u);
  EXPECT_EQ(hooks->controls[0].first, QStringLiteral("S1"));
  EXPECT_EQ(hooks->pastingSeen, std::vector<bool>{true});
  EXPECT_EQ(pasted, 1);
  EXPECT_EQ(target->document().count(), 3);

  target->pasteAsText();
  EXPECT_EQ(target->editor().paraText(0), QStringLiteral("b\uFFFC\uFFFCb<sym>"));
}

// What the clipboard holds from other programs: text goes in as text, a picture as a
// picture, anything else is refused with a word.
TEST_F(RichEditTest, APastedPictureGoesInAndWhatCannotGoInIsSaid) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  struct Row {
    const char* what;
    std::function<QMimeData*()> data;
    bool pictureIn;
    bool said;
  };
  const Row rows[] = {
      {"a picture", [&] { auto* d = new QMimeData; d->setImageData(picture); return d; }, true, false},
      {"text and a picture", [&] { auto* d = new QMimeData; d->setImageData(picture); d->setText("x"); return d; }, false, false},
      {"something else", [] { auto* d = new QMimeData; d->setData("application/x-other", "?"); return d; }, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    presenter.clear();
    setText(QStringLiteral("ab"));
    QGuiApplication::clipboard()->setMimeData(row.data());
    edit->paste();
    int pictures = 0;
    for (int i = 0; i < edit->document().count(); ++i) pictures += dynamic_cast<const PictureItem*>(&edit->document().item(i)) != nullptr;
    EXPECT_EQ(pictures, row.pictureIn ? 1 : 0);
    EXPECT_EQ(presenter.messages().size(), row.said ? 1u : 0u);
  }
}

TEST_F(RichEditTest, ReadOnlyIgnoresEditingKeysButSelectsAndCopies) {
  setText(QStringLiteral("abc"));
  edit->setReadOnly(true);
  QTest::keyClicks(edit.get(), QStringLiteral("x"));
  QTest::keyClick(edit.get(), Qt::Key_Backspace);
  QTest::keyClick(edit.get(), Qt::Key_Return);
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(paragraphs(), QStringLiteral("abc"));
  QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

TEST_F(RichEditTest, PaintsTheSelectionAcrossAHostedWidgetAndTheCaret) {
  edit->resize(160, 60);
  edit->document().clear();
  edit->document().appendText(QStringLiteral("Hello "));
  edit->document().append(std::make_unique<ControlItem>(new TestWidget(24, 14, Qt::darkGreen))).newParagraph = false;
  edit->document().appendText(QStringLiteral(" world"), 0, 0, false);
  edit->documentChanged();
  edit->show();
  edit->activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
  ASSERT_TRUE(edit->hasFocus());
  edit->editor().select({0, 3}, {0, 10});
  edit->format();
  const QImage image = edit->grab().toImage();
  image.save(QDir(QStringLiteral(KRV_BINARY_DIR)).filePath(QStringLiteral("rich_edit_selection.png")));
  const QColor selection = paintColor(edit->styles()->selColor);
  // The blanks of "lo " before the widget and of " wo" after it are selected.
  const QRect caret = edit->caretRect();
  const int y = caret.center().y();
  EXPECT_EQ(image.pixelColor(8 + 38, y), selection);
  EXPECT_EQ(image.pixelColor(8 + 42 + 26 + 3, y), selection);
  EXPECT_NE(image.pixelColor(8 + 3, y), selection);
  EXPECT_EQ(caret.left(), 8 + 42 + 26 + 21);
  EXPECT_EQ(image.pixelColor(caret.left(), y), QColor(Qt::black));
}

// A strict hit on a text wrapped over lines gives the place under the point on the line
// the point is on: each line of the item has a run of its own.
TEST_F(RichEditTest, StrictHitFindsThePlaceOnTheLineUnderThePoint) {
  setText(QStringLiteral("aaaa bbbb cccc dddd"));
  ASSERT_EQ(edit->docLayout().lines.size(), 2u);
  const Item* item = &edit->document().item(0);
  struct Row {
    QPoint point;  // in the text, less the margins: characters are 7 wide, lines 15 high
    int offset;
  };
  for (const Row& row : {Row{{2, 7}, 0}, Row{{11, 7}, 2}, Row{{2, 22}, 15}, Row{{11, 22}, 17}}) {
    const ItemPos hit = edit->hitTest(row.point + QPoint(8, 4), true);
    EXPECT_EQ(hit.item, item) << row.point.x() << "," << row.point.y();
    EXPECT_EQ(hit.offset, row.offset) << row.point.x() << "," << row.point.y();
  }
}

}  // namespace
}  // namespace krv::rt::test
