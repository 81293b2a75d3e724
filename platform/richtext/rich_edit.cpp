/*
 * Edits nested rich text with a stack of editors: one DocEditor for the document and, in levels_,
 * one more for each table cell the caret is inside, outermost first. Keys, mouse and clipboard act
 * on the innermost editor, and its callbacks repaint the view and emit the signals. Cell editors
 * record on the undo stack of the document's editor, so undo and redo first open the path to the
 * document the next step belongs to. Screen positions are found by descending through the laid-out
 * tables and adding up the cell origins. Changes to a table's shape are run by the editor around
 * the table, after which the caret is put back into a cell.
 */
#include "platform/richtext/rich_edit.h"

#include "platform/richtext/findable_control.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "platform/richtext/control_item.h"
#include "platform/richtext/findable_control.h"
#include "platform/richtext/picture_item.h"
#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::rt {

namespace {

using ui::guarded;

constexpr char kRichEditGuard[] = "Rich text editor";

int lineOfRun(const DocLayout& layout, int run) {
  const auto it = std::upper_bound(layout.lines.begin(), layout.lines.end(), run,
                                   [](int r, const LaidLine& line) { return r < line.firstRun; });
  return std::max(0, static_cast<int>(it - layout.lines.begin()) - 1);
}

// The first run of the paragraph that holds item `index`: an item's runs come after it.
// 0 when no laid paragraph holds the item.
int firstRunOfItemParagraph(const DocLayout& layout, int index) {
  const auto after = std::upper_bound(layout.paragraphs.begin(), layout.paragraphs.end(), index,
                                      [](int i, const LaidParagraph& paragraph) { return i < paragraph.firstItem; });
  if (after == layout.paragraphs.begin()) return 0;
  const LaidParagraph& paragraph = *std::prev(after);
  return index < paragraph.endItem ? paragraph.runsBefore : 0;
}

}  // namespace

// The editor gets its style sheet through a function, so each request reads the view's current
// styles() instead of a reference taken once.
RichEdit::RichEdit(QWidget* parent) : RichView(parent), editor_(document(), [this]() -> StyleSheet& { return *styles(); }) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  setSmallStep(1);
  // The levels are checked before anyone is told of the change: the change may have removed a
  // table whose cell is open, and a listener asking for the current cell must not meet it.
  editor_.onChanged = [this] {
    checkLevels();
    markChanged();
    emit changed();
  };
  editor_.onUndoChanged = [this] { emit undoChanged(); };
  editor_.onSelectionChanged = [this] {
    viewport()->update();
    emit selectionChanged();
  };
  editor_.controlAction = [this](QWidget* widget, ControlAction action) { emit controlAction(widget, action); };
  // Comes after the callbacks are set, so whatever tidying reports reaches them.
  editor_.tidy();
}

RichEdit::~RichEdit() {
  // The undo lists go first: their items' widgets are children of the viewport.
  editor_.clearUndo();
}

// Whatever points into the document goes before the base class clears it: the cell editors refer
// to the documents in cells, and the undo steps to items. documentChanged then tidies the new
// state and sets the caret.
void RichEdit::clear() {
  levels_.clear();
  cellRange_.reset();
  editor_.clearUndo();
  RichView::clear();
  documentChanged();
}

void RichEdit::documentChanged() { documentChanged([this] { editor_.tidy(); }); }

void RichEdit::documentAppended(int first, std::uint64_t revisionBefore) {
  documentChanged([&] { editor_.tidyAppended(first, revisionBefore); });
}

// For changes made around the editor. Levels, cell range and undo steps may refer to items that
// are gone, so they are dropped before `tidy` looks at the document. Setting the caret to its own
// position afterwards runs it through setCaret once more, now against the new text.
void RichEdit::documentChanged(const std::function<void()>& tidy) {
  levels_.clear();
  cellRange_.reset();
  editor_.clearUndo();
  tidy();
  editor_.setCaret(editor_.caret());
  markDirty();
}

void RichEdit::setReadOnly(bool readOnly) {
  // Editors of cells opened later copy this flag from editor_ in makeCellEditor; those already
  // open have to be told one by one.
  editor_.setReadOnly(readOnly);
  for (Level& level : levels_) level.editor->setReadOnly(readOnly);
  viewport()->update();
}

// A piece of a paragraph's text between its tables and searchable controls, and the
// cells it lies in; or the text of one cell of a searchable control (`control`), which
// stands at `from` in the paragraph.
struct RichEdit::TextStretch {
  CellPath path;
  int para = 0;
  int from = 0;  // offset of the stretch in the paragraph
  QString text;
  QWidget* control = nullptr;
  int cell = -1;
};

// Appends the stretches of `doc` in reading order and calls itself for the cells of its tables.
// `path` is the way to `doc`; it is extended around each call and is unchanged on return, while
// each stretch keeps a copy of its own.
void RichEdit::collectStretches(RichDoc& doc, CellPath& path, std::vector<TextStretch>& out) {
  // A temporary editor, used to read the paragraphs as text and to map offsets to items.
  const DocEditor editor(doc, [this]() -> StyleSheet& { return *styles(); });
  for (int p = 0; p < editor.paraCount(); ++p) {
    const QString text = editor.paraText(p);
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
      // U+FFFC stands in the paragraph text for an item that is not text. One that is neither a
      // table nor searchable does not split the stretch and stays in it as this character.
      if (text[i] != QChar(0xFFFC)) continue;
      Item& item = doc.item(editor.itemIndexAt({p, i + 1}));
      TableItem* table = item.asTable();
      ControlItem* control = item.asControl();
      auto* findable = control ? dynamic_cast<FindableControl*>(control->widget()) : nullptr;
      if (!table && !findable) continue;
      // A paragraph of "ab", a table and "cd" gives "ab" from 0, then the stretches of the table's
      // cells, then "cd" from 3, since the table takes one place.
      out.push_back({path, p, start, text.mid(start, i - start)});
      if (findable) {
        // Each text becomes a stretch whose `from` is the place of the control itself; its number
        // k is what selectFound later hands to ShowFound.
        const QStringList cells = findable->FindableTexts();
        for (int k = 0; k < cells.size(); ++k) out.push_back({path, p, i, cells[k], control->widget(), k});
      } else {
        for (const TableItem::Placement& placement : table->grid().cells) {
          path.emplace_back(table, placement.cell);
          collectStretches(placement.cell->doc, path, out);
          path.pop_back();
        }
      }
      start = i + 1;
    }
    // Pushed even when empty, so a caret in an empty paragraph or right after a table still has a
    // stretch to start from.
    out.push_back({path, p, start, text.mid(start)});
  }
}

bool RichEdit::find(const QString& text, const FindOptions& options, bool* wrapped) {
  if (wrapped) *wrapped = false;
  if (text.isEmpty()) return false;
  // The whole document in reading order, cells where their tables and controls stand,
  // so that a search goes on from the caret into and out of cells.
  std::vector<TextStretch> stretches;
  CellPath path;
  collectStretches(document(), path, stretches);
  if (stretches.empty()) return false;
  const int length = static_cast<int>(text.size());
  const int count = static_cast<int>(stretches.size());
  const auto [first, offset] = findStart(stretches, options, length);
  const auto search = [&](const TextStretch& stretch, qsizetype from) {
    return options.upwards ? findBackward(stretch.text, text, from, options)
                           : findForward(stretch.text, text, from, options);
  };
  // From the start to the end (upwards, to the top); then from the top (the end) as far
  // as the start, which the search has wrapped to.
  const int step = options.upwards ? -1 : 1;
  // The starting stretch is visited twice: at k = 0 from the caret on, and at k = count from its
  // far end, for the part the first visit left out.
  for (int k = 0; k <= count; ++k) {
    // The second addition brings a negative remainder back into range. Going upwards from stretch
    // 1 of 3, k = 2 gives -1, which becomes 2, the last stretch.
    const int i = ((first + step * k) % count + count) % count;
    const TextStretch& stretch = stretches[static_cast<size_t>(i)];
    const qsizetype from = k == 0 ? offset : options.upwards ? stretch.text.size() : 0;
    const qsizetype at = search(stretch, from);
    if (at < 0) continue;
    // A match counts as wrapped after a full round, or when its stretch lies on the other side of
    // the start from the direction of the search.
    if (wrapped) *wrapped = k == count || (options.upwards ? i > first : i < first);
    selectFound(stretch, static_cast<int>(at), length, options.upwards);
    return true;
  }
  return false;
}

// Gives the stretch to start in and the offset inside it. A match inside a control is not visible
// in the editor's caret, which merely sees the control as one character, so that case is taken
// from lastFound_ first.
std::pair<int, qsizetype> RichEdit::findStart(const std::vector<TextStretch>& stretches, const FindOptions& options,
                                              int length) const {
  const CellPath here = currentPath();
  const DocEditor& editor = inner();
  // A control whose cell holds the last match, still selected: on from that match.
  if (lastFound_.control) {
    for (size_t i = 0; i < stretches.size(); ++i) {
      const TextStretch& s = stretches[i];
      if (s.control != lastFound_.control || s.cell != lastFound_.cell || s.path != here) continue;
      // If the selection no longer covers exactly the control's one place, the user has moved on,
      // and the search starts from the caret.
      if (editor.selectionStart() != DocPos{s.para, s.from} || editor.selectionEnd() != DocPos{s.para, s.from + 1}) break;
      // Steps off the last match so that it is not found again: for a match at 4 of length 3, the
      // search goes on from 5, or upwards from 6.
      return {static_cast<int>(i), options.upwards ? lastFound_.at + length - 1 : lastFound_.at + 1};
    }
  }
  // A match in text is left selected, so going on from its far end in the direction of the search
  // passes over it.
  const DocPos caret = options.upwards ? editor.selectionStart() : editor.selectionEnd();
  for (size_t i = 0; i < stretches.size(); ++i) {
    const TextStretch& s = stretches[i];
    // Both ends belong to the stretch: a caret at offset 2, between "ab" and a table, is still in
    // "ab", and one at 3 is in the stretch after the table.
    if (!s.control && s.path == here && s.para == caret.para && s.from <= caret.offset &&
        caret.offset <= s.from + s.text.size())
      return {static_cast<int>(i), caret.offset - s.from};
  }
  // The caret in no stretch: from the top (upwards, from the end).
  if (options.upwards) return {static_cast<int>(stretches.size()) - 1, stretches.back().text.size()};
  return {0, 0};
}

// Opens the cells on the way to the match before selecting, because positions in a stretch count
// in the document of its own cell.
void RichEdit::selectFound(const TextStretch& stretch, int at, int length, bool upwards) {
  setPath(stretch.path);
  // The control of the previous match is told -1, no cell, before the new match is recorded, even
  // when both are in the same control.
  if (auto* previous = dynamic_cast<FindableControl*>(lastFound_.control.data())) previous->ShowFound(-1);
  lastFound_ = {};
  if (stretch.control) {
    // The control is selected in the text, and shows the cell the match is in.
    innermostEditor().select({stretch.para, stretch.from}, {stretch.para, stretch.from + 1});
    lastFound_ = {stretch.control, stretch.cell, at};
    if (auto* findable = dynamic_cast<FindableControl*>(stretch.control)) findable->ShowFound(stretch.cell);
  } else {
    const DocPos start{stretch.para, stretch.from + at};
    const DocPos end{stretch.para, start.offset + length};
    if (upwards) {
      innermostEditor().select(end, start);
    } else {
      innermostEditor().select(start, end);
    }
  }
  ensureCaretVisible();
}

int RichEdit::replaceAll(const QString& text, const QString& replacement, const FindOptions& options) {
  // Every cell, wherever the caret is, as one undo step.
  std::vector<TableCell*> cells;
  // Gathers the cells at every depth before any text is replaced, so the walk does not run over
  // documents that are changing.
  const std::function<void(RichDoc&)> collect = [&](RichDoc& doc) {
    for (const auto& item : doc.items()) {
      if (TableItem* table = item->asTable()) {
        for (const TableItem::Placement& placement : table->grid().cells) {
          cells.push_back(placement.cell);
          collect(placement.cell->doc);
        }
      }
    }
  };
  collect(document());
  const std::shared_ptr<UndoStack> steps = editor_.undoStack();
  // Each editor records its own steps on the shared stack, so the count before tells how many to
  // join: 7 before and 10 after joins the newest 3.
  const int stepsBefore = steps->undoCount();
  int count = editor_.replaceAll(text, replacement, options);
  for (TableCell* cell : cells) {
    // A cell that is open already has an editor with a caret and selection in it, so that one does
    // the work; for the others an editor is made for this call alone.
    const auto level = std::find_if(levels_.begin(), levels_.end(), [&](const Level& l) { return l.cell == cell; });
    if (level != levels_.end()) {
      count += level->editor->replaceAll(text, replacement, options);
    } else {
      count += makeCellEditor(*cell)->replaceAll(text, replacement, options);
    }
  }
  steps->joinNewest(steps->undoCount() - stepsBefore);
  return count;
}

// Levels ---------------------------------------------------------------------------

DocEditor& RichEdit::innermostEditor() { return levels_.empty() ? editor_ : *levels_.back().editor; }

// The editor around the innermost one. With one open cell, or none, that is the document's own
// editor.
DocEditor& RichEdit::parentEditor() {
  return levels_.size() < 2 ? editor_ : *levels_[levels_.size() - 2].editor;
}

// Makes an editor for one cell that behaves as a part of the whole. It works on the cell's
// document by reference, so the cell must outlive it; checkLevels drops the editor when its cell
// leaves the table.
std::unique_ptr<DocEditor> RichEdit::makeCellEditor(TableCell& cell) {
  auto editor = std::make_unique<DocEditor>(cell.doc, [this]() -> StyleSheet& { return *styles(); });
  DocEditor* raw = editor.get();
  // With one stack for the whole text, steps made in different cells are undone in the order they
  // were made, and they survive the cell editor that recorded them.
  editor->shareUndo(editor_.undoStack());
  editor->setReadOnly(editor_.isReadOnly());
  editor->onChanged = [this] {
    // The modified state is kept by the document's editor, so a change inside a cell has to be
    // passed on to it.
    editor_.setModified(true);
    checkLevels();
    markChanged();
    emit changed();
  };
  editor->onUndoChanged = [this] { emit undoChanged(); };
  editor->onSelectionChanged = [this] {
    viewport()->update();
    emit selectionChanged();
  };
  editor->controlAction = [this](QWidget* widget, ControlAction action) { emit controlAction(widget, action); };
  // The document's conversions (which the owner may have replaced) serve every cell.
  editor->styleConversion = [this, raw](int old, int userData, bool toText) {
    editor_.conversionParams = raw->conversionParams;
    return editor_.styleConversion ? editor_.styleConversion(old, userData, toText) : old;
  };
  editor->paraConversion = [this, raw](int old, int userData) {
    editor_.paraParams = raw->paraParams;
    return editor_.paraConversion ? editor_.paraConversion(old, userData) : old;
  };
  editor->tidy();
  return editor;
}

RichEdit::CellPath RichEdit::currentPath() const {
  CellPath path;
  for (const Level& level : levels_) path.emplace_back(level.table, level.cell);
  return path;
}

// Makes the open levels match `path`. The leading levels with the same cells stay, with their
// editors and carets, and the rest is opened anew. With cells A and B open, a path of A and C
// keeps A's editor and replaces B's.
void RichEdit::setPath(const CellPath& path) {
  size_t keep = 0;
  while (keep < levels_.size() && keep < path.size() && levels_[keep].cell == path[keep].second) ++keep;
  levels_.resize(keep);
  for (size_t k = keep; k < path.size(); ++k) {
    // For k > 0 the parent is the level kept or pushed just before, so the levels must be opened
    // from the outside in.
    DocEditor& parent = k == 0 ? editor_ : *levels_[k - 1].editor;
    // Leaves the outer caret right before the table, so that dropping the inner level later finds
    // the caret beside the table it came from.
    parent.selectItem(path[k].first);
    parent.setCaret(parent.selectionStart());
    levels_.push_back({path[k].first, path[k].second, makeCellEditor(*path[k].second)});
  }
  if (path.empty() || keep < path.size()) cellRange_.reset();
}

namespace {

// Searches depth first. On success `path` is left as it stands, holding the table and cell pairs
// that lead to the document found; after a failed branch the pair is taken off again.
bool searchDoc(const RichDoc& doc, const std::function<bool(const RichDoc&)>& found,
               std::vector<std::pair<TableItem*, TableCell*>>& path) {
  if (found(doc)) return true;
  for (const auto& item : doc.items()) {
    TableItem* table = item->asTable();
    if (!table) continue;
    for (const TableItem::Placement& placement : table->grid().cells) {
      path.emplace_back(table, placement.cell);
      if (searchDoc(placement.cell->doc, found, path)) return true;
      path.pop_back();
    }
  }
  return false;
}

}  // namespace

// The path is empty both for the main document and when nothing was found, so the result has to be
// checked to tell the two apart.
bool RichEdit::pathToDoc(const RichDoc& target, CellPath& path) const {
  path.clear();
  return searchDoc(const_cast<RichEdit*>(this)->document(), [&](const RichDoc& doc) { return &doc == &target; }, path);
}

// Finds the document that has the item at its top level. For a table, the path leads to the
// document around it, not into one of its cells.
bool RichEdit::pathToItem(const Item* item, CellPath& path, int& depth) const {
  path.clear();
  const bool found = searchDoc(const_cast<RichEdit*>(this)->document(),
                               [&](const RichDoc& doc) { return doc.indexOf(item) >= 0; }, path);
  depth = static_cast<int>(path.size());
  return found;
}

// Checks the open levels from the outside in and cuts the stack at the first whose table or cell
// is no longer in place; the levels after it lie inside the lost one.
void RichEdit::checkLevels() {
  const RichDoc* doc = &document();
  for (size_t k = 0; k < levels_.size(); ++k) {
    int row = 0;
    int col = 0;
    // indexOf compares addresses without looking into the table, so it must come first: a table
    // that is already gone is then never asked for its cells.
    if (doc->indexOf(levels_[k].table) < 0 || !levels_[k].table->placeOf(levels_[k].cell, row, col)) {
      levels_.resize(k);
      cellRange_.reset();
      return;
    }
    doc = &levels_[k].cell->doc;
  }
}

// Outside a table the place comes back with a null table, which callers have to check before using
// it.
CellPlace RichEdit::currentCell() {
  CellPlace place;
  if (levels_.empty()) return place;
  place.table = levels_.back().table;
  place.cell = levels_.back().cell;
  place.table->placeOf(place.cell, place.row, place.col);
  return place;
}

// Opens the levels down to the cell, starting from the main document, so the table may stand at
// any depth and need not be near the caret.
bool RichEdit::enterCell(TableItem* table, int row, int col) {
  CellPath path;
  int depth = 0;
  if (!table || !pathToItem(table, path, depth)) return false;
  TableCell* cell = table->cellAt(row, col);
  if (!cell) return false;
  path.emplace_back(table, cell);
  setPath(path);
  innermostEditor().setCaret({0, 0});
  // The remembered column of Up and Down belongs to the old place, so the next vertical move
  // measures anew.
  wantedX_ = -1;
  return true;
}

// The outermost table is read before the levels are dropped; the caret ends up in the main text,
// right before that table.
void RichEdit::leaveCells() {
  if (levels_.empty()) return;
  TableItem* outer = levels_.front().table;
  levels_.clear();
  cellRange_.reset();
  editor_.selectItem(outer);
  editor_.setCaret(editor_.selectionStart());
}

bool RichEdit::selectCells(const CellRange& range) {
  if (levels_.empty()) return false;
  cellRange_ = wholeCells(*levels_.back().table, range);
  viewport()->update();
  emit selectionChanged();
  return true;
}

// The start alone decides which cell is opened, and the editor there resolves both ends. If the
// start is in no document here, the current level is kept.
void RichEdit::setSelection(const ItemPos& start, const ItemPos& end) {
  CellPath path;
  int depth = 0;
  if (start.item && pathToItem(start.item, path, depth)) setPath(path);
  innermostEditor().setSelection(start, end);
}

void RichEdit::selectItem(const Item* item) {
  CellPath path;
  int depth = 0;
  if (!item || !pathToItem(item, path, depth)) return;
  setPath(path);
  innermostEditor().selectItem(item);
}

// Undo and redo must be run by the editor of the document the step belongs to, so the step is
// looked at first and the path to its document opened. When that document is no longer part of the
// text, nothing happens.
void RichEdit::replay(bool forward) {
  const std::shared_ptr<UndoStack>& stack = editor_.undoStack();
  const RichDoc* doc = forward ? stack->nextRedoDoc() : stack->nextUndoDoc();
  if (!doc) return;
  CellPath path;
  if (doc != &document() && !pathToDoc(*doc, path)) return;
  // Read before the step runs, since afterwards the stack would describe a different one.
  const CellMark cell = forward ? stack->nextRedoCell() : stack->nextUndoCell();
  setPath(path);
  const bool done = forward ? innermostEditor().redo() : innermostEditor().undo();
  // A change of a table's shape was recorded by the editor around the table: the
  // caret goes back into the cell it was in rather than before the table.
  if (done && cell.table) enterCellNear(const_cast<TableItem*>(cell.table->asTable()), cell.row, cell.col);
  ensureCaretVisible();
}

bool RichEdit::insertBreak() {
  DocEditor& editor = innermostEditor();
  std::vector<std::unique_ptr<Item>> items;
  items.push_back(std::make_unique<BreakItem>());
  const DocPos end = editor.selectionEnd();
  // A break that would end its paragraph gets an empty text item after it, so there is a place to
  // type behind the break.
  if (end.offset >= editor.paraLength(end.para)) {
    items.push_back(std::make_unique<TextItem>(QString(), editor.currentTextStyle()));
  }
  const bool done = editor.insertItems(std::move(items), true);
  if (done) ensureCaretVisible();
  return done;
}

bool RichEdit::insertItem(std::unique_ptr<Item> item) {
  const bool done = innermostEditor().insertItem(std::move(item));
  if (done) ensureCaretVisible();
  return done;
}

bool RichEdit::insertPicture(const QImage& image) {
  if (image.isNull()) return false;
  return insertItem(PictureItem::fromImage(image));
}

// Tables ---------------------------------------------------------------------------

bool RichEdit::insertTable(int rows, int columns, int borderWidth, int cellBorderWidth) {
  if (isReadOnly() || rows < 1 || columns < 1) return false;
  std::unique_ptr<TableItem> table = newTable(rows, columns);
  table->borderWidth = borderWidth;
  table->cellBorderWidth = cellBorderWidth;
  // insertItems takes the table over, so a plain pointer is kept to enter its first cell
  // afterwards.
  TableItem* raw = table.get();
  DocEditor& editor = innermostEditor();
  std::vector<std::unique_ptr<Item>> items;
  items.push_back(std::move(table));
  // A table that would end the text gets an empty paragraph after it to type in.
  int offset = 0;
  const int index = editor.itemIndexAt(editor.selectionEnd(), &offset, false);
  // An empty document is tested first, because it has no item whose length could be asked.
  const bool last = editor.document().isEmpty() || (index + 1 >= editor.document().count() &&
                                                    offset >= itemLength(editor.document().item(index)));
  if (last) items.push_back(std::make_unique<TextItem>(QString(), editor.currentTextStyle()));
  if (!editor.insertItems(std::move(items))) return false;
  enterCell(raw, 0, 0);
  return true;
}

// The selected cells, or the cell with the caret as a range of one. A level must be open: without
// a selected range, the table of the current cell is used unchecked.
CellRange RichEdit::currentRange() {
  if (cellRange_) return *cellRange_;
  const CellPlace place = currentCell();
  return wholeCells(*place.table, {place.row, place.col, place.row, place.col});
}

// Runs a change of the current table as one undo step and puts the caret into the cell at or near
// `row` and `col`. The change receives the table and a function that runs commands; its result
// says whether anything was changed.
bool RichEdit::changeTable(const std::function<bool(TableItem&, const RunCommand&)>& change, int row, int col) {
  if (levels_.empty() || isReadOnly()) return false;
  // The place can be asked for only while the level is still open.
  const CellPlace before = currentCell();
  TableItem* table = levels_.back().table;
  // The cell's editor goes before the change, which may delete the very cell it works on. Dropping
  // the level also makes innermostEditor() the editor around the table, the one that has to record
  // the step.
  levels_.pop_back();
  cellRange_.reset();
  bool changed = false;
  const std::shared_ptr<UndoStack>& stack = editor_.undoStack();
  const int stepsBefore = stack->undoCount();
  innermostEditor().runStep([&](const RunCommand& run) { changed = change(*table, run); });
  const CellPlace entered = enterCellNear(table, row, col);
  // The cells are noted only when a step was added, else they would be attached to an older one.
  // Undo goes back to the first cell, redo to the second.
  if (stack->undoCount() > stepsBefore) {
    stack->markNewestCells({table, before.row, before.col}, {table, entered.row, entered.col});
  }
  return changed;
}

// Enters the cell at `row` and `col`, moved into the grid when they lie outside it: after rows 3
// and 4 of five are deleted, row 3 becomes row 2.
CellPlace RichEdit::enterCellNear(TableItem* table, int row, int col) {
  if (!table) return {};
  const TableItem::Grid grid = table->grid();
  row = std::clamp(row, 0, std::max(0, grid.rows - 1));
  col = std::clamp(col, 0, std::max(0, grid.cols - 1));
  if (!enterCell(table, row, col)) return {};
  CellPlace place = currentCell();
  // A cell that spans several rows has one place in the table, which may differ from the row asked
  // for. Returning the row and column as asked lets redo come back to the same spot.
  place.row = row;
  place.col = col;
  return place;
}

bool RichEdit::insertRow(bool below) {
  if (levels_.empty()) return false;
  const CellRange range = currentRange();
  const CellPlace place = currentCell();
  // With the caret in row 2 and no range, below inserts at 3 and the caret stays in row 2; above
  // inserts at 2, which pushes the caret's cell to row 3.
  const int at = below ? range.bottom + 1 : range.top;
  return changeTable([at](TableItem& t, const RunCommand& run) { return insertTableRow(t, at, run); },
                     below ? place.row : place.row + 1, place.col);
}

bool RichEdit::insertColumn(bool right) {
  if (levels_.empty()) return false;
  const CellRange range = currentRange();
  const CellPlace place = currentCell();
  // With columns 1 to 2 selected, a new column goes in at 3 on the right or at 1 on the left; on
  // the left, the caret's column moves on by one.
  const int at = right ? range.right + 1 : range.left;
  return changeTable([at](TableItem& t, const RunCommand& run) { return insertTableColumn(t, at, run); },
                     place.row, right ? place.col : place.col + 1);
}

bool RichEdit::deleteRows() {
  if (levels_.empty()) return false;
  const CellRange range = currentRange();
  const TableItem::Grid grid = levels_.back().table->grid();
  // A table with no rows left is not kept: when the range covers them all, the table itself is
  // deleted.
  if (range.top == 0 && range.bottom >= grid.rows - 1) return deleteTable();
  return changeTable([range](TableItem& t, const RunCommand& run) { return deleteTableRows(t, range.top, range.bottom, run); },
                     range.top, range.left);
}

bool RichEdit::deleteColumns() {
  if (levels_.empty()) return false;
  const CellRange range = currentRange();
  const TableItem::Grid grid = levels_.back().table->grid();
  // The same holds for columns: a range over the full width removes the table.
  if (range.left == 0 && range.right >= grid.cols - 1) return deleteTable();
  return changeTable(
      [range](TableItem& t, const RunCommand& run) { return deleteTableColumns(t, range.left, range.right, run); },
      range.top, range.left);
}

// selectTable has left the cell by the time deleteSelection runs, so innermostEditor() is then the
// editor around the table.
bool RichEdit::deleteTable() {
  if (!selectTable()) return false;
  return innermostEditor().deleteSelection();
}

// Needs a range selected as cells; the caret's own cell is not enough.
bool RichEdit::mergeCells() {
  if (levels_.empty() || !cellRange_) return false;
  const CellRange range = *cellRange_;
  return changeTable([range](TableItem& t, const RunCommand& run) { return mergeTableCells(t, range, run); },
                     range.top, range.left);
}

bool RichEdit::splitCells() {
  if (levels_.empty()) return false;
  // Taken before changeTable drops the level. The cell belongs to the table, not to the level, so
  // the pointer stays good inside the change.
  TableCell* cell = levels_.back().cell;
  const CellPlace place = currentCell();
  return changeTable([cell](TableItem& t, const RunCommand& run) { return splitTableCell(t, *cell, run); },
                     place.row, place.col);
}

bool RichEdit::selectTable() {
  if (levels_.empty()) return false;
  TableItem* table = levels_.back().table;
  // The level is closed first, since the table is an item of the surrounding document and is
  // selected by the editor there.
  levels_.pop_back();
  cellRange_.reset();
  innermostEditor().selectItem(table);
  return true;
}

// Gives the table `format` and, when `cells` is set, the cells of the current range that format.
// Formats that are already equal run no command, so setting the same values again reports no
// change.
bool RichEdit::setTableFormat(const TableFormat& format, const CellFormat* cells) {
  if (levels_.empty() || isReadOnly()) return false;
  const CellRange range = currentRange();
  const CellPlace place = currentCell();
  return changeTable([&](TableItem& t, const RunCommand& run) {
    bool any = false;
    if (!(static_cast<const TableFormat&>(t) == format)) {
      run(setTableFormatCommand(t, format));
      any = true;
    }
    if (!cells) return any;
    for (const TableItem::Placement& p : t.grid().cells) {
      // A cell belongs to the range when the row and column of its placement lie inside it.
      if (p.row < range.top || p.row > range.bottom || p.col < range.left || p.col > range.right) continue;
      if (static_cast<const CellFormat&>(*p.cell) == *cells) continue;
      run(setCellFormatCommand(*p.cell, *cells));
      any = true;
    }
    return any;
  }, place.row, place.col);
}

bool RichEdit::setCellFormat(const CellFormat& format) {
  const CellPlace place = currentCell();
  // Passing the table its own format leaves the table part without effect, so just the cells
  // change. The test of place.table also covers a caret outside a table.
  return place.table && setTableFormat(*place.table, &format);
}

void RichEdit::setShowGridLines(bool show) {
  showGridLines_ = show;
  viewport()->update();
}

// Clipboard ------------------------------------------------------------------------

namespace {

struct ClipTexts {
  QString rvxml;
  QString plain;
};

// A rectangle of whole cells as a table of its own with the table's format: cells
// split by tabs and rows by line breaks in plain text. The cells are lent to that table
// while it is written and then put back in their places.
ClipTexts copyCellRange(TableItem& table, const CellRange& range, const StyleSheet& sheet, const RvxmlHooks* hooks) {
  // Where a cell stood in the rows of the table: its row and its index in that row, which is not
  // its column when cells span.
  struct Slot {
    size_t row;
    size_t index;
  };
  // Must be read before the rows are taken out, as the grid is built from them. Its cell pointers
  // stay good, because the cells themselves are merely held elsewhere.
  const TableItem::Grid grid = table.grid();
  TableItem::Rows all = table.replaceRows({});
  auto slotOf = [&all](const TableCell* cell) {
    for (size_t r = 0; r < all.size(); ++r)
      for (size_t i = 0; i < all[r].size(); ++i)
        if (all[r][i].get() == cell) return Slot{r, i};
    // A row equal to the number of rows means the cell was not found.
    return Slot{all.size(), 0};
  };
  TableItem part;
  // Copies the format part alone; the cells are handed over separately.
  static_cast<TableFormat&>(part) = table;
  TableItem::Rows lent(static_cast<size_t>(range.bottom - range.top + 1));
  std::vector<Slot> places;
  for (const TableItem::Placement& p : grid.cells) {
    if (p.row < range.top || p.row > range.bottom || p.col < range.left || p.col > range.right) continue;
    const Slot slot = slotOf(p.cell);
    if (slot.row >= all.size()) continue;
    // The slots are noted in the order of the grid and used again in the row order of `part`. The
    // two agree as long as the grid lists its cells row by row.
    places.push_back(slot);
    // Rows count from the top of the range: in a range of rows 2 to 4, a cell in row 3 goes to row
    // 1 of the copy. The move leaves an empty slot behind, so the indexes of the other cells do
    // not shift.
    lent[static_cast<size_t>(p.row - range.top)].push_back(std::move(all[slot.row][slot.index]));
  }
  part.replaceRows(std::move(lent));
  const std::vector<const Item*> items{&part};
  ClipTexts texts{writeClipRvxml(items, sheet, hooks), plainTextOf(items)};
  // The cells must leave `part` before the function ends, else they would be destroyed with it.
  TableItem::Rows back = part.replaceRows({});
  size_t next = 0;
  for (auto& row : back) {
    for (auto& cell : row) {
      const Slot slot = places[next++];
      all[slot.row][slot.index] = std::move(cell);
    }
  }
  table.replaceRows(std::move(all));
  return texts;
}

}  // namespace

void RichEdit::copy() {
  ClipTexts texts;
  if (cellRange_ && !levels_.empty()) {
    texts = copyCellRange(*levels_.back().table, *cellRange_, *styles(), hooks().get());
  } else {
    const DocEditor& editor = inner();
    if (!editor.hasSelection()) return;
    texts = {editor.copyRvxml(hooks().get()), editor.copyPlainText()};
  }
  // The clipboard takes ownership in setMimeData, so the data is not deleted here.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(rvxmlMimeType), texts.rvxml.toUtf8());
  // Plain text goes along for programs that do not know the rich format.
  data->setText(texts.plain);
  QGuiApplication::clipboard()->setMimeData(data);
}

void RichEdit::cut() {
  // Selected cells are copied; their content stays (there is no command that empties cells).
  if (isReadOnly() || (!hasSelection() && !cellRange_)) return;
  copy();
  if (!cellRange_) innermostEditor().deleteSelection();
}

void RichEdit::paste() {
  if (isReadOnly()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  const QString format = QString::fromLatin1(rvxmlMimeType);
  // The richest form wins: our own format keeps styles and controls, then comes text, then a
  // picture. Data that offers both text and a picture is pasted as text.
  if (data->hasFormat(format)) {
    innermostEditor().pasteRvxml(QString::fromUtf8(data->data(format)), hooks().get());
  } else if (data->hasText()) {
    innermostEditor().pastePlainText(data->text());
  } else if (data->hasImage()) {
    // A picture copied from another program goes in as a picture of the text.
    if (!insertPicture(qvariant_cast<QImage>(data->imageData())))
      ui::showError(QStringLiteral("The picture on the clipboard could not be read."));
  } else if (!data->formats().isEmpty()) {
    ui::showError(QStringLiteral("The clipboard holds nothing the text can take: no text and no picture."));
  }
  ensureCaretVisible();
}

void RichEdit::pasteAsText() {
  if (isReadOnly()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && data->hasText()) innermostEditor().pastePlainText(data->text());
  ensureCaretVisible();
}

// Geometry -------------------------------------------------------------------------

int RichEdit::textX(const TextItem& text, int from, int to) {
  // The width of characters [from, to); a range that runs backwards measures as empty.
  return textAdvance(screenEnv(), text.textStyleNo, QStringView(text.text).mid(from, std::max(0, to - from)));
}

const DocLayout& RichEdit::levelLayout(QPoint& origin) { return layoutAtDepth(levels_.size(), origin); }

// Returns the layout of the document `depth` levels down and sets `origin` to its offset in the
// main layout, margins not included. Depth 0 is the main text; a depth of one less than the open
// levels gives the layout the current table stands in.
const DocLayout& RichEdit::layoutAtDepth(size_t depth, QPoint& origin) {
  const DocLayout* layout = &docLayout();
  origin = {};
  for (size_t k = 0; k < depth && k < levels_.size(); ++k) {
    const LaidCell* found = nullptr;
    for (const LaidTable& table : layout->tables) {
      if (table.item != levels_[k].table) continue;
      for (const LaidCell& cell : table.cells) {
        if (cell.cell == levels_[k].cell) found = &cell;
      }
    }
    if (!found) {
      // A cell that is not laid out cannot stay open, so the levels from here on are dropped, and
      // the layout returned matches the innermost level. Callers should therefore ask for the
      // editor after the layout.
      levels_.resize(k);
      break;
    }
    origin += found->contentOrigin;
    layout = found->content.get();
  }
  return *layout;
}

RichEdit::DeepHit RichEdit::hitDeep(QPoint documentPoint, bool strict) {
  DeepHit hit;
  // Layout coordinates start inside the margins, so these come off the point first.
  hitIn(docLayout(), document(), documentPoint - QPoint(margins().left(), margins().top()), strict, hit);
  return hit;
}

// Turns a point into an item position and the cells it lies in, going one table deeper per round.
// `strict` accepts just what lies under the point and may leave the position empty; otherwise the
// nearest place is taken, as for a click beside the text.
void RichEdit::hitIn(const DocLayout& start, RichDoc& startDoc, QPoint p, bool strict, DeepHit& hit) {
  const DocLayout* layout = &start;
  RichDoc* doc = &startDoc;
  // Anything but text has two places, 0 before it and 1 after it; the half of the box under the
  // point decides.
  const auto sideOf = [&](Item* item, const QRect& box) { return ItemPos{item, p.x() < box.center().x() ? 0 : 1}; };
  const auto inRun = [&](const LaidRun& run) -> ItemPos {
    const TextItem* text = run.item->asText();
    if (!text) return sideOf(run.item, run.box());
    int previous = 0;
    // Each beginning of the run is measured as a whole and the point compared with the middle of
    // the character. With edges at 10 and 20, x = 14 falls before the character and x = 15 after
    // it.
    for (int k = 1; k <= run.length; ++k) {
      const int x = textX(*text, run.from, run.from + k);
      if (p.x() - run.x < (previous + x) / 2) return {run.item, run.from + k - 1};
      previous = x;
    }
    return {run.item, run.from + run.length};
  };
  for (;;) {
    const LaidTable* inTable = nullptr;
    for (const LaidTable& table : layout->tables) {
      if (table.rect.contains(p)) {
        inTable = &table;
        break;
      }
      // Beside a table, at its height, the caret goes before or after the table instead of into a
      // cell.
      if (!strict && p.y() >= table.rect.top() && p.y() <= table.rect.bottom()) {
        hit.pos = sideOf(table.item, table.rect);
        return;
      }
    }
    if (!inTable) break;
    // Into the cell under the point; between cells, the nearest (strict: the table).
    const LaidCell* best = nullptr;
    int bestDistance = INT_MAX;
    for (const LaidCell& cell : inTable->cells) {
      // The distance is 0 inside the cell. For a cell from x = 10 to 20, a point at 23 is 3 away;
      // horizontal and vertical distance are added.
      const int dx = std::max({cell.rect.left() - p.x(), 0, p.x() - cell.rect.right()});
      const int dy = std::max({cell.rect.top() - p.y(), 0, p.y() - cell.rect.bottom()});
      if (dx + dy < bestDistance) {
        bestDistance = dx + dy;
        best = &cell;
      }
    }
    if (!best || (strict && bestDistance > 0)) {
      hit.pos = {inTable->item, 0};
      return;
    }
    hit.path.emplace_back(inTable->item, best->cell);
    // From here on the point counts from the content of the cell, like the layout the next round
    // looks at.
    p -= best->contentOrigin;
    layout = best->content.get();
    doc = &best->cell->doc;
  }
  if (strict) {
    // The run under the point on its own line (a text wrapped over lines has a run on each).
    const auto line = std::upper_bound(layout->lines.begin(), layout->lines.end(), p.y(),
                                       [](int y, const LaidLine& l) { return y < l.top + l.height; });
    // Between two lines or below the last, nothing lies under the point.
    if (line == layout->lines.end() || p.y() < line->top) return;
    for (int r = line->firstRun; r < line->endRun; ++r) {
      const LaidRun& run = layout->runs[static_cast<size_t>(r)];
      if (p.x() >= run.x && p.x() < run.x + run.width) {
        hit.pos = inRun(run);
        return;
      }
    }
    return;
  }
  const ItemPos first = doc->isEmpty() ? ItemPos{} : ItemPos{&doc->item(0), 0};
  if (layout->lines.empty()) {
    hit.pos = first;
    return;
  }
  // The first line whose bottom lies below the point (lines stand one below the other).
  const auto line = std::upper_bound(layout->lines.begin(), layout->lines.end(), p.y(),
                                     [](int y, const LaidLine& l) { return y < l.top + l.height; });
  const LaidLine& at = line == layout->lines.end() ? layout->lines.back() : *line;
  if (at.firstRun == at.endRun) {
    hit.pos = first;
    return;
  }
  for (int r = at.firstRun; r < at.endRun; ++r) {
    const LaidRun& run = layout->runs[static_cast<size_t>(r)];
    // The last run of the line takes every point to its right, so a click past the end of the line
    // lands at its end.
    if (p.x() < run.x + run.width || r + 1 == at.endRun) {
      hit.pos = p.x() < run.x ? ItemPos{run.item, run.item->asText() ? run.from : 0} : inRun(run);
      return;
    }
  }
  return;
}

ItemPos RichEdit::hitTest(QPoint documentPoint, bool strict) { return hitDeep(documentPoint, strict).pos; }

// The caret's bar in the coordinates of `layout`, one pixel wide. An empty document, or a caret
// whose item has no run, gives a bar 16 high at the top left.
QRect RichEdit::caretIn(const DocLayout& layout, const DocEditor& editor) {
  int offset = 0;
  const RichDoc& doc = editor.document();
  if (doc.isEmpty()) return QRect(0, 0, 1, 16);
  const int index = editor.itemIndexAt(editor.caret(), &offset, true);
  const Item* item = &doc.item(index);
  for (const LaidTable& table : layout.tables) {
    if (table.item == item) {
      // Before or after a table the bar is as high as the table and stands one pixel outside its
      // edge.
      return QRect(QPoint(offset ? table.rect.right() + 1 : table.rect.left() - 1, table.rect.top()),
                   QSize(1, table.rect.height()));
    }
  }
  // Looked for from the item's paragraph on: a caret far down a long text costs no walk of
  // the runs above it. A layout that does not know the item is searched whole.
  const auto runOfCaret = [&](int from) {
    int best = -1;
    for (int r = from; r < static_cast<int>(layout.runs.size()); ++r) {
      const LaidRun& run = layout.runs[static_cast<size_t>(r)];
      // An item's runs follow one another: past its last, the caret is at its end.
      if (run.item != item) {
        if (best >= 0) break;
        continue;
      }
      if (!item->asText()) return r;
      // A run that starts after the caret ends the search; the one before it is the best match.
      if (run.from > offset) break;
      best = r;
      // Where a text wraps, the offset ends one run and starts the next, and the later one wins:
      // with runs 0 to 5 and 5 to 9, offset 5 shows at the start of the second line.
      if (offset < run.from + run.length) break;
    }
    return best;
  };
  const int from = firstRunOfItemParagraph(layout, index);
  int best = runOfCaret(from);
  if (best < 0 && from > 0) best = runOfCaret(0);
  if (best < 0) return QRect(0, 0, 1, 16);
  const LaidRun& run = layout.runs[static_cast<size_t>(best)];
  const LaidLine& line = layout.lines[static_cast<size_t>(lineOfRun(layout, best))];
  int x = run.x;
  if (const TextItem* text = item->asText()) {
    x += textX(*text, run.from, std::min(offset, run.from + run.length));
  } else if (offset > 0) {
    x += run.width;
  }
  return QRect(QPoint(x, line.top), QSize(1, line.height));
}

QRect RichEdit::caretRect() {
  QPoint origin;
  // levelLayout may drop levels, so it has to run before inner() is asked for the editor that
  // belongs to the layout.
  const DocLayout& layout = levelLayout(origin);
  return caretIn(layout, inner()).translated(origin + QPoint(margins().left(), margins().top()));
}

void RichEdit::ensureCaretVisible() {
  const QRect rect = caretRect();
  const int top = scrollPos();
  const int visible = viewport()->height();
  // Scrolls no further than needed: a caret above the view goes to its top, one below to its
  // bottom. In a view 200 high at position 100, a caret ending at 349 scrolls to 150.
  if (rect.top() < top) {
    setScrollPos(rect.top());
  } else if (rect.bottom() >= top + visible) {
    setScrollPos(rect.bottom() + 1 - visible);
  }
  // An editor hosted in a longer text (an essay) is scrolled there by its host.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// Moves the caret to a hit, opening or leaving cells on the way. With `extend` a text selection
// cannot cross a cell's border, so a hit in another cell of the same table selects whole cells,
// and a hit elsewhere changes nothing.
void RichEdit::placeCaret(const DeepHit& hit, bool extend) {
  if (extend && hit.path != currentPath()) {
    // Shift into another cell of the same table selects cells.
    if (!levels_.empty() && hit.path.size() >= levels_.size() &&
        hit.path[levels_.size() - 1].first == levels_.back().table) {
      const CellPlace here = currentCell();
      int row = 0;
      int col = 0;
      // Compares at the depth of the current table: a hit inside a nested table counts as the cell
      // of this table that holds it.
      levels_.back().table->placeOf(hit.path[levels_.size() - 1].second, row, col);
      selectCells({std::min(here.row, row), std::min(here.col, col), std::max(here.row, row), std::max(here.col, col)});
    }
    return;
  }
  if (!extend) cellRange_.reset();
  setPath(hit.path);
  DocEditor& editor = innermostEditor();
  // A hit without an item, as in an empty cell, puts the caret at the start.
  editor.setCaret(hit.pos.item ? editor.toDocPos(hit.pos) : DocPos{}, extend);
}

DocPos RichEdit::docPosAt(QPoint viewportPoint) {
  const DeepHit hit = hitDeep(toDocument(viewportPoint), false);
  // Asking for the position also opens the cell under the point, because the result counts in that
  // cell's document.
  setPath(hit.path);
  return innermostEditor().toDocPos(hit.pos);
}

// Moves the caret `step` cells on (negative: back) in reading order; past the table's
// first or last cell it leaves the table. `atEnd` puts it at the end of the cell.
bool RichEdit::moveToCell(int step, bool atEnd) {
  if (levels_.empty()) return false;
  TableItem* table = levels_.back().table;
  const std::vector<TableItem::Placement> cells = table->grid().cells;
  int index = -1;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].cell == levels_.back().cell) index = static_cast<int>(i);
  }
  const int next = index + step;
  cellRange_.reset();
  // Covers a step past either end as well as a current cell that was not found. Going on puts the
  // caret after the table, going back before it.
  if (index < 0 || next < 0 || next >= static_cast<int>(cells.size())) {
    levels_.pop_back();
    DocEditor& parent = innermostEditor();
    parent.selectItem(table);
    parent.setCaret(step > 0 ? parent.selectionEnd() : parent.selectionStart());
    return true;
  }
  // Exchanging just the last cell lets setPath keep the editors of the outer levels.
  CellPath path = currentPath();
  path.back().second = cells[static_cast<size_t>(next)].cell;
  setPath(path);
  DocEditor& editor = innermostEditor();
  editor.setCaret(atEnd ? editor.docEnd() : DocPos{});
  return true;
}

// Keys -----------------------------------------------------------------------------

bool RichEdit::handleShortcut(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)) {
    redo();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else {
    // Not a shortcut: keyPressEvent then tries the key as movement and as text.
    return false;
  }
  return true;
}

// Moves the caret by `dy` pixels past its top or bottom edge, so 1 means the next line and a page
// a view's height. wantedX_ keeps the column of the first step, so crossing a short line does not
// pull the caret to the left for good.
void RichEdit::moveVertically(int dy, bool extend) {
  const QRect caret = caretRect();
  if (wantedX_ < 0) wantedX_ = caret.left();
  const int y = dy < 0 ? caret.top() + dy : caret.bottom() + dy;
  const int kept = wantedX_;
  // A cell's padding and the spacing between cells may lie between the lines: go on
  // until the place changes.
  const CellPath here = currentPath();
  const ItemPos at = inner().toItemPos(inner().caret());
  DeepHit hit = hitDeep(QPoint(wantedX_, std::max(0, y)), false);
  const int step = dy < 0 ? -2 : 2;
  // Goes on two pixels at a time while the hit is still the old place, for at most 64 pixels and
  // not above the top of the document.
  for (int extra = step; std::abs(extra) <= 64 && hit.path == here && hit.pos.item == at.item &&
                         hit.pos.offset == at.offset && y + extra >= 0;
       extra += step) {
    hit = hitDeep(QPoint(wantedX_, y + extra), false);
  }
  placeCaret(hit, extend);
  // Stored again after the caret was set, so that the next step starts from the same column.
  wantedX_ = kept;
}

bool RichEdit::handleMovement(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  DocEditor& editor = innermostEditor();
  const DocPos caret = editor.caret();
  // Without Shift, an arrow key on a selection goes to the edge of the selection on that side
  // instead of moving by a character.
  const bool collapse = !shift && editor.hasSelection();
  const int page = std::max(1, viewport()->height() - 16);
  const auto lineEnd = [&](int x) {
    QPoint origin;
    const DocLayout& layout = levelLayout(origin);
    // The nearest place on the caret's line of this level, far to the left or right.
    DeepHit hit;
    hitIn(layout, editor.document(), QPoint(x, caretIn(layout, editor).center().y()), false, hit);
    // When the far point falls into the cell of a table, there is no line end at this level and
    // the caret stays.
    return hit.path.empty() && hit.pos.item ? editor.toDocPos(hit.pos) : caret;
  };
  DocPos target = caret;
  switch (event->key()) {
    case Qt::Key_Left:
      // At the very start of a cell, Left goes to the end of the previous cell, or out before the
      // table. In the main text moveToCell does nothing and the key is handled below.
      if (!collapse && !shift && caret == DocPos{} && moveToCell(-1, true)) return true;
      if (!collapse && !shift && !ctrl) {
        int offset = 0;
        const int index = editor.itemIndexAt(caret, &offset, true);
        if (TableItem* table = editor.document().isEmpty() ? nullptr : editor.document().item(index).asTable()) {
          // Offset 1 is right after the table, so Left enters it from behind, at the end of its
          // last cell.
          if (offset == 1) {
            const TableItem::Grid grid = table->grid();
            enterCell(table, grid.cells.back().row, grid.cells.back().col);
            innermostEditor().setCaret(innermostEditor().docEnd());
            return true;
          }
        }
      }
      target = collapse && !ctrl ? editor.selectionStart() : ctrl ? editor.previousWord(caret) : editor.previousChar(caret);
      break;
    case Qt::Key_Right:
      if (!collapse && !shift && caret == editor.docEnd() && moveToCell(1, false)) return true;
      if (!collapse && !shift && !ctrl) {
        int offset = 0;
        const int index = editor.itemIndexAt(caret, &offset, false);
        if (TableItem* table = editor.document().isEmpty() ? nullptr : editor.document().item(index).asTable()) {
          // Offset 0 is right before the table, so Right enters its first cell.
          if (offset == 0) return enterCell(table, 0, 0);
        }
      }
      target = collapse && !ctrl ? editor.selectionEnd() : ctrl ? editor.nextWord(caret) : editor.nextChar(caret);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Outside a cell Tab is no movement; keyPressEvent then offers it to handleTypedTab.
      if (levels_.empty() || ctrl) return false;
      return moveToCell(event->key() == Qt::Key_Backtab || shift ? -1 : 1, false);
    // The vertical moves return at once, since the code after the switch would forget the wanted
    // column.
    case Qt::Key_Up: moveVertically(-1, shift); return true;
    case Qt::Key_Down: moveVertically(1, shift); return true;
    case Qt::Key_PageUp: moveVertically(-page, shift); return true;
    case Qt::Key_PageDown: moveVertically(page, shift); return true;
    // A quarter of the int range lies beyond any line and still leaves room for the sums in hitIn
    // without overflow.
    case Qt::Key_Home: target = ctrl ? DocPos{0, 0} : lineEnd(INT_MIN / 4); break;
    case Qt::Key_End: target = ctrl ? editor.docEnd() : lineEnd(INT_MAX / 4); break;
    default: return false;
  }
  wantedX_ = -1;
  cellRange_.reset();
  editor.setCaret(target, shift);
  return true;
}

// Tries the key as a shortcut, then as movement, then as a typed Tab, and last as editing or text.
// The first to take it ends the handling.
void RichEdit::keyPressEvent(QKeyEvent* event) {
  guarded(kRichEditGuard, [&] {
    innermostEditor().tidyIfChanged();
    if (event->key() == Qt::Key_Clear && (event->modifiers() & Qt::AltModifier)) {
      selectTable();
      return;
    }
    if (handleShortcut(event) || handleMovement(event) || handleTypedTab(event)) {
      ensureCaretVisible();
      return;
    }
    wantedX_ = -1;
    DocEditor& editor = innermostEditor();
    switch (event->key()) {
      case Qt::Key_Backspace: editor.backspace(); break;
      case Qt::Key_Delete: editor.deleteForward(); break;
      case Qt::Key_Return:
      case Qt::Key_Enter: editor.splitParagraph(); break;
      default: {
        const QString text = event->text();
        // Ctrl with Alt together is how AltGr arrives on some keyboards, so such a key may still
        // type a character; Ctrl alone is a command.
        const bool command = (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
        if (text.isEmpty() || command || !(text[0].isPrint() || text[0] == u'\t')) {
          // Keys with no use here go to the base class.
          RichView::keyPressEvent(event);
          return;
        }
        editor.typeText(text);
      }
    }
    ensureCaretVisible();
  });
}

void RichEdit::inputMethodEvent(QInputMethodEvent* event) {
  guarded(kRichEditGuard, [&] {
    // Text composed with an input method arrives as a commit string, not as key presses.
    if (!event->commitString().isEmpty()) innermostEditor().typeText(event->commitString());
    ensureCaretVisible();
  });
}

QVariant RichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return !isReadOnly();
  if (query == Qt::ImCursorRectangle) {
    // caretRect counts in the document, so the document position of the viewport's corner is taken
    // off; the viewport's own place in the widget is then added.
    const QRect caret = const_cast<RichEdit*>(this)->caretRect().translated(-toDocument(QPoint(0, 0)));
    return caret.translated(viewport()->mapTo(this, QPoint(0, 0)));
  }
  return RichView::inputMethodQuery(query);
}

// Mouse ----------------------------------------------------------------------------

void RichEdit::mousePressEvent(QMouseEvent* event) {
  guarded(kRichEditGuard, [&] {
    if (isReadOnly()) RichView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    wantedX_ = -1;
    const QPoint point = toDocument(event->position().toPoint());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A strict hit first, to tell a click on a control or picture from one beside it. Such an item
    // is selected as a whole, while with Shift the click extends the selection instead.
    const DeepHit onItem = hitDeep(point, true);
    if (onItem.pos.item && !onItem.pos.item->asText() && !onItem.pos.item->asTable() && !shift) {
      cellRange_.reset();
      selectItem(onItem.pos.item);
      return;
    }
    placeCaret(hitDeep(point, false), shift);
    // Set just when the caret was placed, so moving the mouse after a click on a control does not
    // start a selection.
    dragging_ = true;
  });
}

void RichEdit::mouseMoveEvent(QMouseEvent* event) {
  RichView::mouseMoveEvent(event);
  guarded(kRichEditGuard, [&] {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
      // Extends as a click with Shift does, so dragging into another cell of the table selects
      // cells.
      placeCaret(hitDeep(toDocument(event->position().toPoint()), false), true);
      ensureCaretVisible();
    }
  });
}

void RichEdit::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (isReadOnly()) RichView::mouseReleaseEvent(event);  // jumps work in a read-only editor
}

void RichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  guarded(kRichEditGuard, [&] {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = toDocument(event->position().toPoint());
    const DeepHit onItem = hitDeep(point, true);
    if (onItem.pos.item && !onItem.pos.item->asText() && !onItem.pos.item->asTable()) {
      selectItem(onItem.pos.item);
      return;
    }
    placeCaret(hitDeep(point, false), false);
    DocEditor& editor = innermostEditor();
    // The caret was set by the click just above, so the word is the one under the pointer.
    const auto [start, end] = editor.wordAt(editor.caret());
    editor.select(start, end);
  });
}

bool RichEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    guarded(kRichEditGuard, [&] {
      auto* widget = qobject_cast<QWidget*>(watched);
      // The press goes to the control's own widget, so the editor learns of it here and selects
      // the item. The event is not held back; the base class decides about it below.
      if (ControlItem* item = hosts(widget) ? controlItemOf(widget) : nullptr) {
        cellRange_.reset();
        selectItem(item);
      }
    });
  }
  return RichView::eventFilter(watched, event);
}

// In a cell, Tab moves between cells instead of the focus; where Tab is typed it stays
// in the text too (a control the text holds passes it on as ever).
bool RichEdit::focusNextPrevChild(bool next) {
  // Returning false makes Qt deliver Tab as a key press, which then reaches handleMovement.
  if (!levels_.empty()) return false;
  if (tabTyped_ && !isReadOnly() && QApplication::focusWidget() == this) return false;
  return RichView::focusNextPrevChild(next);
}

// Handles Tab where it is typed as text. handleMovement comes earlier in keyPressEvent, so inside
// a table a plain Tab has already moved to another cell.
bool RichEdit::handleTypedTab(QKeyEvent* event) {
  if (!tabTyped_ || isReadOnly() || (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)) return false;
  const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
  if (event->modifiers() & Qt::ControlModifier) {
    // As Tab itself types a character here, Ctrl+Tab moves the focus. The base class is called
    // directly, because our own focusNextPrevChild would refuse.
    RichView::focusNextPrevChild(!back);
  } else if (!back) {
    innermostEditor().typeText(QStringLiteral("\t"));
  }
  // Shift+Tab types nothing and keeps the focus.
  return true;
}

void RichEdit::focusInEvent(QFocusEvent* event) {
  RichView::focusInEvent(event);
  // The caret and the colour of the selection depend on the focus, so they are drawn again.
  viewport()->update();
}

void RichEdit::focusOutEvent(QFocusEvent* event) {
  RichView::focusOutEvent(event);
  // The release of the button may not arrive after the focus is lost, so the drag ends here.
  dragging_ = false;
  viewport()->update();
}

// Painting -------------------------------------------------------------------------

void RichEdit::setSelectionShown(bool on) {
  if (selectionShown_ == on) return;
  selectionShown_ = on;
  viewport()->update();
}

// Tells the painter which part of each item is selected and in which colours. A selected cell
// range is left to paintOverlay, so no text is marked for it.
void RichEdit::decoratePaint(PaintEnv& env) {
  // Cleared before any return, as paintOverlay reads the same map and must not find the spans of
  // an earlier paint.
  selectionSpans_.clear();
  env.gridLines = showGridLines_;
  const StyleSheet& sheet = *styles();
  const bool active = hasFocus() || selectionShown_;
  env.selColor = paintColor(active ? sheet.selColor : sheet.inactiveSelColor);
  env.selTextColor = paintColor(active ? sheet.selTextColor : sheet.inactiveSelTextColor);
  const DocEditor& editor = inner();
  if (cellRange_ || !editor.hasSelection() || !env.selColor.isValid()) return;
  for (const ItemSpan& span : editor.selectedSpans()) {
    selectionSpans_[&editor.document().item(span.index)] = {span.from, span.to};
  }
  // The environment keeps a pointer, so the spans live in a member and not in a local.
  env.selection = &selectionSpans_;
}

void RichEdit::paintOverlay(QPainter& painter, QPoint origin) {
  const QColor selection =
      paintColor(hasFocus() || selectionShown_ ? styles()->selColor : styles()->inactiveSelColor);
  if (selection.isValid()) {
    // Tables and cells are already painted, so the colour goes over them at 96 of 255 opacity and
    // the content shows through.
    const QColor veil(selection.red(), selection.green(), selection.blue(), 96);
    QPoint levelOrigin;
    const DocLayout& layout = levelLayout(levelOrigin);
    for (const LaidTable& table : layout.tables) {
      if (selectionSpans_.count(table.item)) painter.fillRect(table.rect.translated(origin + levelOrigin), veil);
    }
    if (cellRange_ && !levels_.empty()) {
      QPoint tableOrigin;
      // The rectangles of the selected cells are in the layout around the current table, one level
      // further out than the caret's.
      const DocLayout& outer = layoutAtDepth(levels_.size() - 1, tableOrigin);
      TableItem* current = levels_.back().table;
      for (const LaidTable& table : outer.tables) {
        if (table.item != current) continue;
        for (const LaidCell& cell : table.cells) {
          int row = 0;
          int col = 0;
          if (!current->placeOf(cell.cell, row, col)) continue;
          if (row >= cellRange_->top && row <= cellRange_->bottom && col >= cellRange_->left && col <= cellRange_->right) {
            painter.fillRect(cell.rect.translated(origin + tableOrigin), veil);
          }
        }
      }
    }
  }
  // The caret shows in an editor that has the focus and may be changed.
  if (!hasFocus() || isReadOnly()) return;
  // Both caretRect and `origin` contain the margins, so they are taken off once.
  const QRect caret = caretRect().translated(origin - QPoint(margins().left(), margins().top()));
  const QColor color = paintColor(styles()->textStyle(currentTextStyle()).color);
  painter.fillRect(caret, color.isValid() ? color : QColor(Qt::black));
}

}  // namespace krv::rt
