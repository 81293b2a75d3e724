/*
 * Keeps one set of QActions, for menus and buttons to share, that run editing commands on
 * whichever RichEdit is the target and mirror that editor's state. A trigger passes through the
 * handler made in add(): it checks target_, runs the command and calls updateStates(), which the
 * target's own signals call as well. Commands with a dialog check target_ again once it closes;
 * the formatting ones then fill the innermost editor's parameters and apply a conversion that
 * reads them. The search text, replacement and options are kept here, so the Find dialog and Find
 * Next work from the same search.
 */
#include "platform/richtext/rich_text_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <vector>

#include "platform/richtext/format_dialogs.h"
#include "platform/richtext/picture_item.h"
#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_conversion.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::rt {

namespace {

constexpr char kRichTextActionsGuard[] = "Rich text command";

// The fields in which two text formats differ, as FontField flags.
unsigned changedFontFields(const TextFormat& a, const TextFormat& b) {
  // A field that is not compared here counts as unchanged: if it were the only difference, the
  // result would be 0 and font() would apply nothing. Example: the same format with only bold
  // switched on gives FontFieldBold alone.
  unsigned fields = 0;
  if (a.fontName != b.fontName) fields |= FontFieldName;
  if (a.size != b.size) fields |= FontFieldSize;
  if (a.color != b.color) fields |= FontFieldColor;
  if (a.backColor != b.backColor) fields |= FontFieldBackColor;
  if (a.bold != b.bold) fields |= FontFieldBold;
  if (a.italic != b.italic) fields |= FontFieldItalic;
  if (a.underline != b.underline) fields |= FontFieldUnderline;
  if (a.strikeOut != b.strikeOut) fields |= FontFieldStrikeOut;
  if (a.overline != b.overline) fields |= FontFieldOverline;
  if (a.allCaps != b.allCaps) fields |= FontFieldAllCaps;
  if (a.vShift != b.vShift) fields |= FontFieldVShift;
  return fields;
}

// The paragraph counterpart of changedFontFields, but with coarser flags: some of them cover
// several values, so the flag tells that the group changed and not which value in it.
unsigned changedParaFields(const ParaFormat& a, const ParaFormat& b) {
  unsigned fields = 0;
  if (a.alignment != b.alignment) fields |= ParaFieldAlignment;
  // The three indents share one flag: a change of leftIndent alone also marks firstIndent and
  // rightIndent, so the format passed along must hold valid values for all three.
  if (a.firstIndent != b.firstIndent || a.leftIndent != b.leftIndent || a.rightIndent != b.rightIndent) {
    fields |= ParaFieldIndents;
  }
  // lineSpacing has to be compared together with its type, since the same number means something
  // else under another type.
  if (a.spaceBefore != b.spaceBefore || a.spaceAfter != b.spaceAfter || a.lineSpacing != b.lineSpacing ||
      a.lineSpacingType != b.lineSpacingType) {
    fields |= ParaFieldSpacing;
  }
  if (a.tabs != b.tabs) fields |= ParaFieldTabs;
  if (!(a.border == b.border)) fields |= ParaFieldBorder;
  if (!(a.background == b.background)) fields |= ParaFieldBackground;
  return fields;
}

}  // namespace

RichTextActions::RichTextActions(QObject* parent) : QObject(parent) {
  // Both vectors are indexed by Id. Each Id below ActionCount needs an add() call in this
  // constructor, because updateStates() at its end calls setEnabled on every entry and would meet
  // a nullptr.
  actions_.resize(ActionCount, nullptr);
  groups_.resize(ActionCount, EditGroup);
  // These three helpers build the command for an action. The conversion or Id is captured by
  // value, as the helper's argument is gone long before the action is triggered.
  const auto text = [this](int conversion) { return [this, conversion] { textConversion(conversion); }; };
  const auto para = [this](int conversion) { return [this, conversion] { paraConversion(conversion); }; };
  const auto table = [this](Id id) { return [this, id] { tableCommand(id); }; };

  // The commands capture only this object and read target_ when they run, so the same actions go
  // on working after setTarget() names another editor.
  add(Undo, EditGroup, QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), [this] { undo(); });
  add(Redo, EditGroup, QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y"), [this] { redo(); });
  add(Cut, EditGroup, QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), [this] { cut(); });
  add(Copy, EditGroup, QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), [this] { copy(); });
  add(Paste, EditGroup, QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"), [this] { paste(); });
  add(PasteSpecial, EditGroup, QStringLiteral("Paste &Special..."), {}, [this] { pasteSpecial(); });
  add(SelectAll, EditGroup, QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"), [this] { selectAll(); });
  add(Find, EditGroup, QStringLiteral("&Find..."), QStringLiteral("F3"), [this] { find(); });
  add(FindNext, EditGroup, QStringLiteral("Find &Next"), QStringLiteral("Shift+F3"), [this] { findAgain(); });
  add(Replace, EditGroup, QStringLiteral("&Replace..."), QStringLiteral("Ctrl+H"), [this] { replace(); });

  add(Font, TextGroup, QStringLiteral("&Font..."), {}, [this] { font(); });
  // add() returns the action so that it can be made checkable here. The mark shown afterwards is
  // the one updateStates() reads from the caret's style, not the one the click left behind.
  add(Bold, TextGroup, QStringLiteral("&Bold"), QStringLiteral("Ctrl+B"), text(ConvertBold))->setCheckable(true);
  add(Italic, TextGroup, QStringLiteral("&Italic"), QStringLiteral("Ctrl+I"), text(ConvertItalic))->setCheckable(true);
  add(Underline, TextGroup, QStringLiteral("&Underline"), QStringLiteral("Ctrl+U"), text(ConvertUnderline))
      ->setCheckable(true);
  add(StrikeOut, TextGroup, QStringLiteral("&Strikeout"), {}, text(ConvertStrikeOut))->setCheckable(true);
  add(AllCaps, TextGroup, QStringLiteral("&All Capitals"), {}, text(ConvertAllCaps))->setCheckable(true);
  add(Overline, TextGroup, QStringLiteral("&Overline"), {}, text(ConvertOverline))->setCheckable(true);
  add(GrowFont, TextGroup, QStringLiteral("&Grow Font"), {}, text(ConvertGrowFont));
  add(ShrinkFont, TextGroup, QStringLiteral("S&hrink Font"), {}, text(ConvertShrinkFont));
  add(GrowFontOnePoint, TextGroup, QStringLiteral("Grow Font by One Point"), {}, text(ConvertGrow));
  add(ShrinkFontOnePoint, TextGroup, QStringLiteral("Shrink Font by One Point"), {}, text(ConvertShrink));
  add(TextColor, TextGroup, QStringLiteral("Text &Color..."), {}, [this] { textColor(false); });
  add(TextBackColor, TextGroup, QStringLiteral("Text Bac&kground Color..."), {}, [this] { textColor(true); });

  add(Paragraph, ParagraphGroup, QStringLiteral("&Paragraph..."), {}, [this] { paragraph(); });
  add(ParagraphBorders, ParagraphGroup, QStringLiteral("Paragraph &Borders and Background..."), {},
      [this] { paragraphBorders(); });
  // Not an exclusive group: clicking Align Left in a paragraph that is already left-aligned makes
  // Qt uncheck the action first, and the updateStates() after the command sets the mark again from
  // the paragraph's alignment.
  add(AlignLeft, ParagraphGroup, QStringLiteral("Align &Left"), {}, para(ConvertAlignLeft))->setCheckable(true);
  add(AlignCenter, ParagraphGroup, QStringLiteral("Align &Center"), {}, para(ConvertAlignCenter))->setCheckable(true);
  add(AlignRight, ParagraphGroup, QStringLiteral("Align &Right"), {}, para(ConvertAlignRight))->setCheckable(true);
  add(Justify, ParagraphGroup, QStringLiteral("&Justify"), {}, para(ConvertJustify))->setCheckable(true);
  add(WordWrap, ParagraphGroup, QStringLiteral("&Word Wrap"), {}, para(ConvertWordWrap))->setCheckable(true);
  add(IndentMore, ParagraphGroup, QStringLiteral("&Increase Indent"), {}, para(ConvertIndentMore));
  add(IndentLess, ParagraphGroup, QStringLiteral("&Decrease Indent"), {}, para(ConvertIndentLess));
  add(SingleSpacing, ParagraphGroup, QStringLiteral("&Single Line Spacing"), {}, para(ConvertSingleSpacing))
      ->setCheckable(true);
  add(OneAndHalfSpacing, ParagraphGroup, QStringLiteral("1.5 Lin&e Spacing"), {}, para(ConvertOneAndHalfSpacing))
      ->setCheckable(true);
  add(DoubleSpacing, ParagraphGroup, QStringLiteral("D&ouble Line Spacing"), {}, para(ConvertDoubleSpacing))
      ->setCheckable(true);
  add(ParaBackColor, ParagraphGroup, QStringLiteral("Paragraph Back&ground Color..."), {}, [this] { paraBackColor(); });

  add(InsertLine, InsertGroup, QStringLiteral("&Horizontal Line"), {}, [this] { insertLine(); });
  add(InsertPicture, InsertGroup, QStringLiteral("&Picture..."), {}, [this] { insertPicture(); });
  // The owner opens its symbol window on this one.
  add(InsertSymbol, InsertGroup, QStringLiteral("&Symbol..."), {}, [] {});

  // Unlike the rest of its group this one needs no current cell, so updateStates() treats it
  // apart, and it has a method of its own instead of a case in tableCommand().
  add(InsertTable, TableGroup, QStringLiteral("&Insert Table..."), {}, [this] { insertTable(); });
  // The Id is given twice, once as the action's slot and once as the case tableCommand() runs. The
  // two must agree, or the menu entry runs another command.
  add(InsertRowAbove, TableGroup, QStringLiteral("Insert Row &Above"), {}, table(InsertRowAbove));
  add(InsertRowBelow, TableGroup, QStringLiteral("Insert Row &Below"), {}, table(InsertRowBelow));
  add(InsertColumnLeft, TableGroup, QStringLiteral("Insert Column &Left"), {}, table(InsertColumnLeft));
  add(InsertColumnRight, TableGroup, QStringLiteral("Insert Column &Right"), {}, table(InsertColumnRight));
  add(DeleteRows, TableGroup, QStringLiteral("Delete R&ows"), {}, table(DeleteRows));
  add(DeleteColumns, TableGroup, QStringLiteral("Delete Colu&mns"), {}, table(DeleteColumns));
  add(DeleteTable, TableGroup, QStringLiteral("&Delete Table"), {}, table(DeleteTable));
  add(MergeCells, TableGroup, QStringLiteral("&Merge Cells"), {}, table(MergeCells));
  add(SplitCells, TableGroup, QStringLiteral("&Split Cells"), {}, table(SplitCells));
  add(SelectTable, TableGroup, QStringLiteral("Select &Table"), QStringLiteral("Alt+Clear"), table(SelectTable));
  add(SelectRows, TableGroup, QStringLiteral("Select Ro&ws"), {}, table(SelectRows));
  add(SelectColumns, TableGroup, QStringLiteral("Select Colum&ns"), {}, table(SelectColumns));
  add(SelectCell, TableGroup, QStringLiteral("Select C&ell"), {}, table(SelectCell));
  add(CellVAlignDefault, TableGroup, QStringLiteral("&Default Vertical Alignment"), {}, table(CellVAlignDefault));
  add(CellVAlignTop, TableGroup, QStringLiteral("Align &Top"), {}, table(CellVAlignTop));
  add(CellVAlignMiddle, TableGroup, QStringLiteral("Align &Middle"), {}, table(CellVAlignMiddle));
  add(CellVAlignBottom, TableGroup, QStringLiteral("Align B&ottom"), {}, table(CellVAlignBottom));
  add(ShowGridLines, TableGroup, QStringLiteral("Show &Grid Lines"), {}, table(ShowGridLines))->setCheckable(true);
  add(TableProperties, TableGroup, QStringLiteral("Table &Properties..."), {}, [this] { tableProperties(); });
  // There is no target yet, so this disables all the actions until setTarget() is given an editor.
  updateStates();
}

RichTextActions::~RichTextActions() {
  // The shown selection is switched off by an explicit call after the delete, so it does not
  // depend on the dialog sending its finished signal while it is being destroyed.
  delete findDialog_;
  showSelectionWhileSearching(nullptr);
}

// Makes the action a child of this object, which therefore owns it, and files it and its group
// under its Id. An empty shortcut leaves the action without one.
QAction* RichTextActions::add(Id id, Group group, const QString& caption, const QString& shortcut,
                              std::function<void()> command) {
  auto* action = new QAction(caption, this);
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    ui::guarded(kRichTextActionsGuard, [&] {
      // The commands use target_ without testing it, so this test is what covers them.
      // updateStates() copes with a null target, which matters when the command itself led to the
      // editor's end.
      if (!target_) return;
      command();
      updateStates();
    });
  });
  actions_[static_cast<size_t>(id)] = action;
  groups_[static_cast<size_t>(id)] = group;
  return action;
}

// The result is in the order of the Id values, not of the add() calls, so a menu filled from it
// follows the enumeration.
std::vector<QAction*> RichTextActions::group(Group group) const {
  std::vector<QAction*> result;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (groups_[i] == group) result.push_back(actions_[i]);
  }
  return result;
}

// nullptr is allowed and disables all the actions. An open Find dialog stays open and works on the
// new target from its next command on.
void RichTextActions::setTarget(RichEdit* target) {
  // The former editor has to be let go first: otherwise its signals would still refresh the
  // actions, and its destruction would clear a target_ that already names another editor.
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
  connections_.clear();
  target_ = target;
  if (target) {
    const auto update = [this] { updateStates(); };
    connections_.push_back(connect(target, &RichEdit::selectionChanged, this, update));
    connections_.push_back(connect(target, &RichEdit::undoChanged, this, update));
    connections_.push_back(connect(target, &RichEdit::changed, this, update));
    // The editor is only a QWidget by the time it says it is destroyed: forget it before
    // anything reads it.
    connections_.push_back(connect(target, &QObject::destroyed, this, [this] {
      target_.clear();
      updateStates();
    }));
  }
  // Needed at once, as the new editor may send no signal until the caret moves.
  updateStates();
}

// Derives every enabled state and check mark afresh from the target, so it can be called at any
// time and in any order with other calls. The editor must already have its style sheet, which is
// read here through styles().
void RichTextActions::updateStates() {
  RichEdit* edit = target_;
  if (!edit) {
    // Only the enabled state is reset; check marks stay as they were until there is a target
    // again.
    for (QAction* action : actions_) action->setEnabled(false);
    return;
  }
  const bool writable = !edit->isReadOnly();
  const bool selected = edit->hasSelection();
  const bool inCell = edit->cellDepth() > 0;
  // Each action is set once, to its final state: an action enabled and disabled again
  // tells every button and menu showing it twice, at every move of the caret.
  std::vector<char> enabled(actions_.size());
  // The general rule by group, which the lines below refine for single actions. Table commands
  // need a writable editor and a caret in a cell, edit commands are on by default, and the others
  // need a writable editor. In a read-only editor this leaves Select All, Find and Find Next
  // enabled.
  for (size_t i = 0; i < actions_.size(); ++i) {
    const Group group = groups_[i];
    enabled[i] = group == TableGroup && static_cast<Id>(i) != InsertTable ? writable && inCell
                                                                            : group == EditGroup || writable;
  }
  enabled[Undo] = writable && edit->canUndo();
  enabled[Redo] = writable && edit->canRedo();
  enabled[Cut] = writable && selected;
  enabled[Copy] = selected;
  enabled[Paste] = writable;
  enabled[PasteSpecial] = writable;
  enabled[Replace] = writable;
  // mergeCells() works on selected cells, so a caret in a cell is not enough: a cell range must be
  // selected.
  enabled[MergeCells] = writable && inCell && edit->selectedCells().has_value();
  // Grid lines are a matter of display, so they can be switched in a read-only editor and outside
  // tables too.
  enabled[ShowGridLines] = true;
  for (size_t i = 0; i < actions_.size(); ++i) actions_[i]->setEnabled(enabled[i]);
  action(ShowGridLines)->setChecked(edit->showGridLines());

  const StyleSheet& sheet = *edit->styles();
  const TextStyle& style = sheet.textStyle(edit->currentTextStyle());
  // setChecked() emits toggled but not triggered, and the commands hang on triggered, so setting
  // the marks here runs no command.
  action(Bold)->setChecked(style.bold);
  action(Italic)->setChecked(style.italic);
  action(Underline)->setChecked(style.underline);
  action(StrikeOut)->setChecked(style.strikeOut);
  action(AllCaps)->setChecked(style.allCaps);
  action(Overline)->setChecked(style.overline);
  DocEditor& editor = edit->innermostEditor();
  // Here caret().para is the paragraph's position in the document, while the paraNo read from its
  // first item is the number of a style in the sheet. An empty document has no item to ask, so
  // style 0 stands in.
  const int paraNo = editor.document().isEmpty()
                         ? 0
                         : editor.document().item(editor.itemIndexAt({editor.caret().para, 0}, nullptr, false)).paraNo;
  const ParaStyle& para = sheet.paraStyle(paraNo);
  action(AlignLeft)->setChecked(para.alignment == Alignment::Left);
  action(AlignCenter)->setChecked(para.alignment == Alignment::Center);
  action(AlignRight)->setChecked(para.alignment == Alignment::Right);
  action(Justify)->setChecked(para.alignment == Alignment::Justify);
  // The style stores the opposite of what the action shows: noWrap set means the mark is off.
  action(WordWrap)->setChecked(!para.noWrap);
  // A spacing mark needs both the percent type and the exact value: 150 percent checks the 1.5
  // action, while 120 percent, or 150 under another type, checks none of the three.
  const bool percent = para.lineSpacingType == LineSpacingType::Percent;
  action(SingleSpacing)->setChecked(percent && para.lineSpacing == 100);
  action(OneAndHalfSpacing)->setChecked(percent && para.lineSpacing == 150);
  action(DoubleSpacing)->setChecked(percent && para.lineSpacing == 200);
}

// Edit -----------------------------------------------------------------------------

void RichTextActions::undo() { target_->undo(); }
// The command methods from here on use target_ unchecked. Actions and the Find dialog's callback
// test it first; any other caller must make sure that a target is set.
void RichTextActions::redo() { target_->redo(); }
void RichTextActions::cut() { target_->cut(); }
void RichTextActions::copy() { target_->copy(); }
void RichTextActions::paste() { target_->paste(); }
void RichTextActions::selectAll() { target_->selectAll(); }

void RichTextActions::pasteSpecial() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // mimeData() may return nullptr, which counts as no rich content. The dialog is told whether the
  // rich format is on the clipboard.
  const bool rich = data && data->hasFormat(QString::fromLatin1(rvxmlMimeType));
  PasteSpecialDialog dialog(rich, target_);
  // The dialog runs an event loop, in which the editor can be destroyed and target_ cleared. That
  // is why target_ is tested again after the dialog here and in the other commands that open one.
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  if (dialog.plainText()) {
    target_->pasteAsText();
  } else {
    target_->paste();
  }
}

// Returns true when a match was selected, also when the search had to wrap round for it; the user
// is then told so. An empty search text returns false without a message, even with showMiss.
bool RichTextActions::findNext(bool showMiss) {
  if (findText.isEmpty()) return false;
  bool wrapped = false;
  if (target_->find(findText, findOptions, &wrapped)) {
    if (wrapped)
      ui::showInformation(findOptions.upwards ? QStringLiteral("The search passed the top of the text and went on from the end.")
                                              : QStringLiteral("The search passed the end of the text and went on from the top."));
    return true;
  }
  if (showMiss) ui::showInformation(QStringLiteral("The text \"%1\" was not found.").arg(findText));
  return false;
}

void RichTextActions::find() { openFindDialog(false); }

// Repeats the last search with its options, without the dialog. With nothing searched for yet it
// opens the dialog instead.
void RichTextActions::findAgain() {
  if (findText.isEmpty()) {
    find();
    return;
  }
  findNext(true);
}

void RichTextActions::replace() { openFindDialog(true); }

FindDialog* RichTextActions::findDialog() const { return findDialog_; }

// Shows the one Find or Replace dialog, reusing it where possible. It is modeless, so the author
// can go on editing, and the target can change or vanish, while it is open.
void RichTextActions::openFindDialog(bool replacing) {
  QWidget* window = target_->window();
  // Whether a dialog replaces, and its parent window, are fixed when it is made, so a change in
  // either calls for a new one.
  if (findDialog_ && (findDialog_->replacing() != replacing || findDialog_->parentWidget() != window)) {
    // Find becomes Replace (or the other way): the search typed so far goes on.
    if (findDialog_->isVisible()) {
      // Taken over only from a visible dialog: the fields of a closed one may hold text that was
      // never searched for, while findText holds the last search.
      findText = findDialog_->text();
      findOptions = findDialog_->options();
    }
    // The test that follows relies on findDialog_ reading as null once the dialog is deleted; only
    // then is a new one made.
    delete findDialog_;
  }
  if (!findDialog_) {
    findDialog_ = new FindDialog(replacing, {}, findOptions, window);
    // The dialog's buttons do not pass through add(), so this repeats what its handler does:
    // guard, target check, command, refresh.
    findDialog_->onCommand = [this](FindDialog::Command command) {
      ui::guarded(kRichTextActionsGuard, [&] {
        if (!target_) return;
        findCommand(command);
        updateStates();
      });
    };
    // However the dialog is finished, the editor goes back to drawing its selection by its own
    // focus.
    connect(findDialog_, &QDialog::finished, this,
            [this] { ui::guarded(kRichTextActionsGuard, [&] { showSelectionWhileSearching(nullptr); }); });
  }
  // A dialog opened anew starts from the last search (or the selection); one still open
  // keeps what the author typed into it.
  if (!findDialog_->isVisible()) {
    // The last search wins over the selection: with "cat" searched before and "dog" selected, the
    // field shows "cat". Only before the first search does the selected text go in.
    findDialog_->set(findText.isEmpty() ? target_->selectedText() : findText, replaceText, findOptions);
  }
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
  // FindDialog must have a QLineEdit with the object name "text", since the result is used
  // straight away. Its content is selected so that typing replaces the old search.
  auto* field = findDialog_->findChild<QLineEdit*>(QStringLiteral("text"));
  field->setFocus();
  field->selectAll();
  // The other dialogs reach the presenter through exec(); this one is opened with show(), so the
  // presenter is told of it separately.
  ui::presenter().announceWindow(*findDialog_, findDialog_->objectName());
}

// Keeps at most one editor drawing its selection as if focused: naming another one switches the
// former off, and nullptr just switches off. Calling it again with the same editor changes
// nothing.
void RichTextActions::showSelectionWhileSearching(RichEdit* edit) {
  if (selectionShownIn_ && selectionShownIn_ != edit) selectionShownIn_->setSelectionShown(false);
  selectionShownIn_ = edit;
  if (edit) edit->setSelectionShown(true);
}

void RichTextActions::findCommand(int command) {
  // Done at each command and not when the dialog opens, because the target may have changed since
  // the last one.
  showSelectionWhileSearching(target_);
  // The fields are stored before anything runs: findNext(), replaceOne() and later Find Next
  // commands read the members, not the dialog.
  findText = findDialog_->text();
  replaceText = findDialog_->replacement();
  findOptions = findDialog_->options();
  // Only searching is possible in a read-only editor. Both replace commands stop here, after the
  // fields were stored.
  if (command != FindDialog::FindNext && target_->isReadOnly()) return;
  if (command == FindDialog::ReplaceAll) {
    const int count = target_->replaceAll(findText, replaceText, findOptions);
    if (count == 0) {
      ui::showInformation(QStringLiteral("The text \"%1\" was not found.").arg(findText));
    } else {
      ui::showInformation(QStringLiteral("Replaced %1 occurrences.").arg(count));
    }
    return;
  }
  // Replace One replaces the selection if it is a match and then searches on. In "cat cat" with
  // the first word selected and "dog" as the replacement, the text becomes "dog cat" and the
  // second word is selected. If the selection is no match, the press only finds the next one.
  if (command == FindDialog::ReplaceOne) replaceOne();
  findNext(true);
}

void RichTextActions::replaceOne() {
  const Qt::CaseSensitivity cs = findOptions.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The selection is compared as a whole, not searched: with matchCase off, a selected "cat"
  // equals "Cat" and is replaced, while "cats" is left alone.
  if (target_->selectedText().compare(findText, cs) == 0) target_->insertText(replaceText);
}

// Text -----------------------------------------------------------------------------

void RichTextActions::textConversion(int conversion) { target_->applyStyleConversion(conversion); }

void RichTextActions::font() {
  // Copied, because it is compared with the dialog's result later, when the style sheet may have
  // changed.
  const TextFormat before = target_->styles()->textStyle(target_->currentTextStyle());
  FontDialog dialog(before, target_);
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  const TextFormat after = dialog.format();
  DocEditor& editor = target_->innermostEditor();
  editor.conversionParams.format = after;
  // Only what the author changed in the dialog is marked. The dialog starts from the current
  // style, so in a selection of mixed fonts, switching on italic marks italic and not the font
  // name. The parameters must be set before the conversion, and on this same innermost editor,
  // since applyStyleConversion() runs there.
  editor.conversionParams.fields = changedFontFields(before, after);
  if (editor.conversionParams.fields != 0) target_->applyStyleConversion(ConvertFontFields);
}

void RichTextActions::textColor(bool back) {
  const TextStyle& style = target_->styles()->textStyle(target_->currentTextStyle());
  const std::optional<rtl::Color> color =
      chooseColor(target_, back ? style.backColor : style.color, back ? QStringLiteral("Text Background Color")
                                                                      : QStringLiteral("Text Color"));
  // No color means that the choice was cancelled, and the text stays as it is.
  if (!color || !target_) return;
  DocEditor& editor = target_->innermostEditor();
  // Both parameters get the color; the conversion chosen below decides whether it goes to the text
  // or to its background.
  editor.conversionParams.color = *color;
  editor.conversionParams.backColor = *color;
  target_->applyStyleConversion(back ? ConvertBackColor : ConvertColor);
}

// Paragraph ------------------------------------------------------------------------

void RichTextActions::paraConversion(int conversion) {
  // Set before each conversion because the caret decides which editor works: in a table cell it is
  // the cell's own DocEditor, with paraParams of its own.
  target_->innermostEditor().paraParams.maxIndent = maxIndent;
  target_->applyParaConversion(conversion);
}

namespace {

// The format that the paragraph dialogs start from. It is taken where the selection starts, while
// updateStates() looks at the caret: with paragraphs 2 to 4 selected and the caret in 4, a dialog
// shows the format of 2 and the check marks that of 4.
ParaFormat currentParaFormat(RichEdit& edit) {
  DocEditor& editor = edit.innermostEditor();
  if (editor.document().isEmpty()) return edit.styles()->paraStyle(0);
  const int index = editor.itemIndexAt({editor.selectionStart().para, 0}, nullptr, false);
  return edit.styles()->paraStyle(editor.document().item(index).paraNo);
}

}  // namespace

void RichTextActions::paragraph() {
  const ParaFormat before = currentParaFormat(*target_);
  ParagraphDialog dialog(before, target_);
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  DocEditor& editor = target_->innermostEditor();
  editor.paraParams.format = dialog.format();
  // As in font(), only differences from the starting format are applied: with just spaceAfter
  // changed, fields is ParaFieldSpacing, and the alignment and tabs of the selected paragraphs are
  // not marked. An unchanged format applies nothing.
  editor.paraParams.fields = changedParaFields(before, editor.paraParams.format);
  if (editor.paraParams.fields != 0) target_->applyParaConversion(ConvertParaFields);
}

void RichTextActions::paragraphBorders() {
  const ParaFormat before = currentParaFormat(*target_);
  BordersDialog dialog(before, target_);
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  DocEditor& editor = target_->innermostEditor();
  editor.paraParams.format = dialog.format();
  // Takes the same way as paragraph(), so changing only the border marks ParaFieldBorder and
  // leaves the background unmarked.
  editor.paraParams.fields = changedParaFields(before, editor.paraParams.format);
  if (editor.paraParams.fields != 0) target_->applyParaConversion(ConvertParaFields);
}

void RichTextActions::paraBackColor() {
  const std::optional<rtl::Color> color =
      chooseColor(target_, currentParaFormat(*target_).background.color, QStringLiteral("Paragraph Background Color"));
  if (!color || !target_) return;
  // This conversion has a color parameter of its own, so paraParams.format and paraParams.fields
  // are not touched.
  target_->innermostEditor().paraParams.backColor = *color;
  target_->applyParaConversion(ConvertParaBackColor);
}

// Insert ---------------------------------------------------------------------------

void RichTextActions::insertLine() { target_->insertBreak(); }

void RichTextActions::insertPicture() {
  ui::FileRequest request;
  request.caption = QStringLiteral("Insert Picture");
  request.filter = QStringLiteral("Pictures (*.png *.gif *.jpg *.jpeg *.bmp);;All Files (*)");
  const QString fileName = ui::presenter().openFileName(request);
  // An empty name means that no file was chosen.
  if (fileName.isEmpty() || !target_) return;
  target_->insertPicture(readPictureFile(fileName));
}

// Table ----------------------------------------------------------------------------

void RichTextActions::insertTable() {
  InsertTableDialog dialog(target_);
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  // The dialog gives only the size; both border widths come from this object's settings.
  target_->insertTable(dialog.rows(), dialog.columns(), tableBorderWidth, tableCellBorderWidth);
}

// Runs the table commands that need no dialog. The row, column and merge commands find the current
// cell themselves; place serves the selecting and alignment cases, and its table and cell are null
// when the caret is outside tables.
void RichTextActions::tableCommand(Id id) {
  RichEdit& edit = *target_;
  const CellPlace place = edit.currentCell();
  const auto cellFormat = [&](CellVAlign valign) {
    if (!place.cell) return;
    // Starts from a copy of the current cell's format, so only the vertical alignment differs from
    // what the cell has.
    CellFormat format = *place.cell;
    format.valign = valign;
    edit.setCellFormat(format);
  };
  switch (id) {
    case InsertRowAbove: edit.insertRow(false); break;
    case InsertRowBelow: edit.insertRow(true); break;
    case InsertColumnLeft: edit.insertColumn(false); break;
    case InsertColumnRight: edit.insertColumn(true); break;
    case DeleteRows: edit.deleteRows(); break;
    case DeleteColumns: edit.deleteColumns(); break;
    case DeleteTable: edit.deleteTable(); break;
    case MergeCells: edit.mergeCells(); break;
    case SplitCells: edit.splitCells(); break;
    case SelectTable: edit.selectTable(); break;
    case SelectRows:
      // The range is first row, first column, last row, last column, the last ones included. In a
      // table of 4 columns with the caret in row 2 this gives {2, 0, 2, 3}.
      if (place.table) edit.selectCells({place.row, 0, place.row, place.table->grid().cols - 1});
      break;
    case SelectColumns:
      // In a table of 3 rows with the caret in column 1 this gives {0, 1, 2, 1}.
      if (place.table) edit.selectCells({0, place.col, place.table->grid().rows - 1, place.col});
      break;
    case SelectCell:
      if (place.table) edit.selectCells({place.row, place.col, place.row, place.col});
      break;
    case CellVAlignDefault: cellFormat(CellVAlign::Default); break;
    case CellVAlignTop: cellFormat(CellVAlign::Top); break;
    case CellVAlignMiddle: cellFormat(CellVAlign::Middle); break;
    case CellVAlignBottom: cellFormat(CellVAlign::Bottom); break;
    // Toggled from the editor's own state and not from the action's mark, which the click has
    // already flipped; updateStates() then brings the two together.
    case ShowGridLines: edit.setShowGridLines(!edit.showGridLines()); break;
    default: break;
  }
}

void RichTextActions::tableProperties() {
  const CellPlace place = target_->currentCell();
  // With a table found, its cell is set as well, so both can be passed to the dialog below.
  if (!place.table) return;
  TablePropertiesDialog dialog(*place.table, *place.cell, target_);
  if (ui::presenter().exec(dialog) != QDialog::Accepted || !target_) return;
  const CellFormat cell = dialog.cellFormat();
  // place is not used again after the dialog, during which the document may have changed; the
  // editor looks up its current table anew. The cell format goes in by pointer, so that table and
  // cells change in one undo step.
  target_->setTableFormat(dialog.tableFormat(), &cell);
}

}  // namespace krv::rt
