/*
 * Drives an editor over a flow document and compares the result with a short text picture of the
 * document's items. Tests fill the document directly or from a spec, tidy it, call editing
 * operations, then look at the items, caret, undo result and style sheet. The editor reaches its
 * style sheet through a callback, so a test can change the sheet between two edits. A position is
 * a paragraph and an offset in which each character, inline item, control or table counts as one.
 * Content put into the document behind the editor's back has to be tidied before positions in it
 * can be relied on.
 */
#include <QPointer>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/doc_editor.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

// Items as "text@style" or "[kind]", paragraphs separated by " | ".
QString describe(const RichDoc& doc) {
  QString out;
  for (int i = 0; i < doc.count(); ++i) {
    const Item& item = doc.item(i);
    // The separator comes from the later item's flag, so the flag of the very first item never
    // shows in the result.
    if (i > 0) out += item.newParagraph ? QStringLiteral(" | ") : QStringLiteral(" ");
    if (const TextItem* text = item.asText()) {
      out += u'"' + text->text + u'"' + u'@' + QString::number(text->textStyleNo);
    } else if (item.asTable()) {
      out += QStringLiteral("[table]");
    } else if (item.asControl()) {
      out += QStringLiteral("[control]");
    } else {
      out += QStringLiteral("[inline@%1]").arg(item.asInline()->textStyleNo());
    }
  }
  return out;
}

// One document with its editor and style sheet, and a record of what the editor reports. The
// editor holds a reference to the document, so the document has to be declared before it and
// outlive it.
class DocEditorTest : public ::testing::Test {
 protected:
  DocEditorTest() : sheet(testStyleSheet()), editor(doc, [this]() -> StyleSheet& { return *sheet; }) {
    // The hooks are set in the body rather than the initialiser list because the counter and the
    // action list are declared after the editor and exist only by now.
    editor.onUndoChanged = [this] { ++undoChanges; };
    editor.controlAction = [this](QWidget* widget, ControlAction action) { actions.emplace_back(widget, action); };
    // A new document has no items; tidying gives it the single empty text that the editor works
    // on.
    editor.tidy();
  }

  // Replaces the whole text without going through the editor's own edits. "ab|cd" gives two
  // paragraphs, and an empty piece between bars gives an empty paragraph.
  void load(const QString& paragraphs) {
    doc.clear();
    for (const QString& para : paragraphs.split(u'|')) doc.appendText(para);
    editor.tidy();
  }
  QString rvxml() { return writeRvxml(doc, *sheet); }

  std::shared_ptr<StyleSheet> sheet;
  RichDoc doc;
  DocEditor editor;
  int undoChanges = 0;
  std::vector<std::pair<QWidget*, ControlAction>> actions;
};

// Items from a spec: "|" starts a paragraph, "^n" gives it paragraph style n, then
// "T" a table, "C" a control, "_" an empty text, or text with an optional "@style".
void appendSpec(RichDoc& doc, const QString& spec) {
  // Spaces separate the tokens, so a text in a spec can't hold a space itself.
  for (QString token : spec.split(u' ', Qt::SkipEmptyParts)) {
    const bool newParagraph = token.startsWith(u'|');
    if (newParagraph) token.remove(0, 1);
    int paraNo = 0;
    // The paragraph style is cut off before the token is compared with the item kinds. "|_^2"
    // loses its bar, then "^2", and what is left is exactly "_", an empty text in paragraph style
    // 2.
    if (const qsizetype caret = token.indexOf(u'^'); caret >= 0) {
      paraNo = token.mid(caret + 1).toInt();
      token.truncate(caret);
    }
    std::unique_ptr<Item> item;
    if (token == u"T") {
      auto table = std::make_unique<TableItem>();
      table->appendCell(table->appendRow()).doc.appendText(QStringLiteral("cell"));
      item = std::move(table);
    } else if (token == u"C") {
      item = std::make_unique<ControlItem>();
    } else {
      const qsizetype at = token.indexOf(u'@');
      const int style = at < 0 ? 0 : token.mid(at + 1).toInt();
      // Without an "@" the position is -1, and left(-1) returns the whole token. The empty text is
      // recognised only without a style: "_@1" would give an underscore in style 1.
      item = std::make_unique<TextItem>(token == u"_" ? QString() : token.left(at), style);
    }
    item->newParagraph = newParagraph;
    item->paraNo = paraNo;
    doc.append(std::move(item));
  }
}

// Adds the paragraph style of each item that starts a paragraph, which the plain description
// leaves out. "|ab |_^2" reads "ab"@0 | ""@0 ^0 ^2, so a style lost while joining paragraphs shows
// up as a difference.
QString describeWithParagraphStyles(const RichDoc& doc) {
  QString out = describe(doc);
  for (int i = 0; i < doc.count(); ++i) {
    if (doc.item(i).newParagraph) out += QStringLiteral(" ^%1").arg(doc.item(i).paraNo);
  }
  return out;
}

// Text appended to a tidy document is tidied from the item before it on, and comes
// out as a tidy of the whole document leaves it; a document changed since its last
// tidy is tidied whole.
TEST(DocEditorTidy, AppendedItemsComeOutAsATidyOfTheWholeDocument) {
  auto sheet = testStyleSheet();
  const auto styles = [&sheet]() -> StyleSheet& { return *sheet; };
  struct Case {
    const char* before;
    const char* appended;
    bool changedSince;  // an untidy item goes in after the last tidy
  };
  const Case cases[] = {
      {"|ab", "cd", false},            // joins the text before it
      {"|ab", "cd@1", false},          // another style stays apart
      {"|ab |_^2", "cd", false},       // the empty paragraph goes, its style stays
      {"|ab |_", "|cd", false},        // an empty paragraph of its own stays
      {"|ab |T", "cd", false},         // what follows a table starts a paragraph
      {"|ab", "_ cd", false},          // an empty text inside a paragraph goes
      {"|ab", "|_ |cd", false},        // a blank line between
      {"|ab C", "cd", false},          // a control joins nothing
      {"|_", "ab", false},             // the empty document's text goes
      {"|ab", "T cd", false},          // a table is a paragraph of its own
      {"|ab", "", false},              // nothing appended
      {"|ab |cd", "ef", true},         // the change before the new text is tidied too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.appended);
    RichDoc appended, whole;
    DocEditor appendedEditor(appended, styles), wholeEditor(whole, styles);
    // Both documents get the same content and the same first tidy, so a later difference can only
    // come from the way the second tidy is done.
    for (auto [doc, editor] : {std::pair{&appended, &appendedEditor}, std::pair{&whole, &wholeEditor}}) {
      appendSpec(*doc, QString::fromLatin1(c.before));
      editor->tidy();
    }
    // The loose "x" goes in before the revision and count are taken, so that revision is no longer
    // the one the last tidy left. With "|ab |cd", "x" is item 2 and "ef" item 3; tidying only from
    // "x" on would join those two but leave "cd" apart from them.
    if (c.changedSince) {
      for (RichDoc* doc : {&appended, &whole}) appendSpec(*doc, QStringLiteral("x"));
    }
    // As the text stands before the new items come.
    const std::uint64_t revision = appended.revision();
    // The index of the first item to be appended. Like the revision, it has to be read before the
    // append, since afterwards the old end can't be told from the new items.
    const int kept = appended.count();
    for (RichDoc* doc : {&appended, &whole}) appendSpec(*doc, QString::fromLatin1(c.appended));
    appendedEditor.tidyAppended(kept, revision);
    wholeEditor.tidy();
    EXPECT_EQ(describeWithParagraphStyles(appended), describeWithParagraphStyles(whole));
  }
}

// A key tidies the text only when it changed since the last tidy, and then as a whole
// tidy does: untouched, appended to, changed in a table cell, or emptied.
TEST(DocEditorTidy, TidiesIfChangedAsAWholeTidyDoes) {
  auto sheet = testStyleSheet();
  const auto styles = [&sheet]() -> StyleSheet& { return *sheet; };
  // The text and, when it still has its table, the table's cell.
  const auto described = [](const RichDoc& doc) {
    // The emptied document no longer has an item 1, so the count is checked before the table is
    // looked for.
    TableItem* table = doc.count() > 1 ? doc.item(1).asTable() : nullptr;
    return describeWithParagraphStyles(doc) + (table ? QStringLiteral(" / ") + describe(table->cell(0, 0)->doc) : QString());
  };
  struct Case {
    const char* name;
    std::function<void(RichDoc&)> change;
  };
  // The cell case changes a document nested in the table while the outer list of items stays the
  // same, so a check of the outer items alone would miss it. The empty text in "x _ y" and the
  // loose pieces around it leave something to tidy.
  const Case cases[] = {
      {"unchanged", [](RichDoc&) {}},
      {"appended", [](RichDoc& doc) { appendSpec(doc, QStringLiteral("x _ y")); }},
      {"cell", [](RichDoc& doc) { appendSpec(doc.item(1).asTable()->cell(0, 0)->doc, QStringLiteral("x _ y")); }},
      {"emptied", [](RichDoc& doc) { doc.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichDoc ifChanged, whole;
    DocEditor ifChangedEditor(ifChanged, styles), wholeEditor(whole, styles);
    for (auto [doc, editor] : {std::pair{&ifChanged, &ifChangedEditor}, std::pair{&whole, &wholeEditor}}) {
      appendSpec(*doc, QStringLiteral("|ab |T |ef"));
      doc->item(1).asTable()->cell(0, 0)->doc.appendText(QStringLiteral("in"));
      editor->tidy();
      // The change comes after the first tidy; before it, that tidy would already have cleaned it
      // up and the check for changes would have nothing to find.
      c.change(*doc);
    }
    ifChangedEditor.tidyIfChanged();
    wholeEditor.tidy();
    EXPECT_EQ(described(ifChanged), described(whole));
  }
}

TEST_F(DocEditorTest, TypingIsOneUndoStepAndTheEmptyDocumentIsAnEmptyText) {
  EXPECT_TRUE(rvxml().contains(QStringLiteral("<text/>")));
  // Three separate calls, yet the single undo below takes back all three letters, because typing
  // that continues at the caret extends the same step.
  for (QChar c : QStringLiteral("abc")) editor.typeText(c);
  EXPECT_EQ(describe(doc), QStringLiteral("\"abc\"@0"));
  EXPECT_GT(undoChanges, 0);
  EXPECT_TRUE(editor.isModified());
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"\"@0"));
  EXPECT_TRUE(rvxml().contains(QStringLiteral("<text/>")));
  editor.redo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"abc\"@0"));
  EXPECT_EQ(editor.caret(), (DocPos{0, 3}));
  editor.setModified(false);
  EXPECT_FALSE(editor.isModified());
  // A caret moved elsewhere starts a new step.
  editor.setCaret({0, 1});
  editor.typeText(QStringLiteral("x"));
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"abc\"@0"));
}

TEST_F(DocEditorTest, WordsAndParagraphs) {
  load(QStringLiteral("abc def"));
  // Offsets lie between characters: in "abc def" the second word runs from 4 to 7. Moving to the
  // next word from 0 stops at its start, 4, not at the end of the first word, 3.
  EXPECT_EQ(editor.previousWord({0, 7}), (DocPos{0, 4}));
  EXPECT_EQ(editor.nextWord({0, 0}), (DocPos{0, 4}));
  EXPECT_EQ(editor.wordAt({0, 5}), std::make_pair(DocPos{0, 4}, DocPos{0, 7}));

  load(QStringLiteral("abcd"));
  editor.setCaret({0, 2});
  editor.splitParagraph();
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | \"cd\"@0"));
  EXPECT_EQ(doc.item(1).paraNo, 0);
  // From here a paragraph of style 0 is followed by one of style 2. The caret stands at the end of
  // "cd", so the split makes an empty paragraph, and that new paragraph takes the style.
  sheet->paraStyles[0].nextParaNo = 2;
  editor.setCaret({1, 2});
  editor.splitParagraph();
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | \"cd\"@0 | \"\"@0"));
  EXPECT_EQ(doc.item(2).paraNo, 2);
  // Backspace at a paragraph start joins it to the one before; undo splits again.
  editor.setCaret({1, 0});
  editor.backspace();
  EXPECT_EQ(describe(doc), QStringLiteral("\"abcd\"@0 | \"\"@0"));
  EXPECT_EQ(editor.caret(), (DocPos{0, 2}));
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | \"cd\"@0 | \"\"@0"));
}

TEST_F(DocEditorTest, DeletingAcrossParagraphsAndWholeParagraphs) {
  struct Case {
    DocPos from, to;
    const char* expected;
  };
  // The break between paragraphs is selected only when the selection crosses it. From 0:0 to 0:2
  // the text goes but its empty paragraph stays; from 0:2 to 1:0 only the break goes and the texts
  // join; from 0:0 to 1:0 both go and "cd" comes first. Deleting everything still leaves one empty
  // text.
  const Case cases[] = {
      {{0, 1}, {2, 1}, "\"af\"@0"},
      {{0, 0}, {0, 2}, "\"\"@0 | \"cd\"@0 | \"ef\"@0"},
      {{0, 2}, {1, 0}, "\"abcd\"@0 | \"ef\"@0"},
      {{0, 0}, {1, 0}, "\"cd\"@0 | \"ef\"@0"},
      {{0, 0}, {2, 2}, "\"\"@0"},
  };
  for (const Case& c : cases) {
    load(QStringLiteral("ab|cd|ef"));
    editor.select(c.from, c.to);
    editor.deleteSelection();
    EXPECT_EQ(describe(doc), QString::fromLatin1(c.expected)) << c.from.para << ":" << c.from.offset;
    editor.undo();
    EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | \"cd\"@0 | \"ef\"@0"));
  }
}

TEST_F(DocEditorTest, TableIsOneItemInItsOwnParagraph) {
  load(QStringLiteral("ab|cd"));
  auto table = std::make_unique<TableItem>();
  table->appendCell(table->appendRow()).doc.appendText(QStringLiteral("cell"));
  editor.setCaret({0, 2});
  editor.insertItem(std::move(table));
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | [table] | \"cd\"@0"));
  // The table counts as one position, so offset 1 is just behind it. Text typed there can't share
  // the table's paragraph and starts one of its own.
  EXPECT_EQ(editor.caret(), (DocPos{1, 1}));
  editor.typeText(QStringLiteral("x"));
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | [table] | \"x\"@0 | \"cd\"@0"));
  // From behind "a" to behind "x", which takes "b", the table and "x" along with the breaks
  // between them. What is left of the first and third paragraphs is "a" alone, and "cd" is not
  // touched.
  editor.select({0, 1}, {2, 1});
  editor.deleteSelection();
  EXPECT_EQ(describe(doc), QStringLiteral("\"a\"@0 | \"cd\"@0"));
  // The first undo brings back the deleted range, the second takes away the typed "x". The table
  // returns with the contents of its cell.
  editor.undo();
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 | [table] | \"cd\"@0"));
  EXPECT_EQ(doc.item(1).asTable()->cell(0, 0)->doc.item(0).text, QStringLiteral("cell"));
}

TEST_F(DocEditorTest, ControlWaitsHiddenInTheUndoBufferUntilCleared) {
  load(QStringLiteral("abcdef"));
  editor.select({0, 2}, {0, 4});
  // A QPointer turns null when its widget is deleted, so the test can see the moment of deletion
  // without touching a dead object.
  QPointer<QWidget> widget = new TestWidget(30, 10);
  // Replaces the selected "cd". The control takes one position, which puts the caret at 3, right
  // behind it, where the backspace below will remove it.
  editor.insertItem(std::make_unique<ControlItem>(widget.data()));
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 [control] \"ef\"@0"));
  EXPECT_EQ(editor.caret(), (DocPos{0, 3}));
  EXPECT_TRUE(actions.empty());
  editor.backspace();
  EXPECT_EQ(describe(doc), QStringLiteral("\"abef\"@0"));
  ASSERT_TRUE(widget);
  EXPECT_TRUE(widget->isHidden());
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], std::make_pair(widget.data(), ControlAction::MovedToUndo));
  // The same widget comes back, not a new one, and is shown again.
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"ab\"@0 [control] \"ef\"@0"));
  EXPECT_EQ(doc.item(1).asControl()->widget(), widget.data());
  EXPECT_FALSE(widget->isHidden());
  EXPECT_EQ(actions.back(), std::make_pair(widget.data(), ControlAction::MovedFromUndo));
  editor.backspace();
  EXPECT_TRUE(widget);
  // The undo buffer is the last holder of the removed control, so emptying it deletes the widget.
  editor.clearUndo();
  EXPECT_FALSE(widget);
}

TEST_F(DocEditorTest, StyleConversionsFindOrAddStylesAndUndoAsOneStep) {
  load(QStringLiteral("a"));
  doc.append(std::make_unique<StyledInlineItem>()).newParagraph = false;
  doc.appendText(QStringLiteral("bcd"), 0, 0, false);
  editor.tidy();
  // "a" [inline] "bcd": select the inline item and "bc".
  std::vector<std::tuple<int, int, bool>> asked;
  // A copy, taken before the hook is replaced. The new hook calls it, and going through the
  // editor's member instead would call itself without end.
  const auto standard = editor.styleConversion;
  editor.styleConversion = [&](int old, int userData, bool toText) {
    asked.emplace_back(old, userData, toText);
    return standard(old, userData, toText);
  };
  const size_t sheetSize = sheet->textStyles.size();
  // "a" ends at 1, the inline item at 2 and "bc" at 4, so the range starts at the inline item and
  // stops inside "bcd", which has to be split.
  editor.select({0, 1}, {0, 4});
  // The sheet already has a fitting bold style, number 8, so nothing is added to it.
  editor.applyStyleConversion(ConvertBold);
  EXPECT_EQ(describe(doc), QStringLiteral("\"a\"@0 [inline@8] \"bc\"@8 \"d\"@0"));
  EXPECT_EQ(sheet->textStyles.size(), sheetSize);
  EXPECT_EQ(std::get<0>(asked.front()), 0);
  EXPECT_EQ(std::get<1>(asked.front()), ConvertBold);
  EXPECT_TRUE(std::get<2>(asked.front()));

  // No style is both bold and italic yet, so one is added at the end as number 9, keeping the name
  // of the bold style it came from.
  editor.applyStyleConversion(ConvertItalic);
  EXPECT_EQ(describe(doc), QStringLiteral("\"a\"@0 [inline@9] \"bc\"@9 \"d\"@0"));
  ASSERT_EQ(sheet->textStyles.size(), sheetSize + 1);
  // A reference into the sheet's vector, good only until another style is added.
  const TextStyle& added = sheet->textStyles.back();
  EXPECT_TRUE(added.bold && added.italic && !added.standard);
  EXPECT_EQ(added.name, QStringLiteral("Bold"));
  // Each conversion is one step although it touched two items. Undo gives the items their old
  // styles back and joins the split text, but the added style stays in the sheet.
  editor.undo();
  editor.undo();
  EXPECT_EQ(describe(doc), QStringLiteral("\"a\"@0 [inline@0] \"bcd\"@0"));
  EXPECT_EQ(sheet->textStyles.size(), sheetSize + 1);
}

TEST_F(DocEditorTest, ProtectedStylesAndPendingStyles) {
  // Protects style 4, so neither a conversion nor another style set directly changes text that has
  // it.
  sheet->textStyles[4].protection = ProtectStyle;
  load(QStringLiteral("x"));
  static_cast<TextItem&>(doc.item(0)).textStyleNo = 4;
  editor.selectAll();
  editor.applyStyleConversion(ConvertBold);
  editor.applyTextStyle(3);
  EXPECT_EQ(describe(doc), QStringLiteral("\"x\"@4"));

  load(QStringLiteral("x"));
  editor.selectAll();
  editor.applyTextStyle(3);
  EXPECT_EQ(describe(doc), QStringLiteral("\"x\"@3"));
  EXPECT_EQ(editor.currentTextStyle(), 3);
  editor.setCaret({0, 1});
  // With nothing selected the style is kept for the text typed next: "x" stays in style 3 and "y"
  // comes out in style 2.
  editor.applyTextStyle(2);
  editor.typeText(QStringLiteral("y"));
  EXPECT_EQ(describe(doc), QStringLiteral("\"x\"@3 \"y\"@2"));
}

TEST_F(DocEditorTest, ParagraphConversionTouchesEverySelectedParagraph) {
  load(QStringLiteral("ab|cd|ef"));
  // Both paragraphs are only partly selected; a paragraph style still applies to each of them as a
  // whole.
  editor.select({0, 1}, {1, 1});
  editor.applyParaConversion(ConvertAlignCenter);
  EXPECT_EQ(doc.item(0).paraNo, 2);  // the sheet's "Center"
  EXPECT_EQ(doc.item(1).paraNo, 2);
  EXPECT_EQ(doc.item(2).paraNo, 0);
}

TEST_F(DocEditorTest, ReadOnlyIgnoresEditsButSelectsAndCopies) {
  load(QStringLiteral("abc"));
  editor.setReadOnly(true);
  editor.setCaret({0, 1});
  EXPECT_FALSE(editor.typeText(QStringLiteral("x")));
  EXPECT_FALSE(editor.backspace());
  EXPECT_FALSE(editor.splitParagraph());
  editor.selectAll();
  // The pasted content comes from this same editor, so the refusal is due to the read-only state
  // and not to unreadable input.
  EXPECT_FALSE(editor.pasteRvxml(editor.copyRvxml(nullptr), nullptr));
  EXPECT_EQ(describe(doc), QStringLiteral("\"abc\"@0"));
  EXPECT_EQ(editor.copyPlainText(), QStringLiteral("abc"));
}

TEST_F(DocEditorTest, FindSelectsTheNextMatch) {
  load(QStringLiteral("banana"));
  editor.setCaret({0, 0});
  ASSERT_TRUE(editor.find(QStringLiteral("an"), {}));
  EXPECT_EQ(editor.selectionStart(), (DocPos{0, 1}));
  EXPECT_EQ(editor.selectionEnd(), (DocPos{0, 3}));
  // The search goes on behind the match just selected: from 3 it finds the second "an" at 3 to 5.
  // Only "a" is left after that, and the search doesn't start over from the beginning, so the
  // third one fails.
  ASSERT_TRUE(editor.find(QStringLiteral("an"), {}));
  EXPECT_EQ(editor.selectionStart(), (DocPos{0, 3}));
  EXPECT_FALSE(editor.find(QStringLiteral("an"), {}));
  editor.setCaret({0, 0});
  EXPECT_TRUE(editor.find(QStringLiteral("AN"), {}));
  editor.setCaret({0, 0});
  EXPECT_FALSE(editor.find(QStringLiteral("AN"), {.matchCase = true}));
  EXPECT_FALSE(editor.find(QStringLiteral("an"), {.wholeWord = true}));
  editor.setCaret({0, 6});
  ASSERT_TRUE(editor.find(QStringLiteral("an"), {.upwards = true}));
  EXPECT_EQ(editor.selectionStart(), (DocPos{0, 3}));
}

TEST_F(DocEditorTest, CopyAndPasteCarryItemsControlsAndStyles) {
  load(QStringLiteral("a"));
  doc.append(std::make_unique<StyledInlineItem>()).newParagraph = false;
  auto control = std::make_unique<ControlItem>(new TestWidget(20, 10));
  // The text travels with the copied control, and the pasting hook gets it back as the name below.
  control->text = QStringLiteral("S1");
  doc.append(std::move(control)).newParagraph = false;
  doc.appendText(QStringLiteral("bc"), 0, 0, false);
  editor.tidy();
  // "a" [inline] [control] "bc": copy "a".."b"
  editor.select({0, 0}, {0, 4});
  const QString clip = editor.copyRvxml(nullptr);
  EXPECT_EQ(editor.copyPlainText(), QStringLiteral("a<sym>b"));

  RichDoc target;
  auto targetSheet = testStyleSheet();
  DocEditor other(target, [&]() -> StyleSheet& { return *targetSheet; });
  other.tidy();
  PastingHooks hooks;
  // Lets the hook ask, while it is being called, whether a paste is going on. The flag must be set
  // then and cleared once the paste returns.
  hooks.isPasting = [&] { return other.isPasting(); };
  int pasted = 0;
  other.controlAction = [&](QWidget*, ControlAction action) { pasted += action == ControlAction::Pasted; };
  EXPECT_FALSE(other.isPasting());
  ASSERT_TRUE(other.pasteRvxml(clip, &hooks));
  EXPECT_FALSE(other.isPasting());
  ASSERT_EQ(hooks.controls.size(), 1u);
  EXPECT_EQ(hooks.controls[0].first, QStringLiteral("S1"));
  EXPECT_EQ(hooks.pastingSeen, std::vector<bool>{true});
  EXPECT_EQ(pasted, 1);
  EXPECT_EQ(describe(target), QStringLiteral("\"a\"@0 [inline@0] [control] \"b\"@0"));
  EXPECT_EQ(other.caret(), (DocPos{0, 4}));

  // Malformed input throws before anything is inserted, so the earlier contents stay as they were.
  EXPECT_THROW(other.pasteRvxml(QStringLiteral("<nonsense"), &hooks), KrvError);
  EXPECT_EQ(describe(target), QStringLiteral("\"a\"@0 [inline@0] [control] \"b\"@0"));
}

TEST_F(DocEditorTest, PastedStylesMapByNameAndFormat) {
  TextStyle navy = sheet->textStyles[0];
  navy.name = QStringLiteral("Normal.1");
  navy.bold = true;
  navy.color = rtl::RGB(0, 0, 128);
  navy.standard = false;
  // The sheet has nine styles, numbered 0 to 8, so this one becomes number 9.
  sheet->textStyles.push_back(navy);
  load(QStringLiteral("xy"));
  static_cast<TextItem&>(doc.item(0)).textStyleNo = 9;
  editor.selectAll();
  const QString clip = editor.copyRvxml(nullptr);

  RichDoc target;
  auto targetSheet = testStyleSheet();
  DocEditor other(target, [&]() -> StyleSheet& { return *targetSheet; });
  other.tidy();
  other.pasteRvxml(clip, nullptr);
  ASSERT_EQ(targetSheet->textStyles.size(), 10u);
  // The casts compare only the formatting part of the two styles, leaving out what they hold
  // beyond it, such as the name.
  EXPECT_EQ(static_cast<const TextFormat&>(targetSheet->textStyles[9]), static_cast<const TextFormat&>(navy));
  // The second paste finds the style the first one added and uses it again. Both pieces of text
  // then have style 9 and join into one item.
  other.pasteRvxml(clip, nullptr);
  EXPECT_EQ(targetSheet->textStyles.size(), 10u);
  EXPECT_EQ(describe(target), QStringLiteral("\"xyxy\"@9"));
  // Text with paragraph breaks pastes as paragraphs.
  other.insertText(QStringLiteral("1\n2"));
  EXPECT_EQ(describe(target), QStringLiteral("\"xyxy1\"@9 | \"2\"@9"));
}

}  // namespace
}  // namespace krv::rt::test
