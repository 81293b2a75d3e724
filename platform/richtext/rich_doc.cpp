/*
 * Keeps rich text as a flat list of owned items and logs which part of that list each change
 * touched. The editing methods end in noteChange, which stamps a fresh revision, records how many
 * items at the head and tail stand, and passes the change up to the document around the table.
 * Around an insertion or removal, adopt restores the rule that a first item, a table and an item
 * after a table start a paragraph. Later, changesSince folds the log together for a reader that
 * knows an older revision.
 */
#include "platform/richtext/rich_doc.h"

#include <algorithm>
#include <atomic>

#include "platform/richtext/control_item.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"

namespace krv::rt {

namespace {

// A negative number marks nothing; a number past the end grows the vector, so marking 5 in a
// vector of 2 makes it 6 long.
void mark(std::vector<bool>& used, int no) {
  if (no < 0) return;
  if (static_cast<size_t>(no) >= used.size()) used.resize(static_cast<size_t>(no) + 1, false);
  used[static_cast<size_t>(no)] = true;
}

// One counter serves the documents of the whole process, so a revision taken from one document
// does not match another's. The first value is 1, which leaves 0 to a document that was never
// changed.
std::uint64_t nextRevision() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

Item::~Item() = default;

// The paragraph style of an item that merely continues a paragraph is not counted, so its paraNo
// does not keep a style in use.
void Item::markUsedStyles(std::vector<bool>&, std::vector<bool>& para) const {
  if (newParagraph) mark(para, paraNo);
}

// A negative new number falls back to style 0, so paraNo stays usable as an index.
void Item::remapStyles(const StyleRemap& remap) { paraNo = std::max(0, remap.newParaNo(paraNo)); }

TextItem::TextItem(QString itemText, int styleNo) : textStyleNo(styleNo) {
  text = std::move(itemText);
}

void TextItem::markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const {
  Item::markUsedStyles(text, para);
  mark(text, textStyleNo);
}

void TextItem::remapStyles(const StyleRemap& remap) {
  Item::remapStyles(remap);
  textStyleNo = std::max(0, remap.newTextNo(textStyleNo));
}

void InlineItem::markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const {
  Item::markUsedStyles(text, para);
  mark(text, textStyleNo());
}

void InlineItem::remapStyles(const StyleRemap& remap) {
  Item::remapStyles(remap);
  remapTextStyles(remap);
}

void InlineItem::remapTextStyles(const StyleRemap&) {}
void InlineItem::attached(const StyleSheet&) {}

RichDoc::RichDoc() = default;
RichDoc::~RichDoc() = default;

int RichDoc::indexOf(const Item* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

bool RichDoc::startsParagraph(int index) const {
  const Item& current = item(index);
  return index == 0 || current.newParagraph || current.asTable() || item(index - 1).asTable();
}

Item& RichDoc::append(std::unique_ptr<Item> item) { return insert(count(), std::move(item)); }

Item& RichDoc::insert(int index, std::unique_ptr<Item> item) {
  index = std::clamp(index, 0, count());
  Item& added = *item;
  items_.insert(items_.begin() + index, std::move(item));
  adopt(index);
  if (index + 1 < count() && added.asTable()) items_[static_cast<size_t>(index) + 1]->newParagraph = true;
  // The item after a table may just have had its flag set, so it counts as changed. A table
  // inserted at 1 among four items gives 5 - 1 - 2 = 2 kept; at the end the result is -1, which
  // noteChange clamps to 0.
  noteChange(index, count() - index - (added.asTable() ? 2 : 1));
  return added;
}

void RichDoc::adopt(int index) {
  Item& item = *items_[static_cast<size_t>(index)];
  if (index == 0 || item.asTable() || items_[static_cast<size_t>(index) - 1]->asTable()) {
    item.newParagraph = true;
  }
  if (TableItem* table = item.asTable()) table->setOwner(this);
}

TextItem& RichDoc::appendText(const QString& text, int textStyleNo, int paraNo, bool newParagraph) {
  auto item = std::make_unique<TextItem>(text, textStyleNo);
  item->paraNo = paraNo;
  item->newParagraph = newParagraph;
  return static_cast<TextItem&>(append(std::move(item)));
}

std::unique_ptr<Item> RichDoc::take(int index) {
  if (index < 0 || index >= count()) return nullptr;
  std::unique_ptr<Item> taken = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  if (index < count()) {
    Item& next = *items_[static_cast<size_t>(index)];
    // The rest of the paragraph loses its first item here, so the next one takes over both the
    // start flag and the paragraph style.
    if (taken->newParagraph && !next.newParagraph) {
      next.newParagraph = true;
      next.paraNo = taken->paraNo;
    }
    adopt(index);
  }
  if (TableItem* table = taken->asTable()) table->setOwner(nullptr);
  // The item that moved up to `index` may have been altered above, so it is left out of the kept
  // ones.
  noteChange(index, count() - index - 1);
  return taken;
}

bool RichDoc::remove(const Item* item) {
  const int index = indexOf(item);
  if (index >= 0) {
    take(index);
    return true;
  }
  for (const auto& candidate : items_) {
    const TableItem* table = candidate->asTable();
    if (!table) continue;
    for (int r = 0; r < table->rowCount(); ++r) {
      for (int c = 0; c < table->cellCount(r); ++c) {
        if (table->cell(r, c)->doc.remove(item)) return true;
      }
    }
  }
  return false;
}

std::vector<std::unique_ptr<Item>> RichDoc::takeAll() {
  std::vector<std::unique_ptr<Item>> taken;
  taken.swap(items_);
  for (const auto& item : taken) {
    if (TableItem* table = item->asTable()) table->setOwner(nullptr);
  }
  touch();
  return taken;
}

void RichDoc::clear() {
  // Items are destroyed before the list forgets them, so a widget deleted with its
  // item never sees a half-cleared document.
  std::vector<std::unique_ptr<Item>> old;
  old.swap(items_);
  old.clear();
  touch();
}

// `first` applies to this document alone; the walk inside a cell starts at its first item.
bool RichDoc::forEachControlItem(const std::function<bool(ControlItem&)>& visit, int first) const {
  for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < items_.size(); ++i) {
    const auto& item = items_[i];
    if (ControlItem* control = item->asControl()) {
      if (!visit(*control)) return false;
    } else if (const TableItem* table = item->asTable()) {
      for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->cellCount(r); ++c) {
          if (!table->cell(r, c)->doc.forEachControlItem(visit)) return false;
        }
      }
    }
  }
  return true;
}

bool RichDoc::holdsOnlyBlankText() const {
  return std::all_of(items_.begin(), items_.end(),
                     [](const auto& item) { return item->asText() && item->text.trimmed().isEmpty(); });
}

bool RichDoc::hasPercentWidthControls() const {
  // The visitor stops at the first control with a percentage, so a stopped walk means there is
  // one.
  return !forEachControlItem([](ControlItem& item) { return item.widthPercent <= 0; });
}

void RichDoc::markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const {
  for (const auto& item : items_) item->markUsedStyles(text, para);
}

void RichDoc::remapStyles(const StyleRemap& remap) {
  for (const auto& item : items_) item->remapStyles(remap);
  touch();
}

void RichDoc::touch() { noteChange(0, 0); }

void RichDoc::touchItems(int from, int end) {
  from = std::clamp(from, 0, count());
  end = std::clamp(end, from, count());
  noteChange(from, count() - end);
}

// Both counts are clamped so that head and tail cannot overlap, whatever the callers computed.
void RichDoc::noteChange(int from, int kept) {
  from = std::clamp(from, 0, count());
  kept = std::clamp(kept, 0, count() - from);
  const std::uint64_t before = revision_;
  revision_ = nextRevision();
  // With the log full, the two oldest changes become one that keeps the lesser of both ends: {from
  // 3, kept 5} and {from 1, kept 8} give {1, 5}. The revision between them can no longer be looked
  // up.
  if (changes_.size() == kChangesKept) {
    Change& oldest = changes_[1];
    oldest.before = changes_[0].before;
    oldest.items.from = std::min(oldest.items.from, changes_[0].items.from);
    oldest.items.kept = std::min(oldest.items.kept, changes_[0].items.kept);
    changes_.erase(changes_.begin());
  }
  changes_.push_back({before, revision_, {from, kept}});
  if (!parent_) return;
  // For the surrounding document this is a change of a single item, the table; when the table is
  // not found there, the whole document counts as changed.
  const int at = parent_->indexOf(holder_);
  if (at < 0) {
    parent_->touch();
  } else {
    parent_->touchItems(at, at + 1);
  }
}

std::optional<RichDoc::ChangedItems> RichDoc::changesSince(std::uint64_t revision) const {
  ChangedItems changed{count(), count()};
  if (revision == revision_) return changed;
  // The changes from the one that left `revision` on, newest first; each keeps at the
  // end what it says, so together they keep the least of it.
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    changed.from = std::min(changed.from, change->items.from);
    changed.kept = std::min(changed.kept, change->items.kept);
    if (change->before == revision) {
      // Head and tail may overlap after items were removed: from 3 and kept 3 with four items left
      // gives kept 1.
      changed.kept = std::min(changed.kept, count() - changed.from);
      return changed;
    }
  }
  return std::nullopt;
}

}  // namespace krv::rt
