/*
 * Edits a rich text document through positions made of a paragraph and a character offset, while
 * the document itself is a flat list of items. A change opens an edit, which turns positions into
 * item indices, runs commands and, on finishing, tidies the items, sets caret and anchor and puts
 * the commands on the undo stack as one step. An edit left without finishing takes its commands
 * back. Two caches depend on the document's revision: the list of paragraph starts, and the mark
 * of when the document was last tidy, which lets later tidying look only around a change.
 */
#include "platform/richtext/doc_editor.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/style_sheet.h"

namespace krv::rt {

namespace {

constexpr QChar objectChar(0xFFFC);

// Digits and the underscore belong to words, so "a_1" is one word for caret movement and for
// whole-word search.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool isProtected(const StyleSheet& sheet, int styleNo) {
  return (sheet.textStyle(styleNo).protection & ProtectStyle) != 0;
}

}  // namespace

// One edit in the making: runs commands on the document and records them as one
// undo step. An edit that is not finished (an exception) reverts what it ran.
class DocEditor::Edit {
 public:
  Edit(DocEditor& editor, bool typing) : editor_(editor), target_{editor.doc_, editor.controlAction} {
    // Gives the edit a paragraph to work in. This goes straight to the document and not through a
    // command, so reverting the step leaves the item there.
    if (editor.doc_.isEmpty()) editor.doc_.appendText(QString(), std::max(0, editor.pendingStyle_));
    // Remembers the starting revision only if the document was tidy at that moment. Without it the
    // finish has to walk the whole document.
    if (editor.tidyRevision_ == editor.doc_.revision()) tidyFrom_ = editor.doc_.revision();
    step_.before = editor.marks();
    step_.typing = typing;
  }
  ~Edit() {
    if (finished_) return;
    // Backwards, because the indices in a command fit the document as the commands before it left
    // it.
    for (auto it = step_.commands.rbegin(); it != step_.commands.rend(); ++it) (*it)->revert(target_);
  }

  RichDoc& doc() { return editor_.doc_; }

  void run(std::unique_ptr<EditCommand> command) {
    // Recorded after it was applied, so a command that throws while applying is not reverted as
    // well.
    command->apply(target_);
    step_.commands.push_back(std::move(command));
  }

  // Runs nothing when both values are already right. That keeps needless commands out of the step,
  // and a step without commands is not put on the undo stack.
  void setPara(int index, bool newParagraph, int paraNo) {
    const Item& item = doc().item(index);
    if (item.newParagraph != newParagraph || item.paraNo != paraNo) {
      run(setParagraphCommand(index, newParagraph, paraNo));
    }
  }

  void insertEmpty(int index, int styleNo, int paraNo) {
    auto item = std::make_unique<TextItem>(QString(), styleNo);
    item->paraNo = paraNo;
    run(insertItemCommand(index, std::move(item)));
  }

  // Makes `pos` an item boundary and returns the index of the first item after it.
  int splitAt(DocPos pos) {
    int offset = 0;
    const int index = editor_.itemIndexAt(pos, &offset, true);
    Item& item = doc().item(index);
    // A place that is already a boundary needs no command. Otherwise the item is cut: offset 2 in
    // "hello" leaves "he" at the index and puts "llo" after it, whose index is returned.
    if (offset <= 0) return index;
    if (offset >= itemLength(item)) return index + 1;
    const TextItem& text = *item.asText();
    // The right part is copied first, since the command below shortens the very text it is taken
    // from.
    auto right = std::make_unique<TextItem>(text.text.mid(offset), text.textStyleNo);
    right->tag = text.tag;
    right->newParagraph = false;
    right->paraNo = text.paraNo;
    run(changeTextCommand(index, text.text.left(offset)));
    run(insertItemCommand(index + 1, std::move(right)));
    return index + 1;
  }

  // Deletes a..b; the paragraphs of a and b become one. Returns a.
  DocPos deleteRange(DocPos a, DocPos b) {
    if (!(a < b)) return a;
    // These facts are gathered before the splits and removals, which shift indices and can take
    // away the items they are read from.
    const bool fromStart = a.offset == 0;
    const bool crossing = a.para != b.para;
    const bool restOfB = b.offset < editor_.paraLength(b.para);
    const int first = editor_.paraStarts()[static_cast<size_t>(a.para)];
    const int paraNo = doc().item(first).paraNo;
    const int styleNo = itemTextStyle(doc().item(editor_.itemIndexAt(a, nullptr, false)));
    // The order matters: splitting at the start may insert an item and move later indices, so the
    // end index is found afterwards. The position b itself stays valid, because a split changes no
    // paragraph or offset.
    const int s = splitAt(a);
    const int e = splitAt(b);
    // From the back, so that the indices still to be removed do not move.
    for (int i = e - 1; i >= s; --i) run(takeItemCommand(i));
    // A deletion from a paragraph's start takes its first item away, so the rest must start the
    // paragraph anew, or an empty item must hold its place. From the middle, the rest of b is
    // attached instead: cutting from after "o" in "one" to after "t" in the next paragraph "two"
    // leaves "o" and "wo" in one paragraph.
    if (fromStart) {
      if (restOfB) {
        setPara(s, true, paraNo);
      } else {
        insertEmpty(s, styleNo, paraNo);
      }
    } else if (crossing && restOfB) {
      setPara(s, false, doc().item(s).paraNo);
    }
    return a;
  }

  // Without a selection both ends are equal, nothing is removed and the caret's place comes back,
  // so callers need not test first.
  DocPos deleteSelection() {
    const DocPos start = editor_.selectionStart();
    return deleteRange(start, editor_.selectionEnd());
  }

  // Inserts items at `pos`: the first joins the paragraph there, the others keep
  // their paragraph fields, and the rest of the paragraph follows the last one.
  // Returns the place after the last.
  DocPos insertItems(DocPos pos, std::vector<std::unique_ptr<Item>> items, bool ownParagraph = false) {
    if (items.empty()) return pos;
    const int first = editor_.paraStarts()[static_cast<size_t>(pos.para)];
    const int paraNo = doc().item(first).paraNo;
    const bool atStart = pos.offset == 0;
    const bool hasRest = pos.offset < editor_.paraLength(pos.para);
    int s = 0;
    // An empty paragraph is held by an empty text item. It is taken out and the new items go in
    // its place.
    if (editor_.paraLength(pos.para) == 0 && doc().item(first).asText()) {
      run(takeItemCommand(first));  // the empty paragraph's placeholder
      s = first;
    } else {
      s = splitAt(pos);
    }
    // At a paragraph's start the new first item becomes the one that begins it, and so must carry
    // the paragraph's number.
    items.front()->newParagraph = atStart || ownParagraph;
    if (atStart || ownParagraph) items.front()->paraNo = paraNo;
    const int count = static_cast<int>(items.size());
    bool afterTable = false;
    for (int k = 0; k < count; ++k) {
      Item& item = *items[static_cast<size_t>(k)];
      // A table gets a paragraph to itself, so both the table and the item after it start one.
      if (item.asTable() || afterTable) item.newParagraph = true;
      afterTable = item.asTable() != nullptr;
      run(insertItemCommand(s + k, std::move(items[static_cast<size_t>(k)])));
    }
    const int last = s + count - 1;
    // The rest normally continues the last new item's paragraph. When the insertion was at the
    // very start, the old first item still begins a paragraph, and that is cleared here. Next to a
    // table, or for items in a paragraph of their own, it keeps or gets a break.
    if (hasRest) {
      const bool breakAfter = ownParagraph || doc().item(last).asTable() || doc().item(last + 1).asTable();
      setPara(last + 1, breakAfter, breakAfter ? paraNo : doc().item(last + 1).paraNo);
    }
    // Counted afresh from the document, as the insertions have changed the paragraph starts.
    const int para = editor_.paraOfItem(last);
    int offset = 0;
    for (int i = editor_.paraStarts()[static_cast<size_t>(para)]; i <= last; ++i) offset += itemLength(doc().item(i));
    return {para, offset};
  }

  // At least one item; an empty text item only alone in its paragraph; paragraphs
  // where a table needs them; neighbouring equal text items joined. Only the items
  // from `from` on, less the last `kept`, are looked at: the others must be tidy
  // already, and then what is done here is what a walk of the whole document would do
  // (an item outside is tidied against its neighbours, and neither of its neighbours
  // changes in a way that matters).
  void tidyUp(int from = 0, int kept = 0) {
    if (doc().isEmpty()) insertEmpty(0, std::max(0, editor_.pendingStyle_), 0);
    from = std::clamp(from, 0, doc().count() - 1);
    kept = std::max(kept, 0);
    // One past the last item looked at; the kept items stay, whatever goes before them.
    const auto end = [&] { return std::max(from, doc().count() - kept); };
    // First the stored flag is made to agree with the document's own answer about where paragraphs
    // start, because the two passes below read the flag to decide what may be removed or joined.
    for (int i = from; i < end(); ++i) {
      const Item& item = doc().item(i);
      if (!item.newParagraph && doc().startsParagraph(i)) setPara(i, true, item.paraNo);
    }
    // Backwards, since items are removed during the walk. An empty text item stays only where it
    // is the whole paragraph.
    for (int i = end() - 1; i >= from; --i) {
      const Item& item = doc().item(i);
      if (!item.asText() || !item.text.isEmpty()) continue;
      const bool alone = item.newParagraph && (i + 1 == doc().count() || doc().startsParagraph(i + 1));
      if (alone) continue;
      const bool starts = item.newParagraph;
      const int paraNo = item.paraNo;
      run(takeItemCommand(i));
      // The removed item began the paragraph, so the next one takes over both the start and the
      // paragraph number.
      if (starts && i < doc().count()) setPara(i, true, paraNo);
    }
    // The index stops where the item after it still exists. Going backwards folds a run into its
    // first item: "a", "b", "c" become "a", "bc" and then "abc".
    for (int i = std::min(end(), doc().count() - 1) - 1; i >= from; --i) {
      const TextItem* a = doc().item(i).asText();
      const TextItem* b = doc().item(i + 1).asText();
      if (!a || !b || b->newParagraph || a->textStyleNo != b->textStyleNo || a->tag != b->tag) continue;
      run(changeTextCommand(i, a->text + b->text));
      run(takeItemCommand(i + 1));
    }
  }

  // Tidies the document, places caret and anchor, and records the step.
  void finish(DocPos caret, DocPos anchor) {
    // A document tidy before the edit needs tidying around what the edit changed only:
    // the item before it and the first after it are looked at with the changed ones.
    const auto changed = tidyFrom_ ? doc().changesSince(*tidyFrom_) : std::nullopt;
    // If item 5 of 10 changed, the unchanged parts are the first 5 and the last 4 items. The walk
    // then covers items 4 to 6, which takes in one neighbour on either side. Values below zero at
    // the document's ends are clamped in the walk.
    if (changed) {
      tidyUp(changed->from - 1, changed->kept - 1);
    } else {
      tidyUp();
    }
    editor_.tidyRevision_ = doc().revision();
    // Set after the tidying, so that an exception there still reverts the whole edit.
    finished_ = true;
    // Clamped after the tidying, against the document as it now is.
    editor_.caret_ = editor_.clamped(caret);
    editor_.anchor_ = editor_.clamped(anchor);
    editor_.pendingStyle_ = -1;
    // Nothing changed, so there is no undo step and no modified mark; the caret may have moved all
    // the same.
    if (step_.commands.empty()) {
      if (editor_.onSelectionChanged) editor_.onSelectionChanged();
      return;
    }
    step_.after = editor_.marks();
    step_.doc = &editor_.doc_;
    step_.tidyBefore = tidyFrom_.has_value();
    // Typing that goes on where an earlier typing step ended is added to that step. The earlier
    // step keeps its own marks from before, so one undo takes back the whole run and returns the
    // caret to where it began.
    if (UndoStack::Step* run = step_.typing ? editor_.undo_->typingStepAt(step_.before, &editor_.doc_) : nullptr) {
      for (auto& command : step_.commands) run->commands.push_back(std::move(command));
      run->after = step_.after;
    } else {
      editor_.undo_->push(std::move(step_));
    }
    editor_.modified_ = true;
    editor_.notifyAll();
  }
  void finish(DocPos caret) { finish(caret, caret); }

  // Tidies without recording anything.
  void tidyWithoutUndo(int from = 0) {
    // The commands run are dropped with the edit; marking it finished keeps the destructor from
    // reverting them.
    tidyUp(from);
    finished_ = true;
  }

 private:
  DocEditor& editor_;
  EditTarget target_;
  UndoStack::Step step_;
  bool finished_ = false;
  // The revision the edit began at, when the document was tidy then.
  std::optional<std::uint64_t> tidyFrom_;
};

DocEditor::DocEditor(RichDoc& doc, std::function<StyleSheet&()> styles) : doc_(doc), styles_(std::move(styles)) {
  // The default conversions fetch the style sheet and their parameters at the time of the call, so
  // later changes to either take effect.
  styleConversion = [this](int oldStyle, int userData, bool) {
    return convertTextStyle(this->styles(), oldStyle, userData, conversionParams);
  };
  paraConversion = [this](int oldPara, int userData) {
    return convertParaStyle(this->styles(), oldPara, userData, paraParams);
  };
}

DocEditor::~DocEditor() = default;

void DocEditor::notifyAll() {
  if (onChanged) onChanged();
  if (onUndoChanged) onUndoChanged();
  if (onSelectionChanged) onSelectionChanged();
}

void DocEditor::tidy() { tidyFrom(0); }

void DocEditor::tidyAppended(int first, std::uint64_t revisionBefore) {
  // The item before the new ones may now be joined to the first of them or, left
  // empty, go; everything before it stays as the last tidy left it.
  tidyFrom(tidyRevision_ == revisionBefore ? first - 1 : 0);
}

void DocEditor::tidyIfChanged() {
  if (tidyRevision_ != doc_.revision()) tidy();
}

void DocEditor::tidyFrom(int index) {
  // The temporary edit is gone at the end of this statement, before the marks are clamped and the
  // revision is noted.
  Edit(*this, false).tidyWithoutUndo(index);
  caret_ = clamped(caret_);
  anchor_ = clamped(anchor_);
  tidyRevision_ = doc_.revision();
}

// Positions ------------------------------------------------------------------

const std::vector<int>& DocEditor::paraStarts() const {
  // The list is rebuilt on the first use after a change. Callers get a reference to the cached
  // list, so they must ask again after running a command and not hold on to it.
  if (paraValid_ && paraRevision_ == doc_.revision()) return paraStarts_;
  const int count = doc_.count();
  const auto changed = paraValid_ ? doc_.changesSince(paraRevision_) : std::nullopt;
  if (!changed) {
    paraStarts_.clear();
    for (int i = 0; i < count; ++i) {
      if (doc_.startsParagraph(i)) paraStarts_.push_back(i);
    }
  } else {
    // The starts before the change stand; those among the kept items after the first of
    // them move with them; the ones between are found again (the first kept item's too,
    // which starts a paragraph or not by the item before it).
    const int end = std::min(count, count - changed->kept + 1);
    // Example: inserting one item at index 4 of 10 gives a count of 11, 6 kept items, an end of 6
    // and a shift of 1. Old starts below 4 stand, an old start at 4 is dropped, items 4 and 5 are
    // examined again, and old starts from 5 on move up by one.
    const int shift = count - paraItems_;
    const auto first = std::lower_bound(paraStarts_.begin(), paraStarts_.end(), changed->from);
    const auto last = std::lower_bound(first, paraStarts_.end(), end - shift);
    std::vector<int> found;
    for (int i = changed->from; i < end; ++i) {
      if (doc_.startsParagraph(i)) found.push_back(i);
    }
    // Moved before the erase, which makes the iterator to them invalid.
    for (auto start = last; start != paraStarts_.end(); ++start) *start += shift;
    const auto at = paraStarts_.erase(first, last);
    paraStarts_.insert(at, found.begin(), found.end());
  }
  paraItems_ = count;
  paraRevision_ = doc_.revision();
  paraValid_ = true;
  return paraStarts_;
}

int DocEditor::paraCount() const { return static_cast<int>(paraStarts().size()); }

// The end is one past the paragraph's last item; for the last paragraph it is the item count.
int DocEditor::paraEndIndex(int para) const {
  const std::vector<int>& starts = paraStarts();
  return para + 1 < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(para) + 1] : doc_.count();
}

// Finds the last start not after the item: with starts 0, 3 and 7, item 5 is in paragraph 1.
int DocEditor::paraOfItem(int index) const {
  const std::vector<int>& starts = paraStarts();
  const auto it = std::upper_bound(starts.begin(), starts.end(), index);
  return std::max(0, static_cast<int>(it - starts.begin()) - 1);
}

int DocEditor::paraLength(int para) const {
  if (para < 0 || para >= paraCount()) return 0;
  int length = 0;
  for (int i = paraStarts()[static_cast<size_t>(para)]; i < paraEndIndex(para); ++i) length += itemLength(doc_.item(i));
  return length;
}

QString DocEditor::paraText(int para) const {
  QString text;
  if (para < 0 || para >= paraCount()) return text;
  for (int i = paraStarts()[static_cast<size_t>(para)]; i < paraEndIndex(para); ++i) {
    const Item& item = doc_.item(i);
    if (item.asText()) {
      text += item.text;
    } else {
      // One character stands for an item that is not text, so that an index in this string can be
      // used as a document offset, as the word and search functions do.
      text += objectChar;
    }
  }
  return text;
}

DocPos DocEditor::clamped(DocPos pos) const {
  // The start is a place in every document, even an empty one.
  if (pos == DocPos{}) return pos;
  const int count = paraCount();
  if (count == 0) return {};
  pos.para = std::clamp(pos.para, 0, count - 1);
  pos.offset = std::clamp(pos.offset, 0, paraLength(pos.para));
  return pos;
}

DocPos DocEditor::docEnd() const {
  const int last = std::max(0, paraCount() - 1);
  return {last, paraLength(last)};
}

int DocEditor::itemIndexAt(DocPos pos, int* offset, bool preferLeft) const {
  pos = clamped(pos);
  int dummy = 0;
  int& off = offset ? *offset : dummy;
  if (doc_.isEmpty()) {
    off = 0;
    return 0;
  }
  const int begin = paraStarts()[static_cast<size_t>(pos.para)];
  const int end = paraEndIndex(pos.para);
  int acc = 0;
  for (int i = begin; i < end; ++i) {
    const Item& item = doc_.item(i);
    const int length = itemLength(item);
    // On the border of two items the place belongs to the right one at offset 0, unless the left
    // is preferred and is text. Between "ab" and "cd", offset 2 gives either the end of "ab" or
    // the start of "cd". At the paragraph's end there is no right item, so the last one is taken.
    if (pos.offset < acc + length || (pos.offset == acc + length && (i + 1 == end || (preferLeft && item.asText())))) {
      off = pos.offset - acc;
      return i;
    }
    acc += length;
  }
  off = itemLength(doc_.item(end - 1));
  return end - 1;
}

ItemPos DocEditor::toItemPos(DocPos pos, bool preferLeft) const {
  if (doc_.isEmpty()) return {};
  int offset = 0;
  const int index = itemIndexAt(pos, &offset, preferLeft);
  return {&doc_.item(index), offset};
}

DocPos DocEditor::toDocPos(const ItemPos& pos) const {
  const int index = doc_.indexOf(pos.item);
  // A position in an item that is not in the document falls back to the caret.
  if (index < 0) return caret_;
  const int para = paraOfItem(index);
  int offset = 0;
  for (int i = paraStarts()[static_cast<size_t>(para)]; i < index; ++i) offset += itemLength(doc_.item(i));
  return {para, offset + std::clamp(pos.offset, 0, itemLength(*pos.item))};
}

DocPos DocEditor::nextChar(DocPos pos) const {
  const QString text = paraText(pos.para);
  if (pos.offset < text.size()) {
    // A surrogate pair is one character to the user, so the caret must not stop between its
    // halves.
    const bool pair = text[pos.offset].isHighSurrogate() && pos.offset + 1 < text.size() &&
                      text[pos.offset + 1].isLowSurrogate();
    return {pos.para, pos.offset + (pair ? 2 : 1)};
  }
  // The paragraph's end counts as one step. Deleting forward there spans the break and so joins
  // the two paragraphs.
  return pos.para + 1 < paraCount() ? DocPos{pos.para + 1, 0} : pos;
}

DocPos DocEditor::previousChar(DocPos pos) const {
  if (pos.offset > 0) {
    const QString text = paraText(pos.para);
    const bool pair = pos.offset >= 2 && text[pos.offset - 1].isLowSurrogate() && text[pos.offset - 2].isHighSurrogate();
    return {pos.para, pos.offset - (pair ? 2 : 1)};
  }
  return pos.para > 0 ? DocPos{pos.para - 1, paraLength(pos.para - 1)} : pos;
}

DocPos DocEditor::nextWord(DocPos pos) const {
  const QString text = paraText(pos.para);
  const int n = static_cast<int>(text.size());
  int i = pos.offset;
  if (i >= n) return nextChar(pos);
  // Passes a word or a single other character, then the spaces behind it. In "foo, bar" the stops
  // from 0 are 3, 5 and 8.
  if (isWordChar(text[i])) {
    while (i < n && isWordChar(text[i])) ++i;
  } else if (!text[i].isSpace()) {
    ++i;
  }
  while (i < n && text[i].isSpace()) ++i;
  return {pos.para, i};
}

DocPos DocEditor::previousWord(DocPos pos) const {
  if (pos.offset == 0) return previousChar(pos);
  const QString text = paraText(pos.para);
  int i = pos.offset;
  while (i > 0 && text[i - 1].isSpace()) --i;
  // The spaces before the caret are already passed. In "foo, bar" the stops back from 5 are 3 and
  // 0.
  if (i > 0 && isWordChar(text[i - 1])) {
    while (i > 0 && isWordChar(text[i - 1])) --i;
  } else if (i > 0) {
    --i;
  }
  return {pos.para, i};
}

// With no word character on either side, both ends are the given place and the range is empty.
std::pair<DocPos, DocPos> DocEditor::wordAt(DocPos pos) const {
  const QString text = paraText(pos.para);
  int left = pos.offset;
  int right = pos.offset;
  while (left > 0 && isWordChar(text[left - 1])) --left;
  while (right < text.size() && isWordChar(text[right])) ++right;
  return {{pos.para, left}, {pos.para, right}};
}

// Caret and selection --------------------------------------------------------------

EditMarks DocEditor::marks() const { return {caret_.para, caret_.offset, anchor_.para, anchor_.offset}; }

void DocEditor::restoreMarks(const EditMarks& marks) {
  caret_ = clamped({marks.caretPara, marks.caretOffset});
  anchor_ = clamped({marks.anchorPara, marks.anchorOffset});
}

void DocEditor::setCaret(DocPos pos, bool extend) {
  // Extending keeps the anchor where it is; otherwise both ends meet at the new place.
  select(extend ? anchor_ : pos, pos);
}

void DocEditor::select(DocPos anchor, DocPos caret) {
  anchor_ = clamped(anchor);
  caret_ = clamped(caret);
  // A style chosen for the next text is valid at the old caret only, so moving drops it.
  pendingStyle_ = -1;
  if (onSelectionChanged) onSelectionChanged();
}

void DocEditor::selectAll() { select({0, 0}, docEnd()); }

ItemSelection DocEditor::selection() const {
  // The start leans to the right item and the end to the left, so text items that the selection
  // merely touches are left out.
  return {toItemPos(selectionStart(), false), toItemPos(selectionEnd(), true)};
}

void DocEditor::setSelection(const ItemPos& start, const ItemPos& end) { select(toDocPos(start), toDocPos(end)); }

void DocEditor::selectItem(const Item* item) {
  const int index = doc_.indexOf(item);
  if (index < 0) return;
  const DocPos start = toDocPos({const_cast<Item*>(item), 0});
  select(start, {start.para, start.offset + itemLength(*item)});
}

// The selected items; text items cut at the selection's ends are copies kept in `parts`.
std::vector<const Item*> DocEditor::selectionItems(std::vector<std::unique_ptr<Item>>& parts) const {
  std::vector<const Item*> items;
  if (!hasSelection()) return items;
  const DocPos start = selectionStart();
  const DocPos end = selectionEnd();
  int from = 0;
  int to = 0;
  const int first = itemIndexAt(start, &from, false);
  const int last = itemIndexAt(end, &to, true);
  for (int i = first; i <= last; ++i) {
    const Item& item = doc_.item(i);
    const int length = itemLength(item);
    const int a = i == first ? from : 0;
    const int b = i == last ? to : length;
    const bool paragraphBreak = i == first && start.para != end.para;
    // An empty piece is normally skipped. At the start of a selection over several paragraphs it
    // is kept, since it stands for the paragraph break that follows it. Empty items within the
    // selection are kept too, as they hold empty paragraphs.
    if (a >= b && length > 0 && !paragraphBreak) continue;
    const TextItem* text = item.asText();
    if (!text || (a == 0 && b == length)) {
      // An item selected whole is given as a pointer into the document, so the list must be used
      // before the next edit.
      items.push_back(&item);
      continue;
    }
    auto part = std::make_unique<TextItem>(text->text.mid(a, b - a), text->textStyleNo);
    part->tag = text->tag;
    part->newParagraph = text->newParagraph;
    part->paraNo = text->paraNo;
    items.push_back(part.get());
    parts.push_back(std::move(part));
  }
  return items;
}

QString DocEditor::selectedText() const { return copyPlainText(); }

std::vector<ItemSpan> DocEditor::selectedSpans() const {
  std::vector<ItemSpan> spans;
  if (!hasSelection()) return spans;
  int from = 0;
  int to = 0;
  const int first = itemIndexAt(selectionStart(), &from, false);
  const int last = itemIndexAt(selectionEnd(), &to, true);
  for (int i = first; i <= last; ++i) {
    const int a = i == first ? from : 0;
    const int b = i == last ? to : itemLength(doc_.item(i));
    if (a < b) spans.push_back({i, a, b});
  }
  return spans;
}

std::vector<Item*> DocEditor::selectedItems() const {
  std::vector<Item*> items;
  for (const ItemSpan& span : selectedSpans()) items.push_back(&doc_.item(span.index));
  return items;
}

Item* DocEditor::currentItem() const {
  if (doc_.isEmpty()) return nullptr;
  const std::vector<Item*> selected = selectedItems();
  // A lone selected picture, table or other non-text item is current itself; otherwise the item at
  // the caret is, with text to the left preferred.
  if (selected.size() == 1 && !selected.front()->asText()) return selected.front();
  return &doc_.item(itemIndexAt(caret_, nullptr, true));
}

int DocEditor::currentTextStyle() const {
  if (pendingStyle_ >= 0) return pendingStyle_;
  if (doc_.isEmpty()) return 0;
  // A selection answers with the style of its first character. Without one, it is the style of the
  // text left of the caret, which typing then continues.
  const DocPos pos = hasSelection() ? selectionStart() : caret_;
  return itemTextStyle(doc_.item(itemIndexAt(pos, nullptr, !hasSelection())));
}

// Editing --------------------------------------------------------------------------

bool DocEditor::typeText(const QString& text) { return addText(text, !hasSelection()); }

bool DocEditor::insertText(const QString& text) { return addText(text, false); }

bool DocEditor::addText(const QString& text, bool typing) {
  if (readOnly_ || text.isEmpty()) return false;
  // Read before the edit starts, because deleting the selection can remove the item that has the
  // style.
  const int styleNo = currentTextStyle();
  Edit edit(*this, typing);
  const DocPos pos = edit.deleteSelection();
  QString clean = text;
  // A line end of "\r\n" thus gives one paragraph break.
  clean.remove(u'\r');
  const QStringList lines = clean.split(u'\n');
  int offset = 0;
  const int index = itemIndexAt(pos, &offset, true);
  const TextItem* item = doc_.isEmpty() ? nullptr : doc_.item(index).asText();
  // The usual case when typing: the text of the item at hand is changed in place, with no split
  // and nothing to join afterwards.
  if (lines.size() == 1 && item && item->textStyleNo == styleNo) {
    QString changed = item->text;
    changed.insert(offset, clean);
    edit.run(changeTextCommand(index, changed));
    edit.finish({pos.para, pos.offset + static_cast<int>(clean.size())});
    return true;
  }
  const int paraNo = doc_.item(paraStarts()[static_cast<size_t>(pos.para)]).paraNo;
  std::vector<std::unique_ptr<Item>> items;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    auto line = std::make_unique<TextItem>(lines[k], styleNo);
    // The first line goes on in the current paragraph and the later ones start their own. "a\nb"
    // inserted in the middle of "xy" gives the paragraphs "xa" and "by".
    line->newParagraph = k > 0;
    line->paraNo = paraNo;
    items.push_back(std::move(line));
  }
  edit.finish(edit.insertItems(pos, std::move(items)));
  return true;
}

bool DocEditor::insertItem(std::unique_ptr<Item> item) {
  if (!item) return false;
  std::vector<std::unique_ptr<Item>> items;
  items.push_back(std::move(item));
  return insertItems(std::move(items));
}

bool DocEditor::insertItems(std::vector<std::unique_ptr<Item>> items, bool ownParagraph) {
  // The items were handed over by value, so a refusal destroys them.
  if (readOnly_ || items.empty()) return false;
  Edit edit(*this, false);
  const DocPos pos = edit.deleteSelection();
  edit.finish(edit.insertItems(pos, std::move(items), ownParagraph));
  return true;
}

bool DocEditor::deleteSelection() {
  if (readOnly_ || !hasSelection()) return false;
  Edit edit(*this, false);
  edit.finish(edit.deleteSelection());
  return true;
}

bool DocEditor::backspace() {
  if (readOnly_) return false;
  if (hasSelection()) return deleteSelection();
  // At a paragraph's start this is the end of the one before, so the deletion joins the two. At
  // the document's start it is the caret itself and nothing happens.
  const DocPos from = previousChar(caret_);
  if (from == caret_) return false;
  Edit edit(*this, false);
  edit.finish(edit.deleteRange(from, caret_));
  return true;
}

bool DocEditor::deleteForward() {
  if (readOnly_) return false;
  if (hasSelection()) return deleteSelection();
  const DocPos to = nextChar(caret_);
  if (to == caret_) return false;
  Edit edit(*this, false);
  edit.finish(edit.deleteRange(caret_, to));
  return true;
}

bool DocEditor::splitParagraph() {
  if (readOnly_) return false;
  const int styleNo = currentTextStyle();
  Edit edit(*this, false);
  const DocPos pos = edit.deleteSelection();
  const int first = paraStarts()[static_cast<size_t>(pos.para)];
  const int paraNo = doc_.item(first).paraNo;
  const StyleSheet& sheet = styles();
  // At the end, which includes an empty paragraph, the new one takes the follow-on styles named in
  // the sheet; a number outside the sheet keeps the present style. At the start, an empty
  // paragraph goes in front. In the middle, the right part is cut off and made a paragraph with
  // the same number.
  if (pos.offset == paraLength(pos.para)) {
    const int nextStyle = sheet.textStyle(styleNo).nextStyleNo;
    const int nextPara = sheet.paraStyle(paraNo).nextParaNo;
    const bool knownStyle = nextStyle >= 0 && nextStyle < static_cast<int>(sheet.textStyles.size());
    const bool knownPara = nextPara >= 0 && nextPara < static_cast<int>(sheet.paraStyles.size());
    edit.insertEmpty(paraEndIndex(pos.para), knownStyle ? nextStyle : styleNo, knownPara ? nextPara : paraNo);
  } else if (pos.offset == 0) {
    edit.insertEmpty(first, itemTextStyle(doc_.item(first)), paraNo);
  } else {
    edit.setPara(edit.splitAt(pos), true, paraNo);
  }
  // Right in all three cases: what followed the caret, or the new empty paragraph, is now one
  // paragraph further down.
  edit.finish({pos.para + 1, 0});
  return true;
}

bool DocEditor::convertSelection(const std::function<int(int)>& convert) {
  const DocPos caret = caret_;
  const DocPos anchor = anchor_;
  Edit edit(*this, false);
  // Cuts the items at the selection's ends so that the style reaches the selected text alone.
  // Where the styles turn out equal, the pieces are joined again when the edit finishes.
  const int s = edit.splitAt(selectionStart());
  const int e = edit.splitAt(selectionEnd());
  const StyleSheet& sheet = styles();
  for (int i = s; i < e; ++i) {
    const Item& item = doc_.item(i);
    // Tables have no text style of their own to change here, and protected text keeps the one it
    // has.
    if (item.asTable()) continue;
    const int old = itemTextStyle(item);
    if (isProtected(sheet, old)) continue;
    const int converted = convert(old);
    if (converted != old) edit.run(setTextStyleCommand(i, converted));
  }
  // Splitting and restyling leave paragraphs and offsets as they were, so the old places can be
  // put back.
  edit.finish(caret, anchor);
  return true;
}

bool DocEditor::applyTextStyle(int styleNo) {
  if (readOnly_) return false;
  if (!hasSelection()) {
    // There is no text to change, so the style waits for the next insertion. Moving the caret or
    // finishing an edit clears it.
    pendingStyle_ = styleNo;
    if (onSelectionChanged) onSelectionChanged();
    return true;
  }
  return convertSelection([styleNo](int) { return styleNo; });
}

bool DocEditor::applyStyleConversion(int userData) {
  if (readOnly_ || !styleConversion) return false;
  const int current = currentTextStyle();
  // Decided once, from the current style, so that a mixed selection is switched one way as a
  // whole: if the first character is bold, bold goes off throughout instead of flipping item by
  // item.
  conversionParams.switchOn = !hasTextAttribute(styles().textStyle(current), userData);
  if (!hasSelection()) {
    if (isProtected(styles(), current)) return false;
    pendingStyle_ = styleConversion(current, userData, true);
    if (onSelectionChanged) onSelectionChanged();
    return true;
  }
  return convertSelection([&](int old) { return styleConversion(old, userData, true); });
}

bool DocEditor::setItemTextStyle(Item* item, int styleNo) {
  const int index = doc_.indexOf(item);
  // The index is tested before the item is used, so an item that is not in this document is
  // refused without being dereferenced.
  if (readOnly_ || index < 0 || !item->asInline()) return false;
  const DocPos caret = caret_;
  const DocPos anchor = anchor_;
  Edit edit(*this, false);
  if (item->asInline()->textStyleNo() != styleNo) edit.run(setTextStyleCommand(index, styleNo));
  edit.finish(caret, anchor);
  return true;
}

bool DocEditor::convertParagraphs(const std::function<int(int)>& convert) {
  const DocPos caret = caret_;
  const DocPos anchor = anchor_;
  Edit edit(*this, false);
  for (int p = selectionStart().para; p <= selectionEnd().para; ++p) {
    // Asked for in each round, as the command run in the last one has made the cached list out of
    // date. The number of paragraphs does not change here.
    const int index = paraStarts()[static_cast<size_t>(p)];
    const Item& item = doc_.item(index);
    edit.setPara(index, true, convert(item.paraNo));
  }
  edit.finish(caret, anchor);
  return true;
}

bool DocEditor::applyParaStyle(int paraNo) {
  if (readOnly_) return false;
  return convertParagraphs([paraNo](int) { return paraNo; });
}

bool DocEditor::applyParaConversion(int userData) {
  if (readOnly_ || !paraConversion) return false;
  return convertParagraphs([&](int old) { return paraConversion(old, userData); });
}

// Clipboard ------------------------------------------------------------------------

QString DocEditor::copyRvxml(const RvxmlHooks* hooks) const {
  std::vector<std::unique_ptr<Item>> parts;
  const std::vector<const Item*> items = selectionItems(parts);
  return items.empty() ? QString() : writeClipRvxml(items, styles(), hooks);
}

QString DocEditor::copyPlainText() const {
  std::vector<std::unique_ptr<Item>> parts;
  return plainTextOf(selectionItems(parts));
}

bool DocEditor::pasteRvxml(const QString& text, RvxmlHooks* hooks) {
  if (readOnly_) return false;
  // The flag is lowered on every way out, an exception included.
  struct Pasting {
    bool& flag;
    explicit Pasting(bool& f) : flag(f) { flag = true; }
    ~Pasting() { flag = false; }
  } pasting(pasting_);
  std::vector<std::unique_ptr<Item>> items = readClipRvxml(text, styles(), hooks);
  // Checked before the edit begins, so text that yields no items leaves the selection undeleted.
  if (items.empty()) return false;
  // Collected before the items are moved into the document. The links are weak because a widget
  // may be deleted before its turn comes.
  std::vector<QPointer<QWidget>> widgets;
  for (const auto& item : items) forEachWidgetIn(*item, [&](QWidget* widget) { widgets.emplace_back(widget); });
  {
    Edit edit(*this, false);
    const DocPos pos = edit.deleteSelection();
    edit.finish(edit.insertItems(pos, std::move(items)));
  }
  // Told after the edit's scope has closed, so a handler finds the items in place and the step
  // recorded.
  for (const QPointer<QWidget>& widget : widgets) {
    if (widget && controlAction) controlAction(widget, ControlAction::Pasted);
  }
  return true;
}

// Find -----------------------------------------------------------------------------

namespace {

// The ends of the paragraph count as word borders. "cat" is whole in "cat, dog" but not in
// "cat_1".
bool isWholeWord(const QString& text, int from, int length) {
  const bool before = from == 0 || !isWordChar(text[from - 1]);
  const bool after = from + length >= text.size() || !isWordChar(text[from + length]);
  return before && after;
}

}  // namespace

qsizetype findForward(const QString& in, const QString& text, qsizetype from, const FindOptions& options) {
  if (text.isEmpty()) return -1;
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int length = static_cast<int>(text.size());
  // After a rejected match the search goes on one character later, so an overlapping match is
  // still found.
  for (qsizetype i = in.indexOf(text, from, cs); i >= 0; i = in.indexOf(text, i + 1, cs)) {
    if (!options.wholeWord || isWholeWord(in, static_cast<int>(i), length)) return i;
  }
  return -1;
}

qsizetype findBackward(const QString& in, const QString& text, qsizetype before, const FindOptions& options) {
  if (text.isEmpty()) return -1;
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int length = static_cast<int>(text.size());
  // The match must end at or before the given place. Both this limit and the next start are kept
  // from going below zero, because lastIndexOf counts a negative start from the end of the string,
  // and the search would begin again there.
  const qsizetype limit = before - length;
  if (limit < 0) return -1;
  for (qsizetype i = in.lastIndexOf(text, limit, cs); i >= 0; i = i > 0 ? in.lastIndexOf(text, i - 1, cs) : -1) {
    if (!options.wholeWord || isWholeWord(in, static_cast<int>(i), length)) return i;
  }
  return -1;
}

bool DocEditor::find(const QString& text, const FindOptions& options) {
  if (text.isEmpty()) return false;
  const int length = static_cast<int>(text.size());
  if (!options.upwards) {
    // Starts behind the current selection, so repeating the search moves on from the match just
    // selected. Paragraphs are searched one by one: a match cannot span two, and the search does
    // not wrap round at the end.
    const DocPos from = selectionEnd();
    for (int p = from.para; p < paraCount(); ++p) {
      const qsizetype i = findForward(paraText(p), text, p == from.para ? from.offset : 0, options);
      if (i < 0) continue;
      select({p, static_cast<int>(i)}, {p, static_cast<int>(i) + length});
      return true;
    }
    return false;
  }
  const DocPos from = selectionStart();
  for (int p = from.para; p >= 0; --p) {
    const QString para = paraText(p);
    const qsizetype i = findBackward(para, text, p == from.para ? from.offset : para.size(), options);
    if (i < 0) continue;
    // Upwards the selection is laid the other way round, with the caret at the front of the match.
    select({p, static_cast<int>(i) + length}, {p, static_cast<int>(i)});
    return true;
  }
  return false;
}

int DocEditor::replaceAll(const QString& text, const QString& replacement, const FindOptions& options) {
  if (readOnly_ || text.isEmpty()) return 0;
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int length = static_cast<int>(text.size());
  std::vector<DocPos> hits;
  for (int p = 0; p < paraCount(); ++p) {
    const QString para = paraText(p);
    // Matches do not overlap: "aa" is found in "aaaa" at 0 and 2. The deletions below rely on
    // that.
    for (qsizetype i = para.indexOf(text, 0, cs); i >= 0; i = para.indexOf(text, i + length, cs)) {
      if (options.wholeWord && !isWholeWord(para, static_cast<int>(i), length)) continue;
      hits.push_back({p, static_cast<int>(i)});
    }
  }
  if (hits.empty()) return 0;
  const DocPos caret = caret_;
  Edit edit(*this, false);
  // From the last occurrence back, so that the places found earlier stay valid.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const DocPos at = *it;
    // One further and leaning left gives the item that holds the match's first character. Its
    // style is read before the deletion and passes to the whole replacement, even if the match ran
    // over several styles.
    const int styleNo = itemTextStyle(doc_.item(itemIndexAt({at.para, at.offset + 1}, nullptr, true)));
    edit.deleteRange(at, {at.para, at.offset + length});
    if (replacement.isEmpty()) continue;
    std::vector<std::unique_ptr<Item>> items;
    items.push_back(std::make_unique<TextItem>(replacement, styleNo));
    edit.insertItems(at, std::move(items));
  }
  // The old caret may lie beyond its paragraph's new end; finishing clamps it. The selection is
  // dropped.
  edit.finish(caret, caret);
  return static_cast<int>(hits.size());
}

bool DocEditor::runStep(const std::function<void(const RunCommand&)>& body) {
  if (readOnly_) return false;
  const DocPos caret = caret_;
  const DocPos anchor = anchor_;
  Edit edit(*this, false);
  // Commands run by the caller's function become one undo step. If the function throws, those
  // already run are reverted.
  body([&edit](std::unique_ptr<EditCommand> command) { edit.run(std::move(command)); });
  edit.finish(caret, anchor);
  return true;
}

// Undo -----------------------------------------------------------------------------

bool DocEditor::undo() { return replay(false); }
bool DocEditor::redo() { return replay(true); }

bool DocEditor::replay(bool forward) {
  if (readOnly_) return false;
  const RichDoc* owner = forward ? undo_->nextRedoDoc() : undo_->nextUndoDoc();
  // The undo stack may hold steps of several documents. A step that belongs to another one must be
  // replayed by its own editor, as its indices mean nothing here.
  if (owner && owner != &doc_) return false;
  EditTarget target{doc_, controlAction};
  EditMarks restored;
  bool tidy = false;
  // Undone, a step leaves the document as tidy as it found it, and redone, tidy, when
  // nothing but this editor changed it since it was last left tidy.
  const bool leftByThisEditor = tidyRevision_ == doc_.revision();
  if (!(forward ? undo_->redo(target, restored, tidy) : undo_->undo(target, restored, tidy))) return false;
  // The comparison was made before the replay changed the revision. If the mark is not renewed
  // here, the next edit tidies the whole document.
  if (tidy && leftByThisEditor) tidyRevision_ = doc_.revision();
  // Restored after the replay, because the marks are clamped against the document they belong to.
  restoreMarks(restored);
  modified_ = true;
  notifyAll();
  return true;
}

void DocEditor::clearUndo() {
  undo_->clear();
  if (onUndoChanged) onUndoChanged();
}

}  // namespace krv::rt
