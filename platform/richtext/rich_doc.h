#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krv::rt {

class ControlItem;
class InlineItem;
class TableItem;
class TextItem;
struct StyleRemap;

enum class ItemKind { Text, Inline, Table };

// One item of rich text. A paragraph is an item whose `newParagraph` flag is set and
// the items after it that have the flag clear.
class Item {
 public:
  virtual ~Item();
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  virtual ItemKind kind() const = 0;
  virtual TextItem* asText() { return nullptr; }
  virtual InlineItem* asInline() { return nullptr; }
  virtual ControlItem* asControl() { return nullptr; }
  virtual TableItem* asTable() { return nullptr; }
  const TextItem* asText() const { return const_cast<Item*>(this)->asText(); }
  const InlineItem* asInline() const { return const_cast<Item*>(this)->asInline(); }
  const ControlItem* asControl() const { return const_cast<Item*>(this)->asControl(); }
  const TableItem* asTable() const { return const_cast<Item*>(this)->asTable(); }

  // Marks the text and paragraph styles the item uses (the vectors grow as needed).
  virtual void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const;
  // Renumbers the item's styles after unused styles were deleted.
  virtual void remapStyles(const StyleRemap& remap);

  bool newParagraph = true;
  int paraNo = 0;  // paragraph style of the paragraph the item starts
  QString text;    // the text of a text item, the name of a control item
  QString tag;

 protected:
  Item() = default;
};

class TextItem : public Item {
 public:
  explicit TextItem(QString text = {}, int textStyleNo = 0);

  ItemKind kind() const override { return ItemKind::Text; }
  TextItem* asText() override { return this; }
  void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const override;
  void remapStyles(const StyleRemap& remap) override;

  int textStyleNo = 0;
};

// Rich text: a flat list of items; tables hold further documents in their cells.
// Works without a view; a view lays it out and shows it.
class RichDoc {
 public:
  RichDoc();
  ~RichDoc();
  RichDoc(const RichDoc&) = delete;
  RichDoc& operator=(const RichDoc&) = delete;

  int count() const { return static_cast<int>(items_.size()); }
  bool isEmpty() const { return items_.empty(); }
  Item& item(int index) const { return *items_[static_cast<size_t>(index)]; }
  const std::vector<std::unique_ptr<Item>>& items() const { return items_; }
  // Index of a top-level item, -1 when it is not one of this document's items.
  int indexOf(const Item* item) const;
  // Whether item `index` begins a paragraph: the first item, a new-paragraph item, a
  // table and the item after a table do.
  bool startsParagraph(int index) const;

  // Adds an item. The first item, a table and the item after a table always start
  // a paragraph.
  Item& append(std::unique_ptr<Item> item);
  Item& insert(int index, std::unique_ptr<Item> item);
  TextItem& appendText(const QString& text, int textStyleNo = 0, int paraNo = 0,
                       bool newParagraph = true);
  // Removes an item and hands it over; the item after it starts a paragraph when
  // the removed one did.
  std::unique_ptr<Item> take(int index);
  // Deletes `item` from this document or from a table cell at any depth.
  bool remove(const Item* item);
  // Hands every item over, each with its paragraph fields as they were.
  std::vector<std::unique_ptr<Item>> takeAll();
  void clear();

  // Visits the control items in document order, table cells row by row and then
  // column by column, at any depth. `visit` returns false to stop; the result is
  // false when the walk was stopped.
  // Starts at the item `first` of this document.
  bool forEachControlItem(const std::function<bool(ControlItem&)>& visit, int first = 0) const;
  // True when some control item (in table cells too) takes a percentage of the width.
  bool hasPercentWidthControls() const;
  // True when every item is text and all of it blank: nothing a reader would see.
  bool holdsOnlyBlankText() const;

  void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const;
  void remapStyles(const StyleRemap& remap);

  // Changes with every structural change of this document or of a document inside
  // it; callers that change item fields directly call touch() or touchItems().
  std::uint64_t revision() const { return revision_; }
  void touch();
  // Items [from, end) were changed in place (their fields); the others stand.
  void touchItems(int from, int end);
  // What changed since the document was at a revision: items [from, count() - kept) may
  // have been added, removed or altered; the `kept` items at the end stand as they were
  // (the items before `from` too). A change inside a table cell counts as one of the
  // table's item.
  struct ChangedItems {
    int from = 0;
    int kept = 0;
  };
  // Nothing when the changes since `revision` are no longer known (too many, or the
  // revision is not one this document had): then anything may have changed.
  std::optional<ChangedItems> changesSince(std::uint64_t revision) const;

 private:
  friend class TableItem;
  void adopt(int index);
  // Notes a change of items [from, count() - kept).
  void noteChange(int from, int kept);

  // One change: from revision `before` to `after`.
  struct Change {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    ChangedItems items;
  };
  // The latest changes, oldest first; older ones are merged into the oldest kept.
  static constexpr size_t kChangesKept = 64;

  std::vector<std::unique_ptr<Item>> items_;
  RichDoc* parent_ = nullptr;        // the document holding the table that holds this one
  const Item* holder_ = nullptr;     // that table
  std::uint64_t revision_ = 0;
  std::vector<Change> changes_;
};

}  // namespace krv::rt
