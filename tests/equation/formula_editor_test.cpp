/*
 * Drives the formula editor through key events and direct calls and compares the markup, caret,
 * selection and undo count that result; a shorter part checks the label. Clear() and SetText()
 * bring the editor to a known formula between cases, and Clear() also empties the undo history,
 * which the counts rely on. The fake font metrics make sizes exact, so the tests compare widths
 * and heights as whole numbers.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include "equation/fraction.h"
#include "equation/krv_formula_editor.h"
#include "equation/krv_formula_label.h"
#include "equation/markup_parser.h"
#include "formula_test_support.h"
#include "support/error_of.h"

namespace krv::test {
namespace {

// The editor is a child of window_, which deletes it. The base SetUp() runs first, so that its
// fixture is ready before the editor is made.
class EditorTest : public FakeMetricsTest {
 protected:
  void SetUp() override {
    FakeMetricsTest::SetUp();
    window_.resize(400, 300);
    editor_ = new TKRVEqEditor(&window_);
    window_.show();
    editor_->setFocus();
  }

  void Keys(const QString& text) { QTest::keyClicks(editor_, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(editor_, key, modifiers);
  }

  QWidget window_;
  TKRVEqEditor* editor_ = nullptr;
};

// A run of typed text takes its snapshot at the first character, so one Undo() leads from "abdc"
// back to the empty formula. Undo() with an empty history must do nothing.
TEST_F(EditorTest, TypedTextRunsShareOneSnapshot) {
  Keys("abc");
  EXPECT_EQ(editor_->UndoCount(), 1);
  Key(Qt::Key_Left);
  Keys("d");
  EXPECT_EQ(editor_->UndoCount(), 1) << "moving within the row keeps the run";
  EXPECT_EQ(editor_->Text(), "abdc");
  editor_->Undo();
  EXPECT_EQ(editor_->Text(), "");
  EXPECT_FALSE(editor_->CanUndo());
  editor_->Undo();  // nothing to undo

  // The history is empty here, so the 6 snapshots are those of "a", the blank, "b", "+", "(" and
  // "c".
  Keys("a b+(c");
  EXPECT_EQ(editor_->UndoCount(), 6) << "a blank, an operator and a bracket take one each; each text run one";
  editor_->InsertFraction();
  TQXEqRow* numerator = editor_->CaretRow();
  Keys("1");
  // The "1" began a run in the numerator. Going back to the document's row ends it, which the
  // count before and after "x" shows.
  editor_->SetCaret(editor_->EqDocument().CaretCount() > 0 ? &editor_->EqDocument() : numerator, 0);
  const int before = editor_->UndoCount();
  Keys("x");
  EXPECT_EQ(editor_->UndoCount(), before + 1) << "typing in another row starts a new run";
}

// A key whose character no US keyboard has, as an input method or a keyboard layout sends it.
void TypeChar(QWidget* widget, QChar ch) { QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier); }

// The minus as the question's text shows it, and the dashes that stand for one, are typed
// as the minus; a character no formula holds is refused with a word, not dropped unseen.
TEST_F(EditorTest, MinusLikeSignsAreTheMinusAndOtherCharactersAreRefusedVisibly) {
  // Minus sign, en dash, small hyphen-minus and fullwidth hyphen-minus. Refusal() stays empty, as
  // the sign is taken and merely written as "-".
  for (const char16_t sign : {u'\u2212', u'\u2013', u'\uFE63', u'\uFF0D'}) {
    editor_->SetText({});
    Keys("7, ");
    TypeChar(editor_, QChar(sign));
    Keys("2");
    EXPECT_EQ(editor_->Text(), "7, -2") << int(sign);
    EXPECT_TRUE(editor_->Refusal().isEmpty()) << int(sign);
  }
  editor_->SetText({});
  Keys("7");
  TypeChar(editor_, QChar(0x00E9));
  EXPECT_EQ(editor_->Refusal(), QStringLiteral("The character \"\u00E9\" cannot be typed in a formula."));
  Keys("2");
  EXPECT_EQ(editor_->Text(), "72");
  // In a box of a construct as in the row.
  editor_->SetText({});
  editor_->InsertFraction();
  TypeChar(editor_, QChar(0x2212));
  Keys("1");
  EXPECT_TRUE(editor_->Text().contains("-1")) << editor_->Text().toStdString();
}

TEST_F(EditorTest, TypingAndCtrlShortcuts) {
  // An equals sign typed right after "<" joins it to a single sign; with a letter between them
  // both stay as typed.
  Keys("<=");
  EXPECT_EQ(editor_->Text(), "&le;");
  editor_->Clear();
  Keys("<a=");
  EXPECT_EQ(editor_->Text(), "&lt;a=");
  editor_->Clear();
  const struct {
    Qt::Key key;
    const char* markup;
  } cases[] = {{Qt::Key_A, "&alpha;"}, {Qt::Key_B, "&beta;"}, {Qt::Key_G, "&gamma;"}, {Qt::Key_I, "&inf;"},
               {Qt::Key_N, "&cap;"},   {Qt::Key_O, "&theta;"}, {Qt::Key_P, "&pi;"},   {Qt::Key_U, "&cup;"},
               {Qt::Key_6, "&or;"},    {Qt::Key_4, "$"}};
  for (const auto& c : cases) {
    editor_->Clear();
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(editor_->Text(), c.markup) << c.markup;
  }
  editor_->Clear();
  // Ctrl+4 types the sign of the document's currency type, the dollar above and the euro here. It
  // belongs to the text run, so the "a" after it adds no snapshot and one Ctrl+Z removes both.
  editor_->EqDocument().SetCurrencyType(currEuro);
  Key(Qt::Key_4, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), QString(QChar(0x20AC)));
  Keys("a");
  EXPECT_EQ(editor_->UndoCount(), 1) << "the currency sign is typed text";
  EXPECT_EQ(editor_->Text(), QString(QChar(0x20AC)) + "a");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "");
  Keys("x");
  Key(Qt::Key_M, Qt::ControlModifier);
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "x");
  // A control character and a letter outside the formula set leave no trace; 0x80 is the place of
  // the euro sign in Windows-1252 and is taken as that sign.
  editor_->TypeChar(QChar(0x07));
  editor_->TypeChar(QChar(0xE9));
  editor_->TypeChar(QChar(0x80));
  EXPECT_EQ(editor_->Text(), "x" + QString(QChar(0x20AC)));
}

// Rows: Ctrl+V of plain text, of a construct's markup (a fraction), of text
// that is no formula markup, over a selection and into an empty formula; Ctrl+C and
// Ctrl+X of a selection and pasted back. A paste goes in at the caret, the caret after
// it, and is one undo step.
TEST_F(EditorTest, CtrlCXAndVCopyCutAndPasteFormulaMarkup) {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  const struct {
    const char* typed;     // before the paste; the caret at its end
    int selectLeft;        // characters selected leftwards before the paste
    const char* clipboard;
    const char* pasted;    // the formula after the paste
    const char* typedAfter;  // typed after the paste, where the caret stands
    const char* after;
  } rows[] = {
      {"", 0, "x+1", "x+1", "2", "x+12"},
      {"a=", 0, "@DIV{1;2}", "a=@DIV{1;2}", "b", "a=@DIV{1;2}b"},
      {"abcd", 2, "x", "abx", "y", "abxy"},
      {"", 0, "{", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.clipboard);
    editor_->Clear();
    Keys(QString::fromLatin1(row.typed));
    for (int i = 0; i < row.selectLeft; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    const QString before = editor_->Text();
    const int steps = editor_->UndoCount();
    clipboard.setText(QString::fromLatin1(row.clipboard));
    Key(Qt::Key_V, Qt::ControlModifier);
    // An empty expected text marks the row whose clipboard does not parse. Its result is checked
    // just for not being empty, and the undo checks are skipped for it.
    if (*row.pasted == 0) {
      // Not markup: typed as it stands.
      EXPECT_FALSE(editor_->Text().isEmpty());
      continue;
    }
    EXPECT_EQ(editor_->Text().toStdString(), row.pasted);
    EXPECT_EQ(editor_->UndoCount(), steps + 1);
    Keys(QString::fromLatin1(row.typedAfter));
    EXPECT_EQ(editor_->Text().toStdString(), row.after);
    while (editor_->UndoCount() > steps) editor_->Undo();
    // Undone down to the earlier count, the paste and the later typing are both gone, and a
    // selection that was replaced is back: "abx" becomes "abcd" again.
    EXPECT_EQ(editor_->Text(), before);
  }

  // Copied and cut: the selection's markup; cut takes it out, pasting brings it back.
  editor_->Clear();
  Keys("x+1");
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), "x+1");
  EXPECT_EQ(editor_->Text(), "x+1");
  EXPECT_TRUE(editor_->HasSelection());
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "");
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "x+1x+1");
}

// Qt offers a key to the focused widget before it fires a matching window shortcut. The editor has
// to claim Ctrl+A there, or the action would swallow its alpha.
TEST(EditorShortcuts, WindowShortcutDoesNotFireWhileTheEditorHasTheFocus) {
  QMainWindow window;
  auto* central = new QWidget(&window);
  window.setCentralWidget(central);
  auto* editor = new TQXEqEditor(central);
  auto* other = new QWidget(central);
  other->setFocusPolicy(Qt::StrongFocus);
  other->move(300, 0);
  QAction action(&window);
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  window.addAction(&action);
  QSignalSpy fired(&action, &QAction::triggered);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // First proves that the action can fire at all. Without this, the unchanged count below could
  // also come from an inactive window or a dead shortcut.
  other->setFocus();
  QTest::keyClick(other, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(fired.count(), 1) << "the shortcut works elsewhere";
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(editor->Text(), "&alpha;");
}

TEST_F(EditorTest, EveryCommandOfTheTableInserts) {
  int count = 0;
  const TQXEqInsertCommand* commands = InsertCommands(count);
  EXPECT_GE(count, 90);
  for (int i = 0; i < count; ++i) {
    // The table is in the order of the command values, so a command's number is also its index; a
    // new entry must keep that order.
    EXPECT_EQ(static_cast<int>(commands[i].command), i) << commands[i].name;
    EXPECT_EQ(FindInsertCommand(commands[i].name), &commands[i]);
    editor_->Clear();
    editor_->RunCommand(commands[i].command, {1, 1, 1, 1, "box"});
    EXPECT_FALSE(editor_->IsEmpty()) << commands[i].name;
    EXPECT_EQ(editor_->UndoCount(), 1) << commands[i].name;
  }
  // Empty boxes leave their separators in the markup: a matrix of 2 rows and 3 columns has two
  // inner groups with two semicolons each. A mixed fraction with no number before it comes out as
  // a plain fraction.
  const struct {
    std::function<void(TQXEqEditor&)> run;
    const char* markup;
  } cases[] = {
      {[](TQXEqEditor& e) { e.InsertFraction(); }, "@DIV{;}"},
      {[](TQXEqEditor& e) { e.InsertNthRoot(); }, "@RT{;}"},
      {[](TQXEqEditor& e) { e.InsertMatrix(2, 3, 1); }, "@MAT{{;;};{;;}}"},
      {[](TQXEqEditor& e) { e.InsertCheckN(2); }, "@CHECK{;{;};{;}}"},
      {[](TQXEqEditor& e) { e.InsertSize(1); }, "@SIZE{;1}"},
      {[](TQXEqEditor& e) { e.InsertIntegralSign(); }, "&integral;"},
      {[](TQXEqEditor& e) { e.InsertPair(); }, "(,)"},
      {[](TQXEqEditor& e) { e.InsertMixedFraction(); }, "@DIV{;}"},
      {[](TQXEqEditor& e) { e.InsertInputBox("ans1"); }, "@INPUT{ans1}"},
  };
  for (const auto& c : cases) {
    editor_->Clear();
    c.run(*editor_);
    EXPECT_EQ(editor_->Text(), c.markup);
  }
  editor_->Clear();
  editor_->InsertPair();
  TQXEqRow* first = editor_->CaretRow();
  EXPECT_EQ(editor_->EqDocument().IndexOf(first), 1) << "the pair's first box takes the caret";
}

// "x^{x^{…}}" with the innermost row `depth` levels deep, the caret at its end.
void CaretInTower(TQXEqEditor& editor, int depth) {
  editor.SetText(TowerMarkup(depth));
  TQXEqRow* row = InnermostRow(editor.EqDocument());
  editor.SetCaret(row, row->CaretCount());
}

// Whatever the author inserts at the bottom of a deep formula, the editor holds only
// markup the reader takes: an insertion nesting past the reader's limit is taken back
// and the reason said.
TEST_F(EditorTest, NoInsertionNestsDeeperThanTheReaderTakes) {
  const int limit = TQXEqParser::kMaxNesting;
  int count = 0;
  const TQXEqInsertCommand* commands = InsertCommands(count);
  int refused = 0;
  for (int i = 0; i < count; ++i) {
    // Each command starts at the limit itself, where a sign without boxes still fits but a part
    // with a box does not.
    CaretInTower(*editor_, limit);
    const QString before = editor_->Text();
    editor_->RunCommand(commands[i].command, {1, 1, 1, 1, "box"});
    const QString after = editor_->Text();
    EXPECT_LE(TQXEqParser::Nesting(after), limit) << commands[i].name;
    EXPECT_NO_THROW(TQXEqDocument().SetMarkup(after)) << commands[i].name;
    // A refusal has to leave the formula exactly as it was, not half changed.
    if (!editor_->Refusal().isEmpty()) {
      ++refused;
      EXPECT_EQ(after, before) << commands[i].name;
    }
  }
  EXPECT_GE(refused, 60) << "every construct with a box nests one level deeper";

  // At the limit, a construct with a box is one level too many. A matrix needs two: with 512
  // levels allowed it is refused from 511, which would make 513, and accepted from 510, which
  // makes 512.
  const struct {
    int depth;
    std::function<void(TQXEqEditor&)> insert;
    bool refused;
  } cases[] = {
      {limit - 1, [](TQXEqEditor& e) { QTest::keyClick(&e, '^'); }, false},
      {limit, [](TQXEqEditor& e) { QTest::keyClick(&e, '^'); }, true},
      {limit, [](TQXEqEditor& e) { QTest::keyClick(&e, '_'); }, true},
      {limit, [](TQXEqEditor& e) { QTest::keyClick(&e, Qt::Key_Up, Qt::ShiftModifier); }, true},
      {limit - 1, [](TQXEqEditor& e) { e.InsertFraction(); }, false},
      {limit, [](TQXEqEditor& e) { e.InsertSqrt(); }, true},
      {limit, [](TQXEqEditor& e) { e.InsertParen(); }, true},
      {limit - 1, [](TQXEqEditor& e) { e.InsertMatrix(2, 2, 1); }, true},  // two levels: rows and cells
      {limit - 2, [](TQXEqEditor& e) { e.InsertMatrix(2, 2, 1); }, false},
      {limit, [](TQXEqEditor& e) { QTest::keyClicks(&e, "+(1)"); }, false},  // typed brackets stay in the row
  };
  for (const auto& c : cases) {
    CaretInTower(*editor_, c.depth);
    const QString before = editor_->Text();
    c.insert(*editor_);
    EXPECT_EQ(!editor_->Refusal().isEmpty(), c.refused) << c.depth << " " << editor_->Text().right(30).toStdString();
    EXPECT_NO_THROW(TQXEqDocument().SetMarkup(editor_->Text()));
    if (c.refused) {
      EXPECT_EQ(editor_->Text(), before);
      EXPECT_EQ(editor_->Refusal(),
                "Formula nested too deeply: a formula holds at most 512 levels of parts inside parts.");
    }
  }
}

TEST_F(EditorTest, CommandsWrapTheSelectionAndMixedFractionsFollowNumbers) {
  Keys("x+1");
  // The end and 0 select the whole row, which the root then takes as its content; the caret ends
  // inside the root, behind the "1".
  editor_->SetCaret(&editor_->EqDocument(), editor_->EqDocument().CaretCount(), 0);
  editor_->InsertSqrt();
  EXPECT_EQ(editor_->Text(), "@RT{x+1}");
  EXPECT_EQ(editor_->CaretRow()->Parent(), editor_->EqDocument().Items(0));
  EXPECT_EQ(editor_->CaretIndex(), editor_->CaretRow()->CaretCount());

  editor_->Clear();
  Keys("3");
  // The number before the caret stays outside the fraction, and the "1" typed next lands between
  // the 3 and the fraction, not in the numerator.
  editor_->InsertMixedFraction();
  EXPECT_EQ(editor_->Text(), "3 @DIV{;}");
  EXPECT_TRUE(editor_->CaretRow()->HasMargin()) << "the caret is in the new box";
  Keys("1");
  EXPECT_EQ(editor_->Text(), "3 1@DIV{;}");
}

TEST_F(EditorTest, ScriptsArrowsAndDeletion) {
  editor_->InsertSuperscript();
  TQXEqRow* script = editor_->CaretRow();
  // Outside authoring, "^" in a script is ignored: neither the caret row nor the markup changes.
  // With authoring on, the same key nests a second script.
  Keys("^");
  EXPECT_EQ(editor_->CaretRow(), script);
  EXPECT_EQ(editor_->Text(), "@Sup{}") << "no nested script outside authoring";
  editor_->EqDocument().SetAuthoring(true);
  Keys("^");
  EXPECT_EQ(editor_->Text(), "@Sup{@Sup{}}");

  editor_->Clear();
  editor_->EqDocument().SetAuthoring(false);
  Keys("ab");
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(editor_->Text(), "ab@Sup{}");

  editor_->Clear();
  Keys("abc");
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(editor_->HasSelection());
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(editor_->HasSelection()) << "Shift+Tab moves without selecting";

  editor_->Clear();
  editor_->InsertFraction();
  Keys("1");
  // Deleting a fraction from inside takes two presses of Backspace: the first, at index 0 of the
  // numerator, selects it and the second deletes the selection. The caret index must not be
  // negative after either.
  Key(Qt::Key_Left);
  ASSERT_EQ(editor_->CaretIndex(), 0);
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(editor_->HasSelection()) << "Backspace at the start of a numerator selects the fraction";
  EXPECT_GE(editor_->CaretIndex(), 0);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(editor_->Text(), "");
  EXPECT_GE(editor_->CaretIndex(), 0);
}

TEST_F(EditorTest, UndoKeepsTheDocumentSettings) {
  TQXEqDocument& document = editor_->EqDocument();
  document.SetSIComma(true);
  document.SetSICommaChar(u' ');
  document.SetSICommaDecimal(true);
  document.SetCurrencyType(currEuro);
  document.SetAuthoring(true);
  // With a blank between thousands and a decimal comma, the keys form one number, which the markup
  // stores as 1234.5 without the separators.
  Keys("1 234,5");
  const QString typed = editor_->Text();
  editor_->InsertFraction();
  editor_->Undo();
  EXPECT_EQ(editor_->Text(), typed);
  EXPECT_EQ(editor_->Text(), "@CNUM{1234.5}");
  EXPECT_TRUE(editor_->EqDocument().Authoring());
  EXPECT_TRUE(editor_->EqDocument().SyntaxColoring());
  // The currency type has to survive both the restored snapshot and Clear(), which Ctrl+4 shows by
  // typing the euro sign.
  editor_->Clear();
  Key(Qt::Key_4, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), QString(QChar(0x20AC)));
}

TEST_F(EditorTest, NestedEditorsSitInTheirBoxesAndFollowTheirSize) {
  // QPointer turns null when the widget is deleted, which makes the lifetime of the nested editor
  // visible to the checks below.
  QPointer<TQXEqEditor> nested;
  editor_->OnCreateEditor = [&](TQXEqEditor& sender, const QString&) {
    nested = new TQXEqEditor(&sender);
    nested->resize(40, 30);
    return nested.data();
  };
  editor_->SetText("x+@INPUT{a}");
  editor_->EqDocument().EnsureLayout();
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->ParentEditor(), editor_);
  TQXEqObject* box = editor_->EqDocument().Objects(0);
  EXPECT_EQ(box->Control(), nested.data());
  // Qt delivers a resize event at once to a visible widget but holds it back for a hidden one, so
  // the editor is shown first.
  nested->show();
  nested->resize(60, 50);
  // The box takes its height from the control, split at the control's baseline: 50 less its
  // descent lies above the line.
  EXPECT_EQ(box->Ascent(), 50 - nested->Descent());
  EXPECT_EQ(nested->geometry(), QRect(box->AbsoluteOrigin(), QSize(60, 50)));

  editor_->InsertFraction();
  editor_->Undo();
  EXPECT_TRUE(nested.isNull()) << "the old document's controls go with it";
  editor_->EqDocument().EnsureLayout();
  EXPECT_FALSE(nested.isNull()) << "the snapshot asks for its control again";
}

TEST_F(EditorTest, ReadOnlyTextErrorsAutoSizeAndClear) {
  editor_->SetText("x");
  editor_->SetReadOnly(true);
  EXPECT_FALSE(editor_->hasFocus());
  EXPECT_EQ(editor_->focusPolicy(), Qt::NoFocus);
  // Switching to read-only gave up the focus already held; a click must not bring it back either.
  QTest::mouseClick(editor_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(editor_->hasFocus());
  editor_->SetReadOnly(false);

  Keys("y");
  // Moved off 0, so that the reset of the caret by the failing SetText() can be seen.
  editor_->SetCaret(&editor_->EqDocument(), 1);
  EXPECT_EQ(errorOf([&] { editor_->SetText("@DIV{"); }).rfind("Error in expression: ", 0), 0u);
  EXPECT_EQ(editor_->CaretRow(), &editor_->EqDocument());
  EXPECT_EQ(editor_->CaretIndex(), 0);

  editor_->SetText("x+1");
  ui::Bevel bevel;
  // The inset is 2 + 1 = 3 on each side, so the width grows by 6 and the hosted descent by 3.
  bevel.outerWidth = 2;
  bevel.borderWidth = 1;
  editor_->setBevel(bevel);
  editor_->SetAutoSize(true);
  EXPECT_EQ(editor_->width(), editor_->EqDocument().Width() + 2 * 3);
  EXPECT_EQ(editor_->Inset(), 3);
  EXPECT_EQ(editor_->hostedDescent(), editor_->EqDocument().Descent() + 3);

  QSignalSpy changed(editor_, &TQXEqEditor::OnChanged);
  QSignalSpy undoChanged(editor_, &TQXEqEditor::OnUndoChanged);
  editor_->Clear();
  EXPECT_TRUE(editor_->IsEmpty());
  EXPECT_FALSE(editor_->CanUndo());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(undoChanged.count(), 1);
}

class LabelTest : public FakeMetricsTest {
 protected:
  // A label is a local of the test body and so is destroyed before this parent, which would
  // otherwise delete it.
  QWidget parent_;
};

TEST_F(LabelTest, LabelsSizeToTheirContent) {
  TKRVEqLabel label(&parent_);
  EXPECT_TRUE(label.Transparent());
  EXPECT_TRUE(label.AutoSize());
  EXPECT_EQ(label.Text(), "");
  label.SetText("x^{2}");
  EXPECT_EQ(label.size(), QSize(label.EqDocument().Width(), label.EqDocument().Height()));

  EXPECT_EQ(errorOf([&] { label.SetText("@DIV{"); }).rfind("Error in expression: ", 0), 0u);
  EXPECT_TRUE(label.EqError());
  // The fake metrics give 10 per character: "!!ERROR" has 7 and is 70 wide, and "a+b" in text mode
  // is 30.
  EXPECT_EQ(label.DisplayText(), "!!ERROR");
  EXPECT_EQ(label.size(), QSize(70, 18)) << "7 characters, less the internal leading";
  EXPECT_NE(errorOf([&] { label.SetText("@DIV{"); }), "");
  label.SetText("y");
  EXPECT_FALSE(label.EqError());

  label.SetTextMode(true);
  label.SetText("a+b");
  EXPECT_EQ(label.Text(), "a+b");
  EXPECT_EQ(label.width(), 30);

  label.SetTextMode(false);
  label.SetText("x");
  label.SetAutoSize(false);
  // Of the 11 spare units half lie on the left, rounded down to 5.
  label.resize(label.EqDocument().Width() + 11, 40);
  label.SetAlignment(Qt::AlignHCenter);
  EXPECT_EQ(label.ContentOrigin().x(), 5);

  const int ascent = label.Ascent();
  const int descent = label.Descent();
  // The leading is added above the text, so the ascent grows by 2 and the distance from the
  // baseline to the bottom does not change.
  label.SetIncludeLeading(true);
  EXPECT_EQ(label.Ascent(), ascent + 2);
  EXPECT_EQ(label.Descent(), descent);
  EXPECT_EQ(label.hostedDescent(), descent);
}

}  // namespace
}  // namespace krv::test
